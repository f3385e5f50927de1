// The run over files in memory: where the answer and the console lines go.
#include "run/run_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/text_line_end.h"
#include "support/capturing_console.h"
#include "support/fake_status_terminal.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

// The list of the one program, as the platform ends its lines.
const std::string kListOfP = "S/P.CBL" + std::string(kTextLineEnd);

// Fixture for runs over three files in memory. P copies A and A copies B, so P should get D
// (direct) under A and I (indirect) under B wherever a matrix is expected.
class RunDriverTest : public testing::Test {
 protected:
  RunDriverTest() { start(); }
  // A program copying A, which copies B; nothing run yet.
  void start() {
    // Both the console and the files are replaced, so a test can call start() between runs and
    // compare whole texts without what an earlier run left.
    console = CapturingConsole();
    files_held = std::make_unique<MemoryFileSystem>();
    files_held->add_file("S/P.CBL", "       DATA DIVISION.\n       COPY A.\n");
    files_held->add_file("C/A.CPY", "       COPY B.\n");
    files_held->add_file("C/B.CPY", "");
  }
  // The console and files outlive the call, so a second run adds to the same captured text unless
  // the test resets them. No terminal is passed here; QuietRunTest passes one.
  int run(const std::vector<std::string>& arguments) {
    Platform platform{console, clock, files()};
    return run_driver(platform, arguments);
  }
  MemoryFileSystem& files() { return *files_held; }
  // Three is the number of files start() adds, so this holds only in a test that adds none of its
  // own.
  bool wrote_no_file() { return files().files().size() == 3; }

  // The console lines of a run of the two files, closing line naming `name`.
  static std::string console_lines(std::string_view name) {
    // The banner and closing line come from the driver's own functions, so these tests check their
    // place and order, not their wording. The text is taken from out even where a test compares it
    // with err, because the same lines are expected on either stream.
    CapturingConsole expected;
    show_banner(expected);
    for (std::string_view file : {"P.CBL", "A.CPY", "B.CPY"}) {
      std::string field(file);
      // The name is padded to 32 columns, as show_output_file_name pads its own.
      field.resize(32, ' ');
      expected.show_line(">> " + field + "  is processing. << complete.");
    }
    show_output_file_name(name, expected);
    return expected.out;
  }

  CapturingConsole console;
  // This fixed date turns up in the default output name and in the second field of the matrix
  // header.
  FixedClock clock{"261222"};
  std::unique_ptr<MemoryFileSystem> files_held;
};

// Without -o the answer goes to a file in the programs' folder, named by the date. The last header
// field counts the columns: 002 for A and B here, and 001 in the test that keeps only B.
TEST_F(RunDriverTest, ADefaultRunShowsItsLinesOnStandardOutput) {
  EXPECT_EQ(run({"S/*.CBL", "C/*.CPY"}), kExitComplete);
  EXPECT_EQ(console.out, console_lines("S/261222.MUG"));
  EXPECT_EQ(console.err, "");
  EXPECT_EQ(files().file("S/261222.MUG"),
            "S/261222.MUG,261222,003,002\r\n,A       ,B\r\nP       ,D,I\r\n");
  EXPECT_EQ(files().standard_output(), "");
}

// Each of these argument lists sends the answer to standard output, some by -o - and others by the
// format or question alone. The closing line then names the output as "-". The last case gives the
// changed path with a backslash and still reaches C/B.CPY; P is listed although it uses B only
// through A.
TEST_F(RunDriverTest, AnAnswerOnStandardOutputMovesTheConsoleLinesToStandardError) {
  const struct {
    std::vector<std::string> arguments;
    std::string_view answer;
  } cases[] = {
      {{"-o", "-", "S/*.CBL", "C/*.CPY"},
       "S/261222.MUG,261222,003,002\r\n,A       ,B\r\nP       ,D,I\r\n"},
      {{"--format", "pairs", "S/*.CBL", "C/*.CPY"},
       "program,member,mark,via,program_file,member_file\r\n"
       "P,A,D,,S/P.CBL,C/A.CPY\r\nP,B,I,A,S/P.CBL,C/B.CPY\r\n"},
      {{"--member", "B", "S/*.CBL", "C/*.CPY"},
       "program,member,mark,via,program_file,member_file\r\nP,B,I,A,S/P.CBL,C/B.CPY\r\n"},
      {{"--format=make", "S/*.CBL", "C/*.CPY"},
       "S/P.o: S/P.CBL C/A.CPY C/B.CPY\nC/A.CPY:\nC/B.CPY:\n"},
      {{"--format=list", "S/*.CBL", "C/*.CPY"}, kListOfP},
      {{"--changed", "C\\B.CPY", "S/*.CBL", "C/*.CPY"}, kListOfP},
  };
  for (const auto& c : cases) {
    const std::string what = c.arguments[0] + " " + c.arguments[1];
    // Each case needs an empty console and standard output, since both are compared as a whole.
    start();
    EXPECT_EQ(run(c.arguments), kExitComplete) << what;
    EXPECT_EQ(console.out, "") << what;
    EXPECT_EQ(console.err, console_lines("-")) << what;
    EXPECT_EQ(files().standard_output(), c.answer) << what;
    EXPECT_TRUE(wrote_no_file()) << what;
  }
}

// The name is shown as it was typed, backslash included, in the closing line and in the matrix
// header, while the file itself is found under the path with "/".
TEST_F(RunDriverTest, OutputFileNamedOnTheCommandLine) {
  EXPECT_EQ(run({"--output=out dir\\m.csv", "S/*.CBL", "C/*.CPY"}), kExitComplete);
  EXPECT_EQ(console.out, console_lines("out dir\\m.csv"));
  EXPECT_EQ(files().file("out dir/m.csv"),
            "out dir\\m.csv,261222,003,002\r\n,A       ,B\r\nP       ,D,I\r\n");
  EXPECT_FALSE(files().has_file("S/261222.MUG"));
}

// B is kept and NONE adds no column, so the header counts 001. The note goes to standard error and
// the status stays complete.
TEST_F(RunDriverTest, AMemberNoProgramUsesIsNotedAndChangesNothingElse) {
  EXPECT_EQ(run({"--format", "csv", "--member", "B", "--member", "NONE", "S/*.CBL", "C/*.CPY"}),
            kExitComplete);
  EXPECT_EQ(console.out, console_lines("S/261222.MUG"));
  EXPECT_EQ(console.err, "mbrgrid: --member NONE: no program uses a member of that name\n");
  EXPECT_EQ(files().file("S/261222.MUG"), "S/261222.MUG,261222,003,001\r\n,B\r\nP       ,I\r\n");
}

// With no pattern given the run shows its usage, but only after the console has been moved to
// standard error for -o -. The version is shown before the output target is worked out, so it
// stays on standard output.
TEST_F(RunDriverTest, UsageAndVersionWithAnAnswerOnStandardOutput) {
  // The usage text goes where the console lines go; the version stays.
  EXPECT_EQ(run({"-o", "-"}), kExitComplete);
  EXPECT_EQ(console.out, "");
  EXPECT_NE(console.err.find("Command format : MBRGRID"), std::string::npos);
  // Only the console is renewed. The files stay, so the last check covers the standard output of
  // both runs.
  console = CapturingConsole();
  EXPECT_EQ(run({"-o", "-", "--version"}), kExitComplete);
  EXPECT_EQ(console.out, "mbrgrid " MBRGRID_VERSION "\n");
  EXPECT_EQ(files().standard_output(), "");
}

TEST_F(RunDriverTest, TheHtmlPageListsWhatTheRunSaidInItsOrder) {
  // Q does not open, a statement in small letters is not counted, --member
  // names a member no program uses, Z is used by no program and D has no file.
  files().add_file("S/Q.CBL", "");
  // The file is there for the pattern to find but does not open, so the run ends incomplete.
  files().fail_open("S/Q.CBL", OpenResult::kNotFound);
  files().add_file("S/R.CBL", "       DATA DIVISION.\n       COPY D.\n       copy y.\n");
  files().add_file("C/Z.CPY", "");
  EXPECT_EQ(run({"--format", "html", "--member", "NONE", "--member", "A", "--member", "D",
                 "S/*.CBL", "C/*.CPY"}),
            kExitIncomplete);
  EXPECT_EQ(console.out, "");
  const std::string& page = files().standard_output();
  const std::size_t notes = page.find("<h2>Notes</h2>");
  ASSERT_NE(notes, std::string::npos);
  // Each search starts where the last note was found, so the notes must come in this order. A note
  // that is missing leaves the position alone, and those after it are still checked.
  std::size_t at = notes;
  for (std::string_view said : {
           " &gt;&gt;&gt; Terget File(Q.CBL",
           "1 COPY statement in other letter case was not counted (in R.CBL, line 3); "
           "--any-case counts it",
           "--member NONE: no program uses a member of that name",
           "1 member is copied but not among the copy-member files read: D",
           "1 copy-member file is used by no program: Z.CPY",
       }) {
    const std::size_t found = page.find(std::string("<li>") + std::string(said), at);
    EXPECT_NE(found, std::string::npos) << said;
    if (found != std::string::npos) at = found;
  }
  // The console says the same, the usage notes after the answer.
  EXPECT_NE(console.err.find(">>>>> Output File Name :-"), std::string::npos);
  EXPECT_LT(console.err.find("--member NONE"), console.err.find("used by no program"));
  // Three files from the fixture, plus Q, R and Z.
  EXPECT_EQ(files().files().size(), 6u);  // no file written
  // The kept columns only, A and D.
  EXPECT_NE(page.find("<dt>Columns</dt><dd>2</dd>"), std::string::npos);
}

TEST_F(RunDriverTest, AnAnswerThatCannotBeWrittenEndsWithoutClosingLine) {
  // The limit is far below the length of the matrix, so the write fails partway. The closing line
  // is shown only after a successful write and must be absent.
  files().fail_output_after(10);
  EXPECT_EQ(run({"-o", "-", "S/*.CBL", "C/*.CPY"}), kExitNoOutput);
  EXPECT_EQ(console.err.find(">>>>> Output File Name"), std::string::npos);
  EXPECT_NE(console.err.find("mbrgrid: cannot write standard output: Broken pipe\n"),
            std::string::npos);
}

// Of the three programs only P uses the changed A; Q copies B alone and R copies nothing. The four
// lines of the list cover a changed member, a deleted program, a status without a path and a path
// no pattern finds.
TEST_F(RunDriverTest, ChangesFromStandardInputAnswerWithTheProgramsToRebuild) {
  files().add_file("S/Q.CBL", "       DATA DIVISION.\n       COPY B.\n");
  files().add_file("S/R.CBL", "       DATA DIVISION.\n");
  files().set_standard_input("M\tC/A.CPY\nD\tS/GONE.CBL\nA\t\nM\tjcl/x.jcl\n");
  // Its line 3 passed over, the answer is not all the list asked for.
  EXPECT_EQ(run({"--changed-from", "-", "S/*.CBL", "C/*.CPY"}), kExitIncomplete);
  EXPECT_EQ(files().standard_output(), kListOfP);
  EXPECT_EQ(console.out, "");
  std::string notes;
  // Keeps just the lines that start with the tool's name, each with its line end, so that the
  // banner and the file lines on the same stream do not matter.
  for (std::size_t at = console.err.find("mbrgrid: "); at != std::string::npos;
       at = console.err.find("mbrgrid: ", at + 1)) {
    notes += console.err.substr(at, console.err.find('\n', at) + 1 - at);
  }
  EXPECT_EQ(notes,
            "mbrgrid: --changed-from standard input, line 3: a change without its paths, "
            "passed over\n"
            "mbrgrid: S/GONE.CBL: a deleted program; nothing to rebuild\n"
            "mbrgrid: 1 changed path leads to no program: jcl/x.jcl\n");

  // A list that cannot be read: no answer, and no source is read.
  start();
  // The second argument makes reading standard input fail.
  files().set_standard_input("", true);
  // Under -q notes are held and shown only when the run is not complete, so this note is all that
  // standard error holds.
  EXPECT_EQ(run({"-q", "--changed-from", "-", "S/*.CBL", "C/*.CPY"}), kExitNoOutput);
  EXPECT_EQ(console.err,
            "mbrgrid: --changed-from standard input: cannot read it: "
            "Input/output error\n");
  // The changes are gathered before process_files is called, so a failure there must leave every
  // source unopened.
  EXPECT_EQ(files().input_opens(), 0u);
  EXPECT_TRUE(wrote_no_file());
}

// Progress needs both -q and a terminal, and the cases take away one of the two in turn. Each case
// builds its own console, files and terminal.
TEST(QuietRunTest, OnlyAQuietRunOnATerminalDrawsProgressAndErasesItAtTheEnd) {
  const struct {
    std::vector<std::string> arguments;
    bool terminal;
    bool drawn;
  } cases[] = {
      {{"-q", "s/*.cbl", "c/*.cpy"}, true, true},
      {{"-q", "s/*.cbl", "c/*.cpy"}, false, false},
      {{"s/*.cbl", "c/*.cpy"}, true, false},
  };
  for (const auto& c : cases) {
    CapturingConsole console;
    FixedClock clock("261222");
    MemoryFileSystem files;
    files.add_file("s/a.cbl", "       DATA DIVISION.\n       COPY M.\n");
    files.add_file("s/b.cbl", "");
    files.add_file("c/m.cpy", "");
    // Every reading of the clock is 0.4 s later: a long run.
    FakeStatusTerminal terminal;
    terminal.terminal = c.terminal;
    terminal.step_ms = 400;
    Platform platform{console, clock, files, &terminal};
    EXPECT_EQ(run_driver(platform, c.arguments), kExitComplete);
    // written keeps everything ever sent to the terminal, while screen() is what remains visible.
    // A drawn line therefore shows in the first and must be gone from the second.
    EXPECT_EQ(terminal.written.find("mbrgrid: ") != std::string::npos, c.drawn);
    EXPECT_EQ(terminal.screen(), "");
    EXPECT_TRUE(files.has_file("s/261222.MUG"));
    if (c.arguments[0] == "-q") {
      // No banner, no file lines, no closing line: a complete quiet run says
      // nothing.
      EXPECT_EQ(console.out, "");
      EXPECT_EQ(console.err, "");
    }
  }
}

// A file system that runs out of memory where a test says: in the readers of
// the workers, or in the writing of the answer.
class FailingFileSystem : public MemoryFileSystem {
 public:
  bool fail_readers = false;
  bool fail_writes = false;
  // The throw happens on whichever thread opens the file, which lets a test reach the workers of
  // the scan.
  std::unique_ptr<InputFile> open_reader(const std::string& path, OpenResult* result) override {
    if (fail_readers) throw std::bad_alloc();
    return MemoryFileSystem::open_reader(path, result);
  }
  std::unique_ptr<WritableFile> create_output(const std::string& path,
                                              std::string* error) override {
    if (!fail_writes) return MemoryFileSystem::create_output(path, error);
    struct ThrowingOutput : WritableFile {
      // The exception leaves write(), so the run never gets as far as commit().
      bool write(std::string_view, std::string*) override { throw std::bad_alloc(); }
      bool commit(std::string*) override { return true; }
    };
    return std::make_unique<ThrowingOutput>();
  }
};

// An exception that left a thread's own function would end the process through std::terminate, so
// a failure on a worker has to come back to run_driver, which turns it into a note and the status
// for no output.
TEST_F(RunDriverTest, AFailureThrownOnAnyThreadEndsTheRunWithAMessage) {
  for (bool in_readers : {true, false}) {
    SCOPED_TRACE(in_readers ? "on the workers of the scan" : "while the answer is written");
    console = CapturingConsole();
    auto failing = std::make_unique<FailingFileSystem>();
    failing->add_file("S/P.CBL", "       DATA DIVISION.\n       COPY A.\n");
    failing->add_file("S/Q.CBL", "");
    failing->add_file("C/A.CPY", "");
    // The flags are set before the move, because files_held has the base type, which does not have
    // them.
    failing->fail_readers = in_readers;
    failing->fail_writes = !in_readers;
    files_held = std::move(failing);
    EXPECT_EQ(run({"-q", "--jobs", "4", "S/*.CBL", "C/*.CPY"}), kExitNoOutput);
    // The message appears in spite of -q because run_driver writes it to the outer console, not to
    // the one that holds notes. Notes held by then are lost with the unwound run, so this line
    // stands alone.
    EXPECT_EQ(console.err, "mbrgrid: the run stopped: std::bad_alloc\n");
    // Still the three files added above: a run that stopped leaves no output file behind.
    EXPECT_EQ(files().files().size(), 3u);
  }
}

}  // namespace
}  // namespace mbrgrid
