// The built binary where no one watches it: outputs that are not regular
// files, an output that is one of the inputs, a closed standard output,
// folders that cannot be listed, job counts far beyond the files, and names
// that the csv and make answers must quote or escape.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "background_run.h"
#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

namespace fs = std::filesystem;

// One program copying M, which the copy pass finds.
void write_small_tree(const Tree& tree) {
  // P.CBL copies M from its data division, which is what puts the D in M's column. M.CPY is empty,
  // yet the copy still gets its column.
  tree.write("S/P.CBL", source({"DATA DIVISION.", "COPY M."}));
  tree.write("C/M.CPY", "");
}

// The whole matrix file expected for write_small_tree under the output name `title`. The first
// count is one more than the number of program rows and the second is the number of copies: one
// program gives 002,001, while the three of the job count test give 004,001. Program names are
// padded to eight characters and lines end in "\r\n", so a change in either breaks the tests that
// compare the full text.
std::string small_matrix(std::string_view title) {
  return std::string(title) + "," + today() + ",002,001\r\n,M\r\nP       ,D\r\n";
}

// `script` run by bash in the tree, every "MBRGRID" in it the binary under
// test; its status is the script's, its output and error the script's own.
RunResult run_script(const Tree& tree, std::string script) {
  // Every search starts again at the beginning of the script, so the loop ends only if
  // command_under_test() does not itself contain "MBRGRID". The 7 is the length of that word.
  for (std::size_t at; (at = script.find("MBRGRID")) != std::string::npos;) {
    script.replace(at, 7, command_under_test());
  }
  const std::string out_file = tree.root() + ".script-out";
  const std::string err_file = tree.root() + ".script-err";
  // The script is quoted as one argument, so the shell of std::system leaves its "$s", pipes and
  // redirections to bash, which process substitution and pipefail need. If cd fails, bash is not
  // started and the status is not 0. Input comes from /dev/null, so nothing can wait for someone
  // to type.
  const std::string command = "cd " + shell_quoted(tree.root()) + " && bash -c " +
                              shell_quoted(script) + " >" + shell_quoted(out_file) + " 2>" +
                              shell_quoted(err_file) + " </dev/null";
  const int status = std::system(command.c_str());
  RunResult result;
  // A shell ended by a signal has no exit status. It is reported as -1, which no test here
  // expects.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.raw_out = slurp(out_file);
  result.out = console_text(result.raw_out);
  result.err = console_text(slurp(err_file));
  std::remove(out_file.c_str());
  std::remove(err_file.c_str());
  return result;
}

// The file type bits of `path` itself: lstat does not follow a link, so a link to a FIFO would
// answer S_IFLNK. A missing path gives 0, which matches no type the tests ask for.
mode_t type_of(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & S_IFMT;
}

// The names in `directory` that begin with ".mbrgrid-". Tests compare the result with an empty
// list to show that a run, even a failed one, left none of them behind.
std::vector<std::string> temporaries(const Tree& tree, std::string_view directory) {
  std::vector<std::string> found;
  for (const std::string& name : tree.list(directory)) {
    if (name.rfind(".mbrgrid-", 0) == 0) found.push_back(name);
  }
  return found;
}

// Each script must give back the program's own status and still let cat finish "got" before the
// test reads it. The FIFO cases start the reader in the background, as opening a FIFO for writing
// blocks until there is one, then save $?, wait, and exit with it. The pipe needs pipefail, or
// cat's status would hide the program's. The process substitution sleeps for a moment instead of
// waiting.
TEST(Unattended, AnOutputThatIsNotARegularFileIsWrittenInPlace) {
  if (!testing_own_binary()) GTEST_SKIP() << "FIFOs, devices and /proc are this platform's";
  const struct {
    const char* label;
    const char* script;
    const char* title;  // the output as named
    const char* node;   // what must still be there, not a regular file
    mode_t type;
  } cases[] = {
      {"a FIFO with a reader",
       "mkfifo F && { cat F >got & } && MBRGRID -q 'S/*.CBL' 'C/*.CPY' -o F; s=$?; wait; exit $s",
       "F", "F", S_IFIFO},
      {"a link to a FIFO",
       "mkfifo F && ln -s F L && { cat F >got & } && MBRGRID -q 'S/*.CBL' 'C/*.CPY' -o L; s=$?; "
       "wait; exit $s",
       "L", "F", S_IFIFO},
      {"standard output into a pipe",
       "set -o pipefail; MBRGRID -q 'S/*.CBL' 'C/*.CPY' -o /dev/stdout | cat >got", "/dev/stdout",
       nullptr, 0},
      {"a process substitution",
       "MBRGRID -q 'S/*.CBL' 'C/*.CPY' -o >(cat >got); s=$?; sleep 0.2; exit $s", "/dev/fd/",
       nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Tree tree;
    write_small_tree(tree);
    RunResult run = run_script(tree, c.script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The console lines follow the matrix into a standard output named as a file.
    const std::string got = tree.read("got");
    // An empty title leaves the text starting with the comma before the date, and substr(1) drops
    // that comma. What remains can be searched for after any title.
    const std::string matrix_lines = small_matrix("").substr(1);
    // Only the start is compared, because bash picks the descriptor number in a name such as
    // /dev/fd/63.
    EXPECT_EQ(got.rfind(c.title, 0), 0u) << got;
    EXPECT_NE(got.find(matrix_lines), std::string::npos) << got;
    // The pipe cases have no node in the tree to look at. For the others, an output replaced by a
    // renamed file would show here as S_IFREG.
    if (c.node != nullptr) {
      EXPECT_EQ(type_of(tree.path(c.node)), c.type);
    }
    EXPECT_EQ(temporaries(tree, ""), std::vector<std::string>{});
  }
}

// A run that wrote a new file and renamed it over the output would turn the device into a regular
// file, so the type is looked at after a run that succeeds and after one that fails. Making device
// nodes usually takes privileges, and without them the test is skipped.
TEST(Unattended, ADeviceOfItsOwnStaysADevice) {
  if (!testing_own_binary()) GTEST_SKIP() << "device nodes are this platform's";
  Tree tree;
  write_small_tree(tree);
  // The memory driver's null and full devices, made in the tree.
  if (std::system(("mknod " + shell_quoted(tree.path("NULL")) + " c 1 3 && mknod " +
                   shell_quoted(tree.path("FULL")) + " c 1 7")
                      .c_str()) != 0) {
    GTEST_SKIP() << "no device nodes can be made here";
  }
  // The null device discards what it is given, so only the status and the node can be checked.
  RunResult run = tree.run({"-q", "S/*.CBL", "C/*.CPY", "-o", "NULL"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(type_of(tree.path("NULL")), S_IFCHR);

  // Every write to the full device fails with ENOSPC. The run must pass that reason on, end with 1
  // and leave no temporary file.
  run = tree.run({"-q", "S/*.CBL", "C/*.CPY", "-o", "FULL"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "mbrgrid: cannot write FULL: No space left on device\n");
  EXPECT_EQ(type_of(tree.path("FULL")), S_IFCHR);
  EXPECT_EQ(temporaries(tree, ""), std::vector<std::string>{});
}

TEST(Unattended, ADirectoryAsTheOutputIsNamedAsOne) {
  Tree tree;
  write_small_tree(tree);
  tree.make_directory("OUT");
  // The message repeats the output as it was typed, so the trailing slash must still be there in
  // the second case.
  for (const char* output : {"OUT", "OUT/"}) {
    RunResult run = tree.run({"-q", "S/*.CBL", "C/*.CPY", "-o", output});
    EXPECT_EQ(run.status, 1) << output;
    EXPECT_EQ(run.err, "mbrgrid: cannot write " + std::string(output) + ": Is a directory\n");
  }
  // Neither run may have put a matrix or a temporary file inside the directory.
  EXPECT_EQ(tree.list("OUT"), std::vector<std::string>{});
}

TEST(Unattended, AHugeJobCountStartsNoMoreThreadsThanFiles) {
  Tree tree;
  write_small_tree(tree);
  tree.write("S/Q.CBL", source({"DATA DIVISION.", "COPY M."}));
  tree.write("S/R.CBL", "");
  // Without -o the matrix goes to S/ under today's date with the suffix .MUG, and that path is
  // also its title. R.CBL is empty but still gets a row, with nothing in M's column.
  const std::string matrix = "S/" + today() + ".MUG," + today() +
                             ",004,001\r\n,M\r\nP       ,D\r\nQ       ,D\r\nR       ,\r\n";
  for (const char* jobs : {"4294967295", "100000", "20000", "2"}) {
    SCOPED_TRACE(jobs);
    RunResult run = tree.run({"-q", "--jobs", jobs, "S/*.CBL", "C/*.CPY"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(tree.read("S/" + today() + ".MUG"), matrix);
  }
}

TEST(Unattended, AnAnswerForAClosedStandardOutputIsNotWritten) {
  if (!testing_own_binary()) GTEST_SKIP() << "closes a POSIX descriptor";
  Tree tree;
  write_small_tree(tree);
  // These are answers that go to standard output. ">&-" closes that descriptor for the program
  // alone, so a write to it fails with EBADF, and the status must say that the answer was lost.
  for (const char* options : {"-o -", "--format pairs", "--format make", "--format html"}) {
    SCOPED_TRACE(options);
    RunResult run =
        run_script(tree, "MBRGRID -q 'S/*.CBL' 'C/*.CPY' " + std::string(options) + " >&-");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "mbrgrid: cannot write standard output: Bad file descriptor\n");
  }
  // A matrix file is written; only the console lines had nowhere to go.
  RunResult run = run_script(tree, "MBRGRID 'S/*.CBL' 'C/*.CPY' >&-");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(tree.read("S/" + today() + ".MUG"), small_matrix("S/" + today() + ".MUG"));
}

// The input is recognised by the file behind the name and not by the spelling alone, so a link to
// an input counts as that input. The message gives the output as typed but the input by its bare
// file name.
TEST(Unattended, AnOutputThatIsOneOfTheInputsIsNeverWritten) {
  const struct {
    const char* output;
    const char* link_to;  // the output is a link to this input
    const char* named;
  } cases[] = {
      {"S/Q.CBL", nullptr, "Q.CBL"},
      {"C/M.CPY", nullptr, "M.CPY"},
      {"LINK", "S/Q.CBL", "Q.CBL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    // The link case is left out, without skipping the others, when the binary is not this
    // platform's own.
    if (c.link_to != nullptr && !testing_own_binary()) continue;
    Tree tree;
    write_small_tree(tree);
    const std::string program = source({"DATA DIVISION.", "COPY M."});
    tree.write("S/Q.CBL", program);
    // A relative link is resolved from the folder it stands in. LINK is in the root of the tree,
    // so S/Q.CBL leads to the program.
    if (c.link_to != nullptr) fs::create_symlink(c.link_to, tree.path(c.output));
    RunResult run = tree.run({"-q", "S/*.CBL", "C/*.CPY", "-o", c.output});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "mbrgrid: the output " + std::string(c.output) + " is the input file " +
                           c.named + "; nothing was read or written\n");
    EXPECT_EQ(tree.read("S/Q.CBL"), program);
    EXPECT_EQ(tree.read("C/M.CPY"), "");
  }
  // A file this tool wrote is passed over and replaced, whatever its name.
  Tree tree;
  write_small_tree(tree);
  tree.write("S/OLD.CBL", "S/OLD.CBL,240305,002,001\r\n,M\r\nP       ,D\r\n");
  RunResult run = tree.run({"-q", "S/*.CBL", "C/*.CPY", "-o", "S/OLD.CBL"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(tree.read("S/OLD.CBL"), small_matrix("S/OLD.CBL"));
}

// The rules as a real make reads them: every target with its prerequisites.
TEST(Unattended, MakeReadsBackEveryPathItCanExpressAndNoOtherIsWritten) {
  if (!testing_own_binary())
    GTEST_SKIP() << "names with ':', tabs and line ends are this platform's";
  if (std::system("command -v make >/dev/null 2>&1") != 0) GTEST_SKIP() << "no make";
  Tree tree;
  const std::string program = source({"DATA DIVISION.", "COPY M."});
  // Most names hold a character that means something to make: ":" ends the targets, "%" makes a
  // pattern rule, "=" an assignment, a space parts two names, "#" starts a comment and "$" a
  // reference. P1 with two suffixes leads to one target, and Q.o would be its own target.
  for (const char* name : {"c:d.cbl", "50%.cbl", "a=b.cbl", "sp ace#$.cbl", "P1.cbl", "P1.cob",
                           "semi;colon.cbl", "tab\there.cbl", "new\nline.cbl", "Q.o"}) {
    tree.write(std::string("S/") + name, program);
  }
  tree.write("C/M.CPY", "");
  RunResult run = tree.run({"-q", "S/*", "C/*", "--format", "make", "-o", "deps.mk"});
  // Status 2 goes with an answer that was written but is not complete or not without remarks. In
  // the notes below, a tab or line end within a name is shown as "?", so that each note stays on
  // one line.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "mbrgrid: the make rule of S/new?line.cbl is left out: make cannot read the path "
            "S/new?line.cbl back\n"
            "mbrgrid: S/P1.cob and S/P1.cbl share the target S/P1.o; make joins their rules\n"
            "mbrgrid: the make rule of S/Q.o is left out: its target would be the program "
            "itself\n"
            "mbrgrid: the make rule of S/semi;colon.cbl is left out: make cannot read the path "
            "S/semi;colon.cbl back\n"
            "mbrgrid: the make rule of S/tab?here.cbl is left out: make cannot read the path "
            "S/tab?here.cbl back\n"
            // P1.cbl and P1.cob are two rows of one name.
            "mbrgrid: 1 program name is shared by several files: P1 (S/P1.cbl, S/P1.cob)\n");
  // make's own account of the rules it read.
  RunResult database = run_script(tree, "make -p -q -f deps.mk 2>&1; true");
  std::vector<std::string> rules;
  for (std::size_t at = 0; at < database.out.size();) {
    std::size_t end = database.out.find('\n', at);
    if (end == std::string::npos) end = database.out.size();
    const std::string line = database.out.substr(at, end - at);
    // The database also lists plain files and make's built-in rules. Only lines that start in S/
    // and have a ".o" target followed by prerequisites are kept.
    if (line.rfind("S/", 0) == 0 && line.find(".o: ") != std::string::npos) rules.push_back(line);
    at = end + 1;
  }
  // make prints its database in no order to rely on.
  std::sort(rules.begin(), rules.end());
  // The two rules for S/P1.o come back as one line with both lists of prerequisites in turn, so
  // C/M.CPY stands there twice.
  EXPECT_EQ(rules, (std::vector<std::string>{
                       "S/50%.o: S/50%.cbl C/M.CPY",
                       "S/P1.o: S/P1.cob C/M.CPY S/P1.cbl C/M.CPY",
                       "S/a=b.o: S/a=b.cbl C/M.CPY",
                       "S/c:d.o: S/c:d.cbl C/M.CPY",
                       "S/sp ace#$.o: S/sp ace#$.cbl C/M.CPY",
                   }))
      << database.out;
  EXPECT_EQ(database.out.find("missing separator"), std::string::npos);
}

// A tree deeper than the longest path the system takes in one piece: 300
// folders of 15 characters, some 4,800 characters below S.
TEST(Unattended, TheTreeWalkHasNoDepthLimit) {
  if (!testing_own_binary()) GTEST_SKIP() << "a POSIX tree beyond PATH_MAX";
  Tree tree;
  write_small_tree(tree);
  const std::string folder = "deep-folder-00/";
  // Each folder is made and opened relative to the one above it, since a single path longer than
  // PATH_MAX would be refused. The upper descriptor is closed once the next is open, so at most
  // two are held at a time.
  int at = ::open(tree.path("S").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(at, 0);
  std::string below;
  for (int level = 0; level < 300; ++level) {
    ASSERT_EQ(::mkdirat(at, "deep-folder-00", 0755), 0);
    const int next = ::openat(at, "deep-folder-00", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(at);
    ASSERT_GE(next, 0);
    at = next;
    below += folder;
  }
  const int file = ::openat(at, "DEEP.CBL", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ::close(at);
  ASSERT_GE(file, 0);
  const std::string program = source({"DATA DIVISION.", "COPY M."});
  ASSERT_EQ(::write(file, program.data(), program.size()), static_cast<ssize_t>(program.size()));
  ::close(file);
  // Each level adds 15 characters with its slash, so 300 levels make 4,500, above the 4,096 of
  // PATH_MAX on Linux. Where the limit is higher, the test stops here instead of passing without
  // meaning.
  ASSERT_GT(below.size(), static_cast<std::size_t>(PATH_MAX));

  RunResult run = tree.run({"-q", "S/**/*.CBL", "C/*.CPY", "-o", "OUT.MUG"});
  // rm walks relative to open folders too.
  std::system(("rm -rf " + shell_quoted(tree.path("S/deep-folder-00"))).c_str());
  EXPECT_EQ(run.status, 0) << run.err.substr(0, 300);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(tree.read("OUT.MUG"),
            "OUT.MUG," + today() + ",003,001\r\n,M\r\nDEEP    ,D\r\nP       ,D\r\n");
}

TEST(Unattended, AFolderThatCannotBeListedIsNamed) {
  const struct {
    const char* label;
    const char* pattern;
    // 0300 lets the owner enter the folder but not read its names, 0400 lets the owner read the
    // names but not reach what they stand for. Both must give the same note as no permission at
    // all.
    unsigned mode;  // of S/sub, or of S when the pattern has no "**"
    const char* locked;
    // 2 while S/P.CBL is still found and only a part is missing, 1 when no program is left to
    // read.
    int status;
    const char* note;
  } cases[] = {
      {"no read permission", "S/**/*.CBL", 0300, "S/sub", 2,
       "mbrgrid: cannot list S/sub/: Permission denied\n"},
      {"no search permission", "S/**/*.CBL", 0400, "S/sub", 2,
       "mbrgrid: cannot list S/sub/: Permission denied\n"},
      {"neither", "S/**/*.CBL", 0, "S/sub", 2, "mbrgrid: cannot list S/sub/: Permission denied\n"},
      {"without **", "S/*.CBL", 0, "S", 1,
       "mbrgrid: cannot list S/: Permission denied\n"
       "mbrgrid: no program file matches S/*.CBL\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Tree tree;
    write_small_tree(tree);
    tree.write("S/sub/Q.CBL", source({"DATA DIVISION.", "COPY M."}));
    RunResult run;
    if (!tree.run_unprivileged({"-q", c.pattern, "C/*.CPY", "-o", "OUT.MUG"}, &run,
                               {{c.locked, c.mode}})) {
      GTEST_SKIP() << "permissions bind no user here";
    }
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.note);
  }
}

TEST(Unattended, AFileThatDoesNotOpenIsNamedWithTheReason) {
  Tree tree;
  write_small_tree(tree);
  tree.write("S/Q.CBL", source({"DATA DIVISION.", "COPY M."}));
  RunResult run;
  // Nothing about this run is checked except that it could be made. The second run overwrites its
  // result.
  if (!tree.run_unprivileged({"-q", "S/*.CBL", "C/*.CPY", "-o", "OUT.MUG"}, &run, {})) {
    GTEST_SKIP() << "permissions bind no user here";
  }
  // Locked only now: run_unprivileged opens the tree's folders, not files.
  ASSERT_EQ(::chmod(tree.path("S/Q.CBL").c_str(), 0), 0);
  if (!tree.run_unprivileged({"-q", "S/*.CBL", "C/*.CPY", "-o", "OUT.MUG"}, &run, {})) {
    GTEST_SKIP() << "permissions bind no user here";
  }
  EXPECT_EQ(run.status, 2);
  // The console line has the bare file name and a code, the note on standard error the path and
  // the system's reason. The text is compared exactly, its spelling and padding included.
  EXPECT_EQ(run.out, " >>> Terget File(Q.CBL                            ) is not OPEN (37)-\n");
  EXPECT_EQ(run.err, "mbrgrid: cannot open S/Q.CBL: Permission denied\n");
}

TEST(Unattended, TooManyOpenFilesIsSaidAndTheFileTriedAgain) {
  if (!testing_own_binary()) GTEST_SKIP() << "a POSIX limit of descriptors";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
#endif
  // A limit of 6 allows the descriptors 0 to 5. Three of them are the standard streams, so the 64
  // workers asked for share what is left.
  Tree tree;
  tree.write("C/M.CPY", "");
  // Programs long enough that the workers hold their files open together.
  std::string program = source({"DATA DIVISION.", "COPY M."});
  for (int i = 0; i < 20000; ++i) program += line("MOVE A TO B.") + "\n";
  for (int i = 0; i < 30; ++i) tree.write("S/P" + std::to_string(100 + i) + ".CBL", program);
  // A few descriptors and many workers: what a worker could not open is
  // opened again on the main thread; what still fails says why.
  RunResult few =
      run_script(tree, "ulimit -n 6; MBRGRID -q --jobs 64 'S/*.CBL' 'C/*.CPY' -o OUT.MUG");
  // Which files fail depends on timing, so the failures are counted and not listed by name.
  std::size_t failed = 0;
  for (std::size_t at = few.out.find("is not OPEN (30)"); at != std::string::npos;
       at = few.out.find("is not OPEN (30)", at + 1)) {
    ++failed;
  }
  std::size_t told = 0;
  for (std::size_t at = few.err.find(": Too many open files\n"); at != std::string::npos;
       at = few.err.find(": Too many open files\n", at + 1)) {
    ++told;
  }
  // Each file the console calls not open must have its reason on standard error, and one such file
  // is enough for status 2.
  EXPECT_EQ(failed, told) << few.out << few.err;
  EXPECT_EQ(few.status, failed == 0 ? 0 : 2) << few.err;
  // Fewer than 5 of the 30 programs may stay unread. Without the second try on the main thread,
  // many more could.
  EXPECT_LT(failed, 5u) << few.out;
}

}  // namespace
}  // namespace mbrgrid::e2e
