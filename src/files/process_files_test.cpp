/*
 * Runs process_files over files held in memory and compares the console text, the notes, the
 * tables and the report with what is expected. The first tests share a fixture: a test fills the
 * file system and the pattern lists, calls run(), and then looks at what the run left in the
 * fixture. Files, request and console text stay from one run() to the next within a test, so a
 * test that runs twice replaces what it does not want to keep. The last test uses no fixture: it
 * builds random trees and compares a run on one thread with runs on several, as text.
 */
#include "files/process_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "files/progress_line.h"
#include "scan/table_ops.h"
#include "support/capturing_console.h"
#include "support/fake_status_terminal.h"
#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

// run() replaces tables_, report_ and diagnostics_, but adds to the text in console_. Tests
// therefore assign a new CapturingConsole before a second run whose whole output they compare.
class ProcessFilesTest : public ::testing::Test {
 protected:
  // Overwrites no_limits and the four pattern fields of request_ with the fixture's own members
  // and the arguments, so a test sets no_limits_, more_programs_, more_copies_ and libraries_, not
  // those fields. The other fields, such as jobs, quiet or output_id, pass through as the test
  // left them, from one run to the next as well.
  ProcessOutcome run(std::string_view source_pattern, std::string_view copy_pattern) {
    request_.no_limits = no_limits_;
    request_.source_pattern = source_pattern;
    request_.copy_pattern = copy_pattern;
    request_.more_program_patterns = more_programs_;
    copy_patterns_.clear();
    // Patterns of more_copies_ get an empty library name and come before those of libraries_. The
    // order decides which pattern is taken to have found a file that several match.
    for (const std::string& pattern : more_copies_) copy_patterns_.push_back({pattern, ""});
    copy_patterns_.insert(copy_patterns_.end(), libraries_.begin(), libraries_.end());
    // The span is taken once the vector is complete: an insertion after this could move the
    // elements and leave the request pointing at freed storage.
    request_.more_copy_patterns = copy_patterns_;
    // A new object for each run, so that incomplete() tells of the latest run and not of an
    // earlier one that met a limit.
    diagnostics_ = std::make_unique<Diagnostics>(console_);
    Processed processed = process_files(request_, files_, console_, *diagnostics_);
    tables_ = std::move(processed.tables);
    report_ = std::move(processed.report);
    return processed.outcome;
  }
  // Something found was not read or held, as the notes of the run say.
  bool incomplete() const { return diagnostics_->status() == RunStatus::kIncomplete; }

  std::unique_ptr<Tables> tables_ = std::make_unique<Tables>();
  // The files of the table: kind, path, and the name it is entered by.
  std::vector<std::string> table_files() const {
    // An entry reads like "P old/pay.cbl PAY PAY.CBL": the kind, the path with its case kept, then
    // the two names in capitals. The order is that of the table, so comparing the vectors checks
    // the order of the passes too.
    std::vector<std::string> entries;
    for (const FileEntry& entry : tables_->files.entries()) {
      entries.push_back(std::string(entry.kind == FileKind::kProgram ? "P " : "C ") + entry.path +
                        " " + entry.base_name + " " + entry.file_name);
    }
    return entries;
  }

  ProcessRequest request_;
  // Null until the first run(), so incomplete() may not be called before it.
  std::unique_ptr<Diagnostics> diagnostics_;
  std::vector<std::string> more_programs_;
  std::vector<std::string> more_copies_;
  std::vector<CopyPattern> libraries_;  // searched after more_copies_
  // Holds the elements that request_.more_copy_patterns points to, which is why it is a member and
  // not a local of run().
  std::vector<CopyPattern> copy_patterns_;
  ProcessReport report_;
  bool no_limits_ = false;
  CapturingConsole console_;
  MemoryFileSystem files_;
};

TEST_F(ProcessFilesTest, FailedOpenShowsItsStatusAndSkipsTheFile) {
  const struct {
    OpenResult result;
    std::string_view status;
  } cases[] = {
      {OpenResult::kNotFound, "35"},
      {OpenResult::kPermissionDenied, "37"},
      {OpenResult::kOtherError, "30"},
  };
  for (const auto& c : cases) {
    // The file system is replaced as well as the console, so that the failure set for one case
    // does not remain in the next.
    files_ = MemoryFileSystem();
    console_ = CapturingConsole();
    files_.add_file("S/A.CBL", "       DATA DIVISION.\n       COPY M.\n");
    files_.add_file("S/B.CBL", "");
    files_.add_file("C/M.CPY", "");
    files_.fail_open("S/B.CBL", c.result);
    ASSERT_EQ(run("S/*.CBL", "C/*.CPY"), ProcessOutcome::kCompleted);
    // B.CBL has 5 characters: 27 spaces pad it to 32 and one more follows, which makes the 28
    // spaces here and in the other expected lines.
    EXPECT_NE(console_.out.find(" >>> Terget File(B.CBL" + std::string(28, ' ') +
                                ") is not OPEN (" + std::string(c.status) + ")-\n"),
              std::string::npos)
        << console_.out;
    EXPECT_EQ(tables_->file_count(), 2u);  // A.CBL and M.CPY
    // Neither the file that failed to open nor those read after it may leave an input open.
    EXPECT_FALSE(files_.input_is_open());
    EXPECT_TRUE(incomplete());
  }
}

// Two files are named p.cbl and copy different members. If the folder of the pattern were lost on
// opening, the one at the root would be read and the member would be OTHER instead of M.
TEST_F(ProcessFilesTest, FilesAreOpenedInTheDirectoryOfTheirPattern) {
  files_.add_file("deep/dir/p.cbl", "       DATA DIVISION.\n       COPY M.\n");
  files_.add_file("p.cbl", "       DATA DIVISION.\n       COPY OTHER.\n");
  files_.add_file("deep/m.cpy", "");
  // The copy pattern is written with a backslash, yet the path in the table has a slash.
  ASSERT_EQ(run("deep/dir/*.cbl", "deep\\*.cpy"), ProcessOutcome::kCompleted);
  ASSERT_EQ(tables_->file_count(), 2u);
  EXPECT_EQ(tables_->members.at(1).member_name, "M");
  EXPECT_EQ(tables_->files.at(1).path, "deep/dir/p.cbl");
  EXPECT_EQ(tables_->files.at(2).path, "deep/m.cpy");
  EXPECT_FALSE(incomplete());
  EXPECT_EQ(console_.err, "");
}

TEST_F(ProcessFilesTest, NameLongerThanTheFieldIsShownWhole) {
  EXPECT_EQ(console_name_field("A.CBL"), "A.CBL" + std::string(28, ' '));
  std::string long_name(40, 'L');
  // 40 characters are past the 32 of the field, so nothing is cut and a single space follows, 41
  // characters in all.
  EXPECT_EQ(console_name_field(long_name), long_name + " ");
}

TEST_F(ProcessFilesTest, APassThatFindsNothingNamesItsPattern) {
  files_.add_file("P.CBL", "");
  // The program pass is made before the empty copy pass ends the run, so the line of P.CBL stands
  // ahead of the message. In the second run below the program pass is the empty one.
  EXPECT_EQ(run("P.CBL", "cpy/*.cpy"), ProcessOutcome::kNotFound);
  EXPECT_EQ(console_.out,
            ">> P.CBL" + std::string(28, ' ') +
                " is processing. << complete.\n>>>>> Tirget File(Source or Copy) not Found\n");
  EXPECT_EQ(console_.err, "mbrgrid: no copy-member file matches cpy/*.cpy\n");
  console_ = CapturingConsole();
  EXPECT_EQ(run("src/*.cbl", "P.CBL"), ProcessOutcome::kNotFound);
  EXPECT_EQ(console_.err, "mbrgrid: no program file matches src/*.cbl\n");
}

TEST_F(ProcessFilesTest, AMissingCopyPatternIsNamedAsMissing) {
  files_.add_file("P.CBL", "");
  // An empty pattern gives the same outcome and console lines as one that matches nothing. The
  // note alone differs, telling the user that the argument is absent.
  EXPECT_EQ(run("P.CBL", ""), ProcessOutcome::kNotFound);
  EXPECT_EQ(console_.out,
            ">> P.CBL" + std::string(28, ' ') +
                " is processing. << complete.\n>>>>> Tirget File(Source or Copy) not Found\n");
  EXPECT_EQ(console_.err,
            "mbrgrid: the copy-member pattern is missing: give it after the program pattern, as "
            "in mbrgrid 'src/*.cbl' 'cpy/*.cpy'\n");
}

TEST_F(ProcessFilesTest, MatricesAndTheOwnOutputAreNotSources) {
  files_.add_file("s/A.CBL", "");
  files_.add_file("s/OLD.MUG", "");
  files_.add_file("s/new.mug", "");
  files_.add_file("s/out.csv", "");
  files_.add_file("s/LINK.CSV", "");
  // The link has the file id of out.csv, so it must be recognised as the output although its name
  // differs.
  files_.add_alias("s/LINK.CSV", "s/out.csv");
  FileId id;
  ASSERT_TRUE(files_.file_id("s/out.csv", &id));
  request_.output_id = id;
  request_.output_is_own = true;
  ASSERT_EQ(run("s/*.*", "s/*.*"), ProcessOutcome::kCompleted);
  // A.CBL in both passes; nothing else.
  ASSERT_EQ(tables_->file_count(), 2u);
  // The console shows file names in capitals, so this search would find new.mug as well as
  // OLD.MUG.
  EXPECT_EQ(console_.out.find("MUG"), std::string::npos);
  // The pattern matches four such files, OLD.MUG, new.mug, out.csv and LINK.CSV, and both passes
  // use it: 4 + 4 = 8. The count is of files passed over in a pass, not of distinct files.
  EXPECT_EQ(console_.err,
            "mbrgrid: passed over 8 files that this tool writes (a name ending in .MUG, or this "
            "run's output)\n");
  // A pass whose only matches are passed over found nothing.
  console_ = CapturingConsole();
  EXPECT_EQ(run("s/*.MUG", "s/*.*"), ProcessOutcome::kNotFound);
  EXPECT_EQ(console_.out, ">>>>> Tirget File(Source or Copy) not Found\n");
}

// An output that does not begin as this tool's answers do is a source the
// answer would replace: found by any pattern, by its name or through a link,
// it stops the run before a file is opened.
TEST_F(ProcessFilesTest, AnOutputThatIsAnInputStopsTheRunBeforeAnythingIsRead) {
  files_.add_file("s/A.CBL", "       COPY M.\n");
  files_.add_file("s/Q.CBL", "       COPY M.\n");
  files_.add_file("c/M.CPY", "");
  files_.add_file("c/LINK.CPY", "");
  files_.add_alias("c/LINK.CPY", "s/Q.CBL");
  // In the third case the program pattern finds just A.CBL. Q.CBL is reached through the link in
  // c, so the expected name is that of the link, LINK.CPY, and not the name given as output.
  const struct {
    const char* output;
    const char* programs;
    const char* copies;
    const char* named;
  } cases[] = {
      {"s/Q.CBL", "s/*.CBL", "c/*.CPY", "Q.CBL"},
      {"c/M.CPY", "s/*.CBL", "c/*.CPY", "M.CPY"},
      {"s/Q.CBL", "s/A.CBL", "c/*.CPY", "LINK.CPY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    FileId id;
    ASSERT_TRUE(files_.file_id(c.output, &id));
    request_.output_id = id;
    request_.output_is_own = false;
    console_ = CapturingConsole();
    // The file system is kept for all cases and its count of opens goes on, so the count before
    // the run is what the later one is compared with.
    const std::size_t opens = files_.input_opens();
    EXPECT_EQ(run(c.programs, c.copies), ProcessOutcome::kOutputIsInput);
    EXPECT_EQ(report_.output_input, c.named);
    EXPECT_EQ(files_.input_opens(), opens);
    EXPECT_EQ(tables_->file_count(), 0u);
    EXPECT_EQ(console_.out, "");
  }
}

TEST_F(ProcessFilesTest, AFullFileTableIsOneNoteForTheRun) {
  // 302 programs and one copy member make 303 files for 300 entries: the last two programs and the
  // copy member are left over, and a single note gives both counts.
  for (int i = 0; i < 302; ++i) files_.add_file("p/P" + std::to_string(1000 + i) + ".CBL", "");
  files_.add_file("c/C.CPY", "");
  ASSERT_EQ(run("p/*.CBL", "c/*.CPY"), ProcessOutcome::kCompleted);
  EXPECT_EQ(tables_->file_count(), 300u);
  EXPECT_TRUE(incomplete());
  // One worker opens a file only when its turn comes: none past the table.
  EXPECT_EQ(files_.input_opens(), 300u);
  EXPECT_FALSE(files_.input_is_open());
  EXPECT_EQ(console_.err,
            "mbrgrid: the file table is full (300 files): 2 program files and 1 copy-member file "
            "were not read; --no-limits reads them\n");
  // Set in the fixture, since run() copies it over request_.no_limits. The files are unchanged, so
  // now all 303 fit.
  no_limits_ = true;
  console_ = CapturingConsole();
  ASSERT_EQ(run("p/*.CBL", "c/*.CPY"), ProcessOutcome::kCompleted);
  EXPECT_EQ(tables_->file_count(), 303u);
  EXPECT_FALSE(incomplete());
  EXPECT_EQ(console_.err, "");
}

TEST_F(ProcessFilesTest, UncountedStatementsAreNotedOncePerKind) {
  files_.add_file("A.CBL",
                  "       DATA DIVISION.\n       Copy CUSTREC.\n       EXEC SQL INCLUDE SQLCA "
                  "END-EXEC.\n       copy more.\n");
  // This INCLUDE stands on the line after EXEC SQL and has no END-EXEC, and is still recognised as
  // a statement that was not counted.
  files_.add_file("B.CBL", "       DATA DIVISION.\n       EXEC SQL\n       INCLUDE DCLTAB\n");
  files_.add_file("C.CPY", "");
  ASSERT_EQ(run("*.CBL", "*.CPY"), ProcessOutcome::kCompleted);
  EXPECT_EQ(console_.err,
            "mbrgrid: 2 COPY statements in other letter case were not counted (the first in A.CBL, "
            "line 2); --any-case counts them\n"
            "mbrgrid: 2 EXEC SQL INCLUDE statements were not counted (the first in A.CBL, line "
            "3); --sql-include counts them\n");
  // Both kinds share one list, in the order read and in capitals, so MORE comes between the two
  // names of the INCLUDE statements.
  EXPECT_EQ(report_.uncounted_names,
            (std::vector<std::string>{"CUSTREC", "SQLCA", "MORE", "DCLTAB"}));
  // Statements left uncounted for want of an option get a note but do not make a run incomplete,
  // unlike a file that could not be read.
  EXPECT_FALSE(incomplete());
  // Counted, they make no note.
  request_.any_case = request_.sql_include = true;
  console_ = CapturingConsole();
  ASSERT_EQ(run("*.CBL", "*.CPY"), ProcessOutcome::kCompleted);
  EXPECT_EQ(console_.err, "");
  EXPECT_EQ(tables_->member_count(), 4u);
}

TEST_F(ProcessFilesTest, AReadErrorIsNotedAndMakesTheRunIncomplete) {
  files_.add_file("A.CBL", "       DATA DIVISION.\n       COPY M.\n");
  files_.add_file("M.CPY", "");
  files_.fail_read("A.CBL", 10);
  // A failed read does not change the outcome: the run goes on through its passes, and the failure
  // shows in the note and the status.
  ASSERT_EQ(run("*.CBL", "*.CPY"), ProcessOutcome::kCompleted);
  EXPECT_EQ(console_.err, "mbrgrid: error reading A.CBL: Input/output error\n");
  EXPECT_TRUE(incomplete());
}

TEST_F(ProcessFilesTest, MorePassesFollowInOrderAndPassOverFilesAKindFoundBefore) {
  files_.add_file("app/batch/pay.cbl", "       COPY EMPREC.\n");
  files_.add_file("app/online/inq.cbl", "");
  files_.add_file("old/pay.cbl", "");
  files_.add_file("lib1/EMPREC.CPY", "");
  files_.add_file("lib1/ADDR.CPY", "");
  files_.add_file("lib2/EMPREC.CPY", "");
  files_.add_file("lib2/ADDR2.CPY", "");
  files_.add_alias("lib2/ADDR2.CPY", "lib1/ADDR.CPY");  // one file by two names
  more_programs_ = {"app/online/*.cbl", "old/*.cbl"};
  more_copies_ = {"lib2/*.CPY", "lib1/*.CPY", "app/**/pay.cbl"};
  ASSERT_EQ(run("app/**/*.cbl", "lib1/*.CPY"), ProcessOutcome::kCompleted);
  // A program is a copy member too when a copy pattern finds it; a file
  // found again by a pattern of its own kind is not entered twice, and a
  // pattern whose files were all found before is no pattern that found
  // nothing.
  EXPECT_EQ(table_files(), (std::vector<std::string>{
                               "P app/batch/pay.cbl PAY PAY.CBL",
                               "P app/online/inq.cbl INQ INQ.CBL",
                               "P old/pay.cbl PAY PAY.CBL",
                               "C lib1/ADDR.CPY ADDR ADDR.CPY",
                               "C lib1/EMPREC.CPY EMPREC EMPREC.CPY",
                               "C lib2/EMPREC.CPY EMPREC EMPREC.CPY",
                               "C app/batch/pay.cbl PAY PAY.CBL",
                           }));
  // The console tells the files of a tree apart by their folders.
  std::string lines;
  for (const char* name : {"batch/PAY.CBL", "online/INQ.CBL", "PAY.CBL", "ADDR.CPY", "EMPREC.CPY",
                           "EMPREC.CPY", "batch/PAY.CBL"}) {
    lines += ">> " + console_name_field(name) + " is processing. << complete.\n";
  }
  EXPECT_EQ(console_.out, lines);
  EXPECT_EQ(console_.err,
            "mbrgrid: 1 file found by a program pattern and a copy pattern is read twice, as a "
            "program and as a copy member: app/batch/pay.cbl; --modern reads it as a copy member "
            "only\n");
  EXPECT_FALSE(incomplete());
}

TEST_F(ProcessFilesTest, OnlyAPassWhosePatternIsTheCopyPatternReadsFromTheFirstLine) {
  // Each program copies EARLY before its DATA DIVISION header and LATE after.
  const std::string program = "       COPY EARLY.\n       DATA DIVISION.\n       COPY LATE.\n";
  files_.add_file("a/A.CBL", program);
  files_.add_file("q/Q.CBL", program);
  files_.add_file("c/C.CPY", program);
  const struct {
    std::string_view source;
    std::string_view copy;
    std::vector<std::string> programs;
    // The member names of each program file, in table order.
    std::vector<std::string> names;
  } cases[] = {
      // The first two words the same text: their program pass reads from
      // the first line, a --programs pass does not.
      {"a/*.CBL", "a/*.CBL", {"q/*.CBL"}, {"A: EARLY LATE", "Q: LATE"}},
      {"a/*.CBL", "c/*.CPY", {"q/*.CBL"}, {"A: LATE", "Q: LATE"}},
      // A --programs pass given the copy pattern's text is read as the
      // copy pass reads it.
      {"a/*.CBL", "q/*.CBL", {"q/*.CBL"}, {"A: LATE", "Q: EARLY LATE"}},
  };
  for (const auto& c : cases) {
    more_programs_ = c.programs;
    ASSERT_EQ(run(c.source, c.copy), ProcessOutcome::kCompleted);
    std::vector<std::string> names;
    for (const FileEntry& file : tables_->files.entries()) {
      // Left out, since a file read in both passes has a second entry of the copy kind. In the
      // first case A.CBL would otherwise be listed twice.
      if (file.kind != FileKind::kProgram) continue;
      std::string line = file.base_name + ":";
      // Members are numbered from 1 and those of a file stand together, from first_member to
      // last_member inclusive. A first_member of 0 means that the file has none, and the loop must
      // not start, as there is no entry 0.
      for (std::uint32_t i = file.first_member; i != 0 && i <= file.last_member; ++i) {
        line += " " + tables_->members.at(i).member_name;
      }
      names.push_back(line);
    }
    EXPECT_EQ(names, c.names) << c.source << " " << c.copy;
  }
}

TEST_F(ProcessFilesTest, AFileKeepsTheLibraryWhosePatternFoundIt) {
  files_.add_file("p/A.CBL", "");
  files_.add_file("c/M.CPY", "");
  files_.add_file("l1/M.CPY", "");
  files_.add_file("l2/M.CPY", "");
  files_.add_file("l2/N.CPY", "");
  // Searched before the libraries, so N.CPY is already found when the pattern of LIB2 matches it.
  // The three files M.CPY are different files and are all entered, each with the library of its
  // own pattern.
  more_copies_ = {"l2/N.CPY"};
  libraries_ = {{"l1/*.CPY", "LIB1"}, {"l2/*.CPY", "LIB2"}};
  for (unsigned jobs : {1u, 4u}) {
    request_.jobs = jobs;
    ASSERT_EQ(run("p/*.CBL", "c/*.CPY"), ProcessOutcome::kCompleted);
    std::vector<std::string> libraries;
    for (const FileEntry& file : tables_->files.entries()) {
      libraries.push_back(file.path + ":" + file.library);
    }
    // A file a plain --copy found first stays in no library.
    EXPECT_EQ(libraries, (std::vector<std::string>{"p/A.CBL:", "c/M.CPY:", "l2/N.CPY:",
                                                   "l1/M.CPY:LIB1", "l2/M.CPY:LIB2"}))
        << jobs;
  }
}

TEST_F(ProcessFilesTest, AnAddedPatternThatFindsNothingIsNotedAndTheRunGoesOn) {
  files_.add_file("p/A.CBL", "");
  files_.add_file("c/M.CPY", "");
  files_.add_file("c/OLD.MUG", "");
  const struct {
    std::vector<std::string> programs;
    std::vector<std::string> copies;
    std::vector<CopyPattern> libraries;
    std::string_view note;
  } cases[] = {
      {{"q/*.cbl"}, {}, {}, "mbrgrid: no program file matches --programs q/*.cbl\n"},
      {{}, {"c/*.MUG", "c/*.CPY"}, {}, "mbrgrid: no copy-member file matches --copy c/*.MUG\n"},
      {{},
       {},
       {{"l/*.cpy", "LIB2"}},
       "mbrgrid: no copy-member file matches --library LIB2=l/*.cpy\n"},
  };
  for (const auto& c : cases) {
    console_ = CapturingConsole();
    more_programs_ = c.programs;
    more_copies_ = c.copies;
    libraries_ = c.libraries;
    ASSERT_EQ(run("p/*.CBL", "c/*.CPY"), ProcessOutcome::kCompleted);
    EXPECT_EQ(tables_->file_count(), 2u);
    EXPECT_TRUE(incomplete());
    // Just the beginning is compared, which leaves room for other notes after the expected one.
    EXPECT_EQ(console_.err.substr(0, c.note.size()), c.note);
    // That message belongs to a run that ends without output, which an added pattern must not
    // cause.
    EXPECT_EQ(console_.out.find("not Found"), std::string::npos);
  }
}

TEST_F(ProcessFilesTest, TheFileTableLimitCountsEveryPass) {
  // 298 programs, Q.CBL and C.CPY fill the 300 entries exactly, so both files of the last pass are
  // left over. The note names the program files too, though their number is 0.
  for (int i = 0; i < 298; ++i) files_.add_file("p/P" + std::to_string(1000 + i) + ".CBL", "");
  files_.add_file("q/Q.CBL", "");
  files_.add_file("c/C.CPY", "");
  files_.add_file("d/D1.CPY", "");
  files_.add_file("d/D2.CPY", "");
  more_programs_ = {"q/*.CBL"};
  more_copies_ = {"d/*.CPY"};
  ASSERT_EQ(run("p/*.CBL", "c/*.CPY"), ProcessOutcome::kCompleted);
  EXPECT_EQ(tables_->file_count(), 300u);
  EXPECT_EQ(console_.err,
            "mbrgrid: the file table is full (300 files): 0 program files and 2 copy-member files "
            "were not read; --no-limits reads them\n");
}

TEST_F(ProcessFilesTest, AQuietRunShowsOnlyTheLinesOfProblems) {
  std::string big = "       DATA DIVISION.\n";
  // M0 to M4000 are 4001 names, one more than the 4000 entries of the member table, so the
  // overflow comes up even without the member of A.CBL. The text has 74931 bytes, which the
  // divisions below cut to 0.0 MB; the 37 bytes of A.CBL do not change that.
  for (int i = 0; i <= 4000; ++i) big += "       COPY M" + std::to_string(i) + ".\n";
  files_.add_file("s/A.CBL", "       DATA DIVISION.\n       COPY M.\n");
  files_.add_file("s/B.CBL", "");
  files_.add_file("s/BIG.CBL", big);
  files_.add_file("c/M.CPY", "");
  files_.fail_open("s/B.CBL", OpenResult::kPermissionDenied);
  request_.quiet = true;
  FakeStatusTerminal terminal;
  terminal.step_ms = 1000;
  ProgressLine progress(terminal);
  // request_ keeps this pointer for the second run too, so the progress line and its terminal have
  // to live to the end of the test.
  request_.progress = &progress;
  // The four files counted below are A, B and BIG of s and M.CPY: B.CBL counts as done although it
  // was not opened.
  ASSERT_EQ(run("s/*.CBL", "c/*.CPY"), ProcessOutcome::kCompleted);
  // The overflow line, which continues a file's line, stands on its own.
  EXPECT_EQ(console_.out, " >>> Terget File(B.CBL" + std::string(28, ' ') +
                              ") is not OPEN (37)-\n>>>>> Internal Table Overflow\n");
  // Every file found is counted when done, and every byte read.
  EXPECT_EQ(terminal.screen().rfind("mbrgrid: 4 of 4 files read, " +
                                        std::to_string(big.size() / 1000000) + "." +
                                        std::to_string(big.size() / 100000 % 10) + " MB, ",
                                    0),
            0u)
      << terminal.screen();

  console_ = CapturingConsole();
  // Quiet hides the lines of files processed, not those of problems: the program pass shows its
  // two again before the empty copy pass ends the run.
  EXPECT_EQ(run("s/*.CBL", "none/*.CPY"), ProcessOutcome::kNotFound);
  EXPECT_EQ(console_.out, " >>> Terget File(B.CBL" + std::string(28, ' ') +
                              ") is not OPEN (37)-\n>>>>> Internal Table Overflow\n"
                              ">>>>> Tirget File(Source or Copy) not Found\n");
}

}  // namespace
}  // namespace mbrgrid

namespace mbrgrid {
namespace {

// A random tree of programs and copy members: COPY statements in every case,
// SQL INCLUDE, files that do not open or fail while read, sometimes more
// members than the table holds and more files than the file table holds.
void write_random_tree(std::mt19937& random, MemoryFileSystem& files) {
  // HIDDEN stands on a comment line, marked by the asterisk in column 7, and MOVE copies nothing.
  // The lower-case m3 and the INCLUDE are counted or not according to the options of the run.
  const char* statements[] = {"       COPY M1.",     "       COPY M2.",
                              "       Copy m3.",     "       EXEC SQL INCLUDE M4 END-EXEC.",
                              "       COPY NEST1.",  "       MOVE A TO B.",
                              "      *COPY HIDDEN.", "       DATA DIVISION."};
  // About one tree in four has 290 to 329 programs. With the four copy members that passes 300
  // files from 297 programs on, provided enough of them open, as a file that does not open takes
  // no entry. The other trees have 1 to 40.
  const std::size_t programs = random() % 4 == 0 ? 290 + random() % 40 : 1 + random() % 40;
  for (std::size_t p = 0; p < programs; ++p) {
    std::string text = "       DATA DIVISION.\n";
    const std::size_t lines = random() % 30;
    for (std::size_t i = 0; i < lines; ++i) {
      text += statements[random() % std::size(statements)];
      text += '\n';
    }
    // Now and then many distinct members, so the member table fills.
    if (random() % 8 == 0) {
      // Five such programs bring 4500 names, more than the 4000 entries.
      for (int m = 0; m < 900; ++m) text += "       COPY X" + std::to_string(m) + ".\n";
    }
    const std::string path = "src/P" + std::to_string(1000 + p) + ".CBL";
    files.add_file(path, text);
    // The two failures are drawn separately, so a file may be set to fail in both ways.
    if (random() % 20 == 0) files.fail_open(path, OpenResult::kPermissionDenied);
    if (random() % 20 == 0) files.fail_read(path, random() % 100);
  }
  files.add_file("cpy/M1.CPY", "       COPY M2.\n");
  // NEST1 and NEST2 copy each other, so the trees hold a cycle of copy members.
  files.add_file("cpy/NEST1.CPY", "       COPY NEST2.\n       copy m1.\n");
  files.add_file("cpy/NEST2.CPY", "       COPY NEST1.\n");
  files.add_file("cpy/M2.CPY", "");
}

// One run reduced to plain values, so that a single == compares all of it and a difference in any
// field fails the test.
struct RunSummary {
  std::string out;
  std::string err;
  bool incomplete = false;
  std::string tables;
  bool operator==(const RunSummary&) const = default;
};

// Console, diagnostics and request are new for each call while the files are the caller's, so runs
// over one tree differ only in what the arguments say.
RunSummary process_with(MemoryFileSystem& files, unsigned jobs, bool no_limits, bool modern) {
  CapturingConsole console;
  ProcessRequest request;
  request.source_pattern = "src/*.CBL";
  request.copy_pattern = "cpy/*.CPY";
  request.any_case = request.sql_include = modern;
  request.jobs = jobs;
  request.no_limits = no_limits;
  Diagnostics diagnostics(console);
  Processed processed = process_files(request, files, console, diagnostics);
  // EXPECT and not ASSERT, because an ASSERT returns without a value and this function has to
  // return one.
  EXPECT_EQ(processed.outcome, ProcessOutcome::kCompleted);
  const auto& tables = processed.tables;
  const ProcessReport& report = processed.report;
  RunSummary summary{console.out, console.err, diagnostics.status() == RunStatus::kIncomplete, ""};
  // A file becomes its path and its range of members, as in "src/P1000.CBL 1-3;". A thread that
  // entered files or members out of turn would alter these numbers.
  for (const FileEntry& file : tables->files.entries()) {
    summary.tables += file.path + " " + std::to_string(file.first_member) + "-" +
                      std::to_string(file.last_member) + ";";
  }
  // An entry with the name M1, first_line 2 and use_count 3 becomes "M1@2*3;".
  for (const MemberEntry& member : tables->members.entries()) {
    summary.tables += member.member_name + "@" + std::to_string(member.first_line) + "*" +
                      std::to_string(member.use_count) + ";";
  }
  for (const std::string& name : report.uncounted_names) summary.tables += "~" + name;
  return summary;
}

// Whatever the number of threads, the console, the tables and the report
// come out byte for byte the same, limits and their lines included.
TEST(ProcessFilesJobsTest, EveryNumberOfJobsGivesTheSameRun) {
  // The seed is fixed and the numbers are cut down with %, not with a standard distribution, whose
  // results may differ between libraries. The trees are thus the same wherever the test runs, and
  // a failing round can be repeated.
  std::mt19937 random(1515);
  int overflows = 0;
  int full_file_tables = 0;
  for (int round = 0; round < 25; ++round) {
    MemoryFileSystem files;
    write_random_tree(random, files);
    // Steps of 3 and 2 bring all four combinations within six rounds: round 0 has both options, 1
    // neither, 2 just modern and 3 just no_limits.
    const bool no_limits = round % 3 == 0;
    const bool modern = round % 2 == 0;
    // The run on the calling thread is the measure for the others. The limits are counted from it
    // alone, as the other runs have to equal it.
    const RunSummary one = process_with(files, 1, no_limits, modern);
    if (one.out.find("Internal Table Overflow") != std::string::npos) ++overflows;
    if (one.err.find("file table is full") != std::string::npos) ++full_file_tables;
    // In the small trees 16 threads can outnumber the files; in the large ones a few threads share
    // hundreds.
    for (unsigned jobs : {2u, 5u, 16u}) {
      ASSERT_EQ(process_with(files, jobs, no_limits, modern), one)
          << "round " << round << ", " << jobs << " jobs";
    }
  }
  // The limits and their lines must have come up.
  EXPECT_GT(overflows, 0);
  // Without these two checks a change to the trees or the seed could keep the runs within the
  // limits, and the comparison would pass without having tested them.
  EXPECT_GT(full_file_tables, 0);
}

}  // namespace
}  // namespace mbrgrid
