/*
 * Checks that results come back in file order and match those of scanning the files one after
 * another with one reader. Each ScannedFile is replayed into a text sink and flattened into one
 * string, so comparing two scans means comparing strings. The randomized test builds its expected
 * strings with scan_into_result, then runs scan_in_order over the same files with several worker
 * counts and windows. The other tests pin the exact text of one small file and the case of an
 * empty list.
 */
#include "files/parallel_scan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scan/record_reader.h"
#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

// The statements of a result as text, "NAME@LINE" for those that count and
// "-NAME@LINE" for the others, cut where a sink that holds `limit` members
// would stop the scan.
class TextSink : public StatementSink {
 public:
  explicit TextSink(std::size_t limit) : limit_(limit) {}
  bool member(const Statement& statement) override {
    // The count is compared before it is raised: with a limit of 2 the first two members are
    // written and the third call returns false, while a limit of 0 refuses the very first.
    if (members_++ == limit_) return false;
    text += std::string(statement.member) + "@" + std::to_string(statement.line_no);
    if (!statement.library.empty()) text += " of " + std::string(statement.library);
    if (statement.replacing) text += " replacing";
    text += " ";
    return true;
  }
  // These statements leave members_ alone, so they never use up the limit.
  void uncounted(Uncounted kind, const Statement& statement) override {
    text += std::string(kind == Uncounted::kSqlInclude ? "-sql:" : "-case:") +
            std::string(statement.member) + "@" + std::to_string(statement.line_no) + " ";
  }
  std::string text;

 private:
  std::size_t limit_;
  std::size_t members_ = 0;
};

std::string summary(const ScannedFile& result, std::size_t limit) {
  TextSink sink(limit);
  // False when the sink refused a member, which puts "[stopped]" in the text. The outcome's flags
  // are added either way, since they belong to the scan and not to the replay.
  bool whole = result.replay(sink);
  return std::to_string(static_cast<int>(result.opened)) + " " + sink.text +
         (whole ? "" : "[stopped] ") + (result.outcome.had_copy ? "copy " : "") +
         (result.outcome.read_failed ? "failed:" + result.read_error : "");
}

std::string random_file(std::mt19937& random) {
  const char* lines[] = {"       DATA DIVISION.",     "       COPY ABC.",
                         "       Copy Xyz.",          "       EXEC SQL INCLUDE SQLCA END-EXEC.",
                         "      *COPY HIDDEN.",       "       MOVE A TO B.",
                         "       COPY 'QUOTED.CPY'.", "       EXEC SQL",
                         "       INCLUDE DCLTAB",     ""};
  std::string text;
  // From 0 to 39 lines, so empty files occur too.
  std::size_t count = random() % 40;
  for (std::size_t i = 0; i < count; ++i) {
    text += lines[random() % std::size(lines)];
    text += '\n';
  }
  return text;
}

TEST(ParallelScanTest, ResultsComeInOrderAndAsOneThreadScansThem) {
  // The fixed seed makes every run draw the same files, so a failing round can be repeated.
  std::mt19937 random(15);
  for (int round = 0; round < 30; ++round) {
    MemoryFileSystem files;
    std::vector<FileToScan> to_scan;
    const std::size_t count = 1 + random() % 60;
    for (std::size_t i = 0; i < count; ++i) {
      std::string path = "dir/F" + std::to_string(i) + ".CBL";
      files.add_file(path, random_file(random));
      if (random() % 10 == 0) files.fail_open(path, OpenResult::kPermissionDenied);
      if (random() % 10 == 0) files.fail_read(path, random() % 200);
      ScanRules rules;
      rules.from_first_line = random() % 2 == 0;
      rules.any_case = random() % 2 == 0;
      rules.sql_include = random() % 2 == 0;
      to_scan.push_back(FileToScan{path, rules});
    }
    // A missing file, found by the search and gone since.
    to_scan.push_back(FileToScan{"dir/GONE.CBL", ScanRules{}});

    std::vector<std::string> expected;
    const std::atomic<bool> no_stop{false};
    const OpenedFile ignore_open = [](std::size_t, const ScannedFile&) {};
    auto reader = std::make_unique<RecordReader>();
    // One result and one reader serve all files of the round, so anything a scan left behind would
    // show up in the next file's text.
    ScannedFile one;
    for (const FileToScan& file : to_scan) {
      scan_into_result(files, file, nullptr, reader, one);
      // The limit runs from 0 to 4 with the round (round 7 gives 2); the comparison below must use
      // the same one.
      expected.push_back(summary(one, round % 5));
    }
    for (unsigned workers : {1u, 2u, 7u}) {
      // A round has 2 to 61 files, so a window of 64 never holds workers back, while a window of 1
      // leaves seven workers one file at a time.
      for (std::size_t window : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
        std::vector<std::string> got;
        scan_in_order(files, to_scan, workers, window, no_stop, ignore_open,
                      [&](std::size_t index, const ScannedFile& result) {
                        // Checked apart from the text, because two files with equal summaries
                        // could change places unnoticed.
                        EXPECT_EQ(index, got.size());
                        got.push_back(summary(result, round % 5));
                      });
        ASSERT_EQ(got, expected) << "round " << round << ", " << workers << " workers, window "
                                 << window;
      }
    }
  }
}

// A result hands back each statement whole: its name, line, library and
// REPLACING, the names of one statement kept apart from the next one's.
TEST(ParallelScanTest, ReplayGivesEveryFactOfAStatement) {
  MemoryFileSystem files;
  files.add_file("A.CPY",
                 "       COPY ABC OF LIBX.\n"
                 "       COPY DEF.\n"
                 "       COPY GHI IN 'LIB' REPLACING ==A== BY ==B==.\n"
                 "       copy jkl of liby.\n");
  ScanRules rules;
  rules.from_first_line = true;
  rules.whole_names = true;
  auto reader = std::make_unique<RecordReader>();
  ScannedFile result;
  scan_into_result(files, FileToScan{"A.CPY", rules}, nullptr, reader, result);
  // The limit of 10 exceeds the three members, so nothing is stopped. The lower-case statement
  // arrives through uncounted, which writes no library, hence no "of LIBY".
  EXPECT_EQ(summary(result, 10), "0 ABC@1 of LIBX DEF@2 GHI@3 of LIB replacing -case:JKL@4 copy ");
}

TEST(ParallelScanTest, NoFilesIsNoWork) {
  MemoryFileSystem files;
  int taken = 0;
  const std::atomic<bool> no_stop{false};
  // Both callbacks raise the same counter, so a call to either one fails the test.
  scan_in_order(
      files, {}, 4, 8, no_stop, [&](std::size_t, const ScannedFile&) { ++taken; },
      [&](std::size_t, const ScannedFile&) { ++taken; });
  EXPECT_EQ(taken, 0);
}

}  // namespace
}  // namespace mbrgrid
