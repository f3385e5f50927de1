// Runs that the scan cache remembers whole: shown again from the cache when
// every file finds what it found then, and never when anything the answer
// rests on changed. Each run with the cache is compared with the same run
// without it over a twin of its files.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "run/run_driver.h"
#include "support/capturing_console.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

const std::vector<std::string> kRun = {"--jobs", "1", "-o", "OUT.CSV", "S/*.CBL", "C/*.CPY"};

// What a run gave, and how many inputs it opened beside the output, whose
// first bytes every run looks at (and which a run that makes its answer
// compares with what it would write).
struct Seen {
  int status = 0;
  std::string out;
  std::string err;
  std::string output;
  std::size_t opens = 0;
};

using Edit = std::function<void(MemoryFileSystem&)>;

class RememberedRunTest : public testing::Test {
 protected:
  RememberedRunTest() { start(); }
  // Twin trees of a program copying A, which copies B; nothing run yet.
  void start() {
    cached_ = MemoryFileSystem();
    plain_ = MemoryFileSystem();
    for (MemoryFileSystem* files : {&cached_, &plain_}) {
      files->add_file("S/P.CBL", "       DATA DIVISION.\n       COPY A.\n");
      files->add_file("C/A.CPY", "       COPY B.\n");
      files->add_file("C/B.CPY", "");
    }
  }

  Seen run(MemoryFileSystem& files, std::vector<std::string> arguments) {
    CapturingConsole console;
    Platform platform{console, clock_, files};
    const std::size_t opens = files.input_opens();
    const std::size_t output_opens = files.input_opens_of("OUT.CSV");
    const std::size_t written = files.standard_output().size();
    Seen seen;
    seen.status = run_driver(platform, arguments);
    seen.out = console.out;
    seen.err = console.err;
    if (files.has_file("OUT.CSV")) seen.output = files.file("OUT.CSV");
    seen.output += "|" + files.standard_output().substr(written);
    seen.opens = files.input_opens() - opens - (files.input_opens_of("OUT.CSV") - output_opens);
    return seen;
  }

  // The run of `arguments` with the cache, in the tree kept for it.
  Seen run_cached(const std::vector<std::string>& arguments) {
    std::vector<std::string> with = {"--cache", "R.CACHE"};
    with.insert(with.end(), arguments.begin(), arguments.end());
    return run(cached_, with);
  }

  // The run with the cache, checked against the run without it; returns the
  // number of sources it read. The cache's own notes are set aside when
  // `cache_notes` is given.
  std::size_t run_both(const std::vector<std::string>& arguments,
                       std::vector<std::string>* cache_notes = nullptr) {
    Seen cached = run_cached(arguments);
    const Seen plain = run(plain_, arguments);
    const std::string_view note = "mbrgrid: the cache R.CACHE ";
    for (std::size_t at;
         cache_notes != nullptr && (at = cached.err.find(note)) != std::string::npos;) {
      const std::size_t end = cached.err.find('\n', at) + 1;
      cache_notes->push_back(cached.err.substr(at, end - at));
      cached.err.erase(at, end - at);
    }
    EXPECT_EQ(cached.status, plain.status);
    EXPECT_EQ(cached.out, plain.out);
    EXPECT_EQ(cached.err, plain.err);
    EXPECT_EQ(cached.output, plain.output);
    return cached.opens - 1;  // the cache itself
  }

  void edit(const Edit& change) {
    change(cached_);
    change(plain_);
  }

  FileStamp output_stamp() {
    FileStamp stamp;
    cached_.file_stamp("OUT.CSV", &stamp);
    return stamp;
  }

  FixedClock clock_{"270104"};
  MemoryFileSystem cached_;
  MemoryFileSystem plain_;
};

TEST_F(RememberedRunTest, AFirstRunAndARepeatReadEverythingThenNothingIsRead) {
  // The first run says the cache is new, so the repeat is the one remembered.
  run_cached(kRun);
  EXPECT_EQ(run_both(kRun), 0u);
  const FileStamp written = output_stamp();
  EXPECT_EQ(run_both(kRun), 0u);
  EXPECT_EQ(run_both(kRun), 0u);
  EXPECT_TRUE(output_stamp() == written);
}

TEST_F(RememberedRunTest, WhatChangedIsReadAndTheRunIsRememberedOnlyIfItFindsTheSame) {
  struct Case {
    const char* what;
    Edit change;
    std::size_t read;       // sources read by the run after the change
    std::size_t read_next;  // and by the run after it
  };
  // A few files read again finding the same are cheaper to read again next
  // time than a cache to write; a run that finds otherwise writes it.
  const std::vector<Case> cases = {
      {"nothing", [](MemoryFileSystem&) {}, 0, 0},
      {"a member touched",
       [](MemoryFileSystem& files) { files.set_times("C/A.CPY", files.now_ns(), files.now_ns()); },
       1, 1},
      {"a line added after the statement",
       [](MemoryFileSystem& files) { files.add_file("C/A.CPY", "       COPY B.\n      * X\n"); }, 1,
       1},
      // Read while the run is checked, then for the answer.
      {"a statement added",
       [](MemoryFileSystem& files) {
         files.add_file("C/A.CPY", "       COPY B.\n       COPY Z.\n");
       },
       2, 0},
      {"a statement on another line",
       [](MemoryFileSystem& files) { files.add_file("C/A.CPY", "\n       COPY B.\n"); }, 2, 0},
      {"a program added",
       [](MemoryFileSystem& files) {
         files.add_file("S/Q.CBL", "       DATA DIVISION.\n       COPY B.\n");
       },
       1, 0},
      {"a member removed", [](MemoryFileSystem& files) { files.remove_file("C/B.CPY"); }, 0, 0},
      {"the output removed", [](MemoryFileSystem& files) { files.remove_file("OUT.CSV"); }, 0, 0},
      {"the output written again as it was",
       [](MemoryFileSystem& files) { files.add_file("OUT.CSV", files.file("OUT.CSV")); }, 0, 0},
      {"the output changed",
       [](MemoryFileSystem& files) { files.add_file("OUT.CSV", "MBRGRID,\r\n"); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    run_cached(kRun);
    run_both(kRun);
    edit(c.change);
    EXPECT_EQ(run_both(kRun), c.read);
    EXPECT_EQ(run_both(kRun), c.read_next);
  }
}

// An output changed in the clock tick of its writing keeps its stamp: one
// written so close to the cache is not trusted, and the run is made anew.
TEST_F(RememberedRunTest, AnOutputStampedAsTheCacheWasWrittenIsNotTrusted) {
  run_cached(kRun);
  run_both(kRun);
  const FileStamp written = output_stamp();
  cached_.set_times("R.CACHE", written.modified_ns + 1000000, written.changed_ns + 1000000);
  cached_.add_file("OUT.CSV", std::string(cached_.file("OUT.CSV").size(), '?'));
  cached_.set_times("OUT.CSV", written.modified_ns, written.changed_ns);
  ASSERT_TRUE(output_stamp() == written);
  run_both(kRun);
}

// A cache that remembers a run, cut short anywhere or with a byte changed
// anywhere, is passed over with its note, or still holds what it held.
TEST_F(RememberedRunTest, ADamagedMemoryIsPassedOverOrStillRight) {
  run_cached(kRun);
  run_both(kRun);
  const std::string whole = cached_.file("R.CACHE");
  for (std::size_t at = 0; at < whole.size(); ++at) {
    for (const std::string& damaged :
         {whole.substr(0, at),
          std::string(whole).replace(at, 1, 1, static_cast<char>(whole[at] ^ 0x5a))}) {
      SCOPED_TRACE(at);
      cached_.add_file("R.CACHE", damaged);
      std::vector<std::string> notes;
      run_both(kRun, &notes);
      EXPECT_EQ(notes.size(), 1u);
      // Written anew, it is whole again.
      notes.clear();
      run_both(kRun, &notes);
      EXPECT_EQ(notes.size(), 0u);
    }
  }
}

TEST_F(RememberedRunTest, AnotherArgumentOrDayIsAnotherRun) {
  run_cached(kRun);
  run_both(kRun);
  std::vector<std::string> pairs = {"--format", "pairs"};
  pairs.insert(pairs.end(), kRun.begin(), kRun.end());
  const FileStamp csv = output_stamp();
  EXPECT_EQ(run_both(pairs), 0u);
  EXPECT_FALSE(output_stamp() == csv);
  run_both(pairs);
  // The pairs hold no date, and an output of the same bytes is left as it
  // is: the matrix, whose title holds the day, shows the run made anew.
  run_both(kRun);
  run_both(kRun);
  clock_ = FixedClock("270105");
  const FileStamp first_day = output_stamp();
  run_both(kRun);
  EXPECT_FALSE(output_stamp() == first_day);
}

TEST_F(RememberedRunTest, ARunToStandardOutputWritesItsOutputAgain) {
  const std::vector<std::string> to_out = {"--jobs", "1", "-o", "-", "S/*.CBL", "C/*.CPY"};
  run_cached(to_out);
  run_both(to_out);
  EXPECT_EQ(run_both(to_out), 0u);
  EXPECT_NE(cached_.standard_output(), "");
}

// Shown again into a standard output that takes nothing, the run says what
// the run without the cache says, and ends as it does.
TEST_F(RememberedRunTest, AStandardOutputThatFailsEndsTheRunAsWithoutTheCache) {
  const std::vector<std::string> to_out = {"--jobs", "1", "-o", "-", "S/*.CBL", "C/*.CPY"};
  run_cached(to_out);
  run_both(to_out);
  edit([](MemoryFileSystem& files) { files.fail_output_after(10); });
  run_both(to_out);
}

TEST_F(RememberedRunTest, AQuietRunWithNotesShowsThemAgainWithItsStatus) {
  const std::vector<std::string> quiet = {"-q", "--jobs",  "1",       "--copy", "N/*.CPY",
                                          "-o", "OUT.CSV", "S/*.CBL", "C/*.CPY"};
  run_cached(quiet);
  run_both(quiet);
  EXPECT_EQ(run_both(quiet), 0u);
  EXPECT_EQ(run_cached(quiet).status, kExitIncomplete);
}

// A changed path is matched by the file it names, which no listing sees: a
// member's name while no file is there, none once a file no pattern finds
// stands there.
TEST_F(RememberedRunTest, ARunAskedAboutChangesIsNeverRemembered) {
  std::vector<std::string> changed = {"--changed", "X/B.CPY"};
  changed.insert(changed.end(), kRun.begin(), kRun.end());
  run_cached(changed);
  run_both(changed);
  run_both(changed);
  const std::string before = cached_.file("OUT.CSV");
  edit([](MemoryFileSystem& files) { files.add_file("X/B.CPY", ""); });
  run_both(changed);
  EXPECT_NE(cached_.file("OUT.CSV"), before);
}

}  // namespace
}  // namespace mbrgrid
