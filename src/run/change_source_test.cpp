/*
 * Runs gather_changes against a file system held in memory and checks the gathered paths, the
 * notes and the error texts. The tests cover the order of the sources, the limit on notes told one
 * by one, and the inputs that end the gathering with false. Each gathering starts from its own
 * GatheredChanges, since the function appends to it.
 */
#include "run/change_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

// Each path in brackets, with "+" after an added one, "-" after a deleted one and nothing after a
// changed one.
std::string paths_of(const GatheredChanges& changes) {
  std::string text;
  for (const ChangedPath& path : changes.paths) {
    text += "[";
    text += path.path;
    // The std::string around the choice is needed: it yields a plain character pointer, to which
    // "]" could not be added.
    text += std::string(path.side == ChangeSide::kAdded     ? "+"
                        : path.side == ChangeSide::kDeleted ? "-"
                                                            : "") +
            "]";
  }
  return text;
}

TEST(GatherChangesTest, PathsThenTheListsInOrder) {
  MemoryFileSystem files;
  files.add_file("changes.txt", "A\tcpy/NEW.cpy\r\nR100\tonly\n");
  files.set_standard_input("D\tcpy/OLD.cpy\nsrc/P.cbl\n");
  // Named vectors and not temporaries: gather_changes gets spans over them, and the --changed
  // paths in the result stay views into these strings.
  const std::vector<std::string> paths = {"M\tliteral path", "x y"};
  const std::vector<std::string> lists = {"changes.txt", "-"};
  GatheredChanges changes;
  std::string error;
  ASSERT_TRUE(gather_changes({paths, lists}, files, &changes, &error)) << error;
  // A --changed path is a path, never a name-status line.
  EXPECT_EQ(paths_of(changes), "[M\tliteral path][x y][cpy/NEW.cpy+][cpy/OLD.cpy-][src/P.cbl]");
  ASSERT_EQ(changes.notes.size(), 1u);
  const Diagnostic& note = changes.notes[0];
  EXPECT_EQ(note.kind, NoteKind::kChangeLineWithoutPath);
  EXPECT_EQ(note.text,
            "--changed-from changes.txt, line 2: a change without its paths, passed over");
  EXPECT_EQ(note.file, "changes.txt");
  EXPECT_EQ(note.line, 2u);
}

TEST(GatherChangesTest, LinesThatAreNotChangesAreToldTheFirstTenOneByOne) {
  MemoryFileSystem files;
  // One real change at the top keeps the list valid: with the cut lines alone gather_changes would
  // return false and make no notes.
  std::string list = "M\tsrc/P.cbl\n";
  for (int i = 0; i < 12; ++i) list += "R100\tcut\n";
  files.add_file("cut.txt", list);
  const std::vector<std::string> lists = {"cut.txt"};
  GatheredChanges changes;
  std::string error;
  ASSERT_TRUE(gather_changes({{}, lists}, files, &changes, &error)) << error;
  EXPECT_EQ(paths_of(changes), "[src/P.cbl]");
  ASSERT_EQ(changes.notes.size(), 11u);
  EXPECT_EQ(changes.notes[9].line, 11u);
  EXPECT_EQ(changes.notes[10].text,
            "--changed-from cut.txt: 2 more lines that are not changes, passed over");
  // The closing note has to imply the same status as the single ones, so that a long list of
  // faults weighs no less than a short one.
  for (const Diagnostic& note : changes.notes) {
    EXPECT_EQ(implied_status(note.kind), RunStatus::kIncomplete) << note.text;
  }
}

TEST(GatherChangesTest, AListThatCannotBeReadIsAnError) {
  const struct {
    std::string_view what, list, error;
  } cases[] = {
      {"a missing file", "gone.txt", "--changed-from gone.txt: cannot read it: no such file"},
      {"a file that does not open", "locked.txt",
       "--changed-from locked.txt: cannot read it: permission denied"},
      {"a failing read", "broken.txt", "--changed-from broken.txt: cannot read it: "},
      {"standard input failing", "-", "--changed-from standard input: cannot read it: "},
      {"a binary file", "binary.bin",
       "--changed-from binary.bin: not a list of changed files: line 2 holds a NUL byte"},
      {"no line a change", "cut.txt",
       "--changed-from cut.txt: no line of it is a change (line 2: a change without its paths)"},
      {"control bytes alone", "escapes.txt",
       "--changed-from escapes.txt: no line of it is a change (line 1: not a change: it holds "
       "control bytes)"},
  };
  for (const auto& c : cases) {
    // Every case sets up all the files afresh and names just one as its list, so the cases do not
    // depend on each other.
    MemoryFileSystem files;
    files.add_file("locked.txt", "a\n");
    files.fail_open("locked.txt", OpenResult::kPermissionDenied);
    files.add_file("broken.txt", "a\nb\n");
    files.fail_read("broken.txt", 1);
    files.set_standard_input("a\n", true);
    // The literal is split after \x7f because E is a hex digit and would be read into the escape.
    // The length 8 is given since the bytes end in NULs, at which a plain C string would stop.
    files.add_file("binary.bin", std::string("\x7f"
                                             "ELF\n\x02\0\0",
                                             8));
    files.add_file("cut.txt", "\nR100\tcpy/OLD.cpy\nM\t\n");
    files.add_file("escapes.txt", "\x1b[2J\x1b[H\n");
    const std::vector<std::string> lists = {std::string(c.list)};
    GatheredChanges changes;
    std::string error;
    EXPECT_FALSE(gather_changes({{}, lists}, files, &changes, &error)) << c.what;
    // Only the beginning is compared: two of the cases leave open the reason that follows "cannot
    // read it: ".
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.what;
  }
}

}  // namespace
}  // namespace mbrgrid
