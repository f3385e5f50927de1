#include "files/scan_cache.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/process_files.h"
#include "support/capturing_console.h"
#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

constexpr std::string_view kCache = "run.cache";

// What a run of the passes gives: everything but the cache's own notes,
// which are kept apart.
struct PassRun {
  std::string said;  // console, notes, tables
  std::vector<std::string> cache_notes;
  std::size_t opens = 0;  // inputs opened, the cache among them
};

struct RunSettings {
  bool any_case = false;
  bool no_limits = true;
  unsigned jobs = 1;
  bool with_cache = true;
};

PassRun run_passes(MemoryFileSystem& files, const RunSettings& settings) {
  CapturingConsole console;
  ProcessRequest request;
  request.source_pattern = "src/*.CBL";
  request.copy_pattern = "cpy/*.CPY";
  request.any_case = settings.any_case;
  request.no_limits = settings.no_limits;
  request.jobs = settings.jobs;
  if (settings.with_cache) request.cache = kCache;
  Diagnostics diagnostics(console);
  const std::size_t opens_before = files.input_opens();
  Processed processed = process_files(request, files, console, diagnostics);
  save_scan_cache(processed, nullptr, diagnostics);
  PassRun run;
  run.opens = files.input_opens() - opens_before;
  std::string notes;
  for (const Diagnostic& note : diagnostics.notes()) {
    if (note.kind == NoteKind::kCachePassedOver || note.kind == NoteKind::kCacheNotWritten) {
      run.cache_notes.push_back(note.text);
      continue;
    }
    notes += note.text + "\n";
  }
  // The console without the cache's notes: the rest is as without it.
  std::string err = console.err;
  for (const std::string& note : run.cache_notes) {
    const std::string line = "mbrgrid: " + note + "\n";
    if (auto at = err.find(line); at != std::string::npos) err.erase(at, line.size());
  }
  run.said = console.out + "|" + err + "|" + notes + "|";
  for (const FileEntry& file : processed.tables->files.entries()) {
    run.said += file.path + " " + std::to_string(file.first_member) + "-" +
                std::to_string(file.last_member) + ";";
  }
  for (const MemberEntry& member : processed.tables->members.entries()) {
    run.said += member.member_name + "@" + std::to_string(member.first_line) + "*" +
                std::to_string(member.use_count) + member.library + ";";
  }
  for (const std::string& name : processed.report.uncounted_names) run.said += "~" + name;
  return run;
}

class ScanCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_.add_file("src/A.CBL", "       DATA DIVISION.\n       COPY M1.\n       copy m2.\n");
    files_.add_file("src/B.CBL",
                    "       DATA DIVISION.\n       COPY M2.\n"
                    "       EXEC SQL INCLUDE M3 END-EXEC.\n");
    files_.add_file("cpy/M1.CPY", "       COPY M2.\n");
    files_.add_file("cpy/M2.CPY", "");
  }
  // The run with the cache, checked against the same run without it.
  PassRun checked(const RunSettings& settings = {}) {
    RunSettings without = settings;
    without.with_cache = false;
    const PassRun plain = run_passes(files_, without);
    PassRun cached = run_passes(files_, settings);
    EXPECT_EQ(cached.said, plain.said);
    return cached;
  }

  MemoryFileSystem files_;
};

TEST_F(ScanCacheTest, ARepeatRunReadsOnlyTheCacheAndWhatChanged) {
  PassRun first = checked();
  EXPECT_EQ(first.cache_notes,
            std::vector<std::string>{"the cache run.cache does not exist; every file is read and "
                                     "the cache written anew"});
  EXPECT_EQ(first.opens, 4u);
  ASSERT_TRUE(files_.has_file(std::string(kCache)));

  PassRun again = checked();
  EXPECT_TRUE(again.cache_notes.empty());
  EXPECT_EQ(again.opens, 1u);  // the cache

  files_.add_file("cpy/M2.CPY", "       COPY M1.\n");
  PassRun changed = checked();
  EXPECT_TRUE(changed.cache_notes.empty());
  EXPECT_EQ(changed.opens, 2u);
  EXPECT_EQ(checked().opens, 1u);
}

TEST_F(ScanCacheTest, ACacheThatHoldsWhatWasLoadedIsNotWrittenAgain) {
  checked();
  checked();
  const std::string cache = files_.file(std::string(kCache));
  FileStamp before;
  ASSERT_TRUE(files_.file_stamp(std::string(kCache), &before));
  checked();
  FileStamp after;
  ASSERT_TRUE(files_.file_stamp(std::string(kCache), &after));
  EXPECT_EQ(after, before);
  // A file gone: the cache holds one entry fewer.
  files_.remove_file("src/B.CBL");
  checked();
  EXPECT_LT(files_.file(std::string(kCache)).size(), cache.size());
}

// Every part of the stamp tells a change: the content alone, at the same
// size and the same times, is not looked at.
TEST_F(ScanCacheTest, EachPartOfTheStampTellsAChange) {
  checked();
  checked();
  FileStamp old;
  ASSERT_TRUE(files_.file_stamp("src/A.CBL", &old));
  const std::string same_size = "       DATA DIVISION.\n       COPY M2.\n       copy m1.\n";
  ASSERT_EQ(same_size.size(), files_.file("src/A.CBL").size());

  // The same size, the change time differs, the modification time put back.
  files_.add_file("src/A.CBL", same_size);
  FileStamp now;
  ASSERT_TRUE(files_.file_stamp("src/A.CBL", &now));
  files_.set_times("src/A.CBL", old.modified_ns, now.changed_ns);
  EXPECT_EQ(checked().opens, 2u);
  // Both times put back, as no real file system does: the stamp is the
  // same, and the cache is believed.
  files_.add_file("src/A.CBL", "       DATA DIVISION.\n       COPY M1.\n       copy m2.\n");
  files_.set_times("src/A.CBL", now.modified_ns, now.changed_ns);
  checked();
  files_.add_file("src/A.CBL", same_size);
  files_.set_times("src/A.CBL", now.modified_ns, now.changed_ns);
  RunSettings settings;
  settings.with_cache = true;
  const PassRun believed = run_passes(files_, settings);
  EXPECT_EQ(believed.opens, 1u);
}

// A file whose stamp is no older than the clock's resolution before the
// cache was written may have changed again within the same tick: it is read
// again, however its stamp stands.
TEST_F(ScanCacheTest, AFileChangedAsTheCacheWasWrittenIsReadAgain) {
  checked();
  // The next write, the cache's, is stamped at now_ns(): A's times just
  // before it.
  files_.add_file("src/A.CBL", "       DATA DIVISION.\n       COPY M1.\n       copy m2.\n");
  const std::int64_t cache_time = files_.now_ns();
  files_.set_times("src/A.CBL", cache_time - 10000000, cache_time - 10000000);
  FileStamp racy;
  ASSERT_TRUE(files_.file_stamp("src/A.CBL", &racy));
  checked();  // writes the cache at cache_time
  FileStamp cache;
  ASSERT_TRUE(files_.file_stamp(std::string(kCache), &cache));
  ASSERT_EQ(cache.modified_ns, cache_time);
  // Changed in that same tick, the stamp as it was.
  files_.add_file("src/A.CBL", "       DATA DIVISION.\n       COPY M2.\n       copy m1.\n");
  files_.set_times("src/A.CBL", racy.modified_ns, racy.changed_ns);
  const PassRun next = checked();
  EXPECT_EQ(next.opens, 2u);
}

TEST_F(ScanCacheTest, OtherOptionsPassTheCacheOver) {
  checked();
  RunSettings other;
  other.any_case = true;
  PassRun run = checked(other);
  EXPECT_EQ(run.cache_notes,
            std::vector<std::string>{"the cache run.cache was kept under other options; every "
                                     "file is read and the cache written anew"});
  EXPECT_EQ(run.opens, 5u);
  EXPECT_TRUE(checked(other).cache_notes.empty());
  // Limits: names cut to 8 are other names.
  other.no_limits = false;
  EXPECT_EQ(checked(other).cache_notes.size(), 1u);
}

TEST_F(ScanCacheTest, ACacheOfAnotherKindOrVersionIsPassedOver) {
  const struct {
    std::string content;
    std::string why;
  } cases[] = {
      {"", "is not a scan cache of this tool"},
      {"id,a,b\n", "is not a scan cache of this tool"},
      {"MBRGSCAN\x02\x05"
       "0.0.0",
       "was written by another version of this tool"},
      {"MBRGSCAN", "is damaged"},
  };
  for (const auto& c : cases) {
    files_.add_file(std::string(kCache), c.content);
    const PassRun run = checked();
    EXPECT_EQ(run.cache_notes,
              std::vector<std::string>{"the cache run.cache " + c.why +
                                       "; every file is read and the cache written anew"})
        << c.content;
    EXPECT_TRUE(checked().cache_notes.empty()) << c.content;
  }
}

// Cut short at every byte, or with bytes changed, the cache is passed over
// with its note: the run is as without it, and the cache is written anew.
TEST_F(ScanCacheTest, ADamagedCacheIsPassedOverWithOneNote) {
  checked();
  checked();
  const std::string whole = files_.file(std::string(kCache));
  ASSERT_GT(whole.size(), 40u);
  std::mt19937 random(7);
  std::vector<std::string> damaged;
  for (std::size_t size = 0; size < whole.size(); ++size) damaged.push_back(whole.substr(0, size));
  for (int i = 0; i < 200; ++i) {
    std::string changed = whole;
    const int flips = 1 + static_cast<int>(random() % 3);
    for (int f = 0; f < flips; ++f) {
      changed[random() % changed.size()] ^= static_cast<char>(1 + random() % 255);
    }
    damaged.push_back(changed);
  }
  damaged.push_back(whole + "x");
  for (const std::string& bytes : damaged) {
    files_.add_file(std::string(kCache), bytes);
    for (unsigned jobs : {1u, 3u}) {
      RunSettings settings;
      settings.jobs = jobs;
      const PassRun run = checked(settings);
      ASSERT_EQ(run.cache_notes.size(), 1u) << bytes.size();
      EXPECT_EQ(run.cache_notes[0].rfind("the cache run.cache ", 0), 0u);
      EXPECT_TRUE(checked(settings).cache_notes.empty());
      files_.add_file(std::string(kCache), bytes);
    }
  }
}

TEST_F(ScanCacheTest, ACacheThatCannotBeWrittenIsNotedAndTheRunGoesOn) {
  files_.fail_output_after(10);
  const PassRun run = checked();
  ASSERT_EQ(run.cache_notes.size(), 2u);
  EXPECT_EQ(run.cache_notes[1], "the cache run.cache was not written: No space left on device");
  EXPECT_FALSE(files_.has_file(std::string(kCache)));
}

// The same file in a program pass and in a copy pass is scanned under two
// rules: each has an entry of its own.
TEST_F(ScanCacheTest, AFileOfTwoPassesHasAnEntryForEach) {
  files_.add_file("src/X.CPY", "       COPY M1.\n");
  const auto both = [&](bool with_cache) {
    CapturingConsole console;
    ProcessRequest request;
    request.source_pattern = "src/*";
    request.copy_pattern = "src/*.CPY";
    request.no_limits = true;
    if (with_cache) request.cache = kCache;
    Diagnostics diagnostics(console);
    Processed processed = process_files(request, files_, console, diagnostics);
    save_scan_cache(processed, nullptr, diagnostics);
    std::string members;
    for (const MemberEntry& member : processed.tables->members.entries()) {
      members += member.member_name + ";";
    }
    return members;
  };
  const std::string plain = both(false);
  EXPECT_EQ(both(true), plain);
  const std::size_t opens = files_.input_opens();
  EXPECT_EQ(both(true), plain);
  EXPECT_EQ(files_.input_opens(), opens + 1);
}

// A --cache that names one of the run's sources is neither read nor written:
// the source is kept, and the run is as without a cache.
TEST(ScanCacheInputTest, ACacheNamingASourceLeavesItAsItIs) {
  MemoryFileSystem files;
  const std::string source = "       DATA DIVISION.\n       COPY M1.\n";
  files.add_file("src/A.CBL", source);
  files.add_file("cpy/M1.CPY", "");
  CapturingConsole console;
  Diagnostics diagnostics(console);
  ProcessRequest request;
  request.source_pattern = "src/*.CBL";
  request.copy_pattern = "cpy/*.CPY";
  request.cache = "src/A.CBL";
  const Processed processed = process_files(request, files, console, diagnostics);
  EXPECT_EQ(files.file("src/A.CBL"), source);
  EXPECT_EQ(processed.tables->member_count(), 1u);
  ASSERT_EQ(diagnostics.notes().size(), 1u);
  EXPECT_EQ(diagnostics.notes()[0].kind, NoteKind::kCachePassedOver);
  EXPECT_EQ(diagnostics.notes()[0].text,
            "the cache src/A.CBL is A.CBL, a file this run reads: it is neither read nor written");
}

}  // namespace
}  // namespace mbrgrid
