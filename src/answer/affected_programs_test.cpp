/*
 * Checks which programs a set of changed paths leads to, and which notes the other paths get,
 * against small tables built from two strings. The fixture fills the tables, builds the answer on
 * them and gives each file an identity. Its helper turns a compact list of changes into inputs,
 * runs match_changes, affected_programs and answer_for_changes in that order, and renders the
 * result as one text to compare. The answer points at the tables, so a test that replaces them
 * must rebuild the answer before using it. The path functions are tested at the end without the
 * fixture.
 */
#include "answer/affected_programs.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "answer/answer.h"
#include "scan/name.h"
#include "scan/table_ops.h"
#include "support/answer_for_test.h"
#include "support/capturing_console.h"

namespace mbrgrid {
namespace {

// The run after the changes: programs in src/, copy members in three
// libraries searched in the order lib1, "my lib", lib3.
//   PAY copies ADDR and CUST; CUST copies ADDR: ADDR is B for PAY, I for BILL.
//   SHIP copies LOOPA, which copies LOOPB, which copies LOOPA again.
//   lib3/ADDR.cpy (ADDR now that "my lib"/ADDR.cpy is deleted) and
//   lib3/CUST.cpy, hidden by lib1/CUST.cpy.
//   DUE copies OLD, whose only file is deleted; NEWNAME is the new name of
//   a renamed member, OLDNAME its old one; lib1/NAMEX.cpy, added, wins over
//   lib3/NAMEX.cpy.
constexpr std::string_view kPrograms =
    "src/PAY.cbl: ADDR CUST; src/BILL.cbl: CUST; src/SHIP.cbl: LOOPA; src/DUE.cbl: OLD;"
    "src/RENAME.cbl: NEWNAME; src/KEPT.cbl: OLDNAME; src/MAIL.cbl: NAMEX; src/IDLE.cbl:";
// An entry without a colon copies nothing. The tables show the state after the changes, so the
// deleted "my lib"/ADDR.cpy, and OLD and OLDNAME, have no entry here.
constexpr std::string_view kCopies =
    "lib1/CUST.cpy: ADDR; lib1/LOOPA.cpy: LOOPB; lib1/NEWNAME.cpy; lib1/NAMEX.cpy;"
    "my lib/LOOPB.cpy: LOOPA; lib3/ADDR.cpy; lib3/CUST.cpy: ADDR; lib3/NAMEX.cpy;"
    "lib3/UNUSED.cpy";

void add_pass(Tables& tables, std::string_view pass, FileKind kind) {
  std::istringstream files{std::string(pass)};
  std::string file;
  while (std::getline(files, file, ';')) {
    const std::size_t colon = file.find(':');
    std::string path = file.substr(0, colon);
    // Drops the blank that may follow a ";". An entry must hold a path: for blanks alone
    // find_first_not_of gives npos, and substr throws.
    path = path.substr(path.find_first_not_of(' '));
    const std::string name = in_ascii_capitals(path.substr(path.rfind('/') + 1));
    // A failed ASSERT_TRUE leaves this function only; the caller goes on with the files added so
    // far.
    ASSERT_TRUE(TableBuilder(tables).add_file(name, path, kind));
    if (colon == std::string::npos) continue;
    std::istringstream members(file.substr(colon + 1));
    std::string member;
    std::uint32_t line = 0;
    while (members >> member) TableBuilder(tables).record_member(member, ++line);
    // File indexes start at 1, so file_count() is the index of the file just added. IDLE has a
    // colon but no members, its first_member stays 0, and there is no run to close.
    if (tables.files.at(tables.file_count()).first_member != 0)
      TableBuilder(tables).close_member_run();
  }
}

class AffectedProgramsTest : public testing::Test {
 protected:
  // Also called by the table of cases to start each one afresh. The kinds matter: build_answer
  // makes rows of kProgram files only, so the copy members never become rows.
  void SetUp() override {
    clear_tables(*tables, false);
    add_pass(*tables, kPrograms, FileKind::kProgram);
    add_pass(*tables, kCopies, FileKind::kCopyMember);
    answer = answer_for_test(*tables, console);
    // Each file's identity, and one for a file of no pattern.
    for (std::size_t i = 1; i <= tables->file_count(); ++i) ids.push_back(FileId{1, i});
  }

  // Stands in for the file system. The link gets the identity of src/BILL.cbl, and the JCL file
  // one that no table file has. The comparison is by exact spelling, so ./src//BILL.cbl has no
  // identity and must be matched by its path.
  std::optional<FileId> id_of(std::string_view path) const {
    if (path == "jcl/RUN.jcl") return FileId{2, 1};
    if (path == "link/BILL.cbl") path = "src/BILL.cbl";
    for (std::size_t i = 1; i <= tables->file_count(); ++i) {
      if (tables->files.at(i).path == path) return ids[i - 1];
    }
    // No identity, as for a file that is gone, such as lib1/OLD.cpy.
    return std::nullopt;
  }

  // The programs for `changes` ("side path" each, "|" between: c, a or d;
  // a path ending in "!" would be found by a program pattern, one in a
  // library by a copy pattern), as
  // "PROGRAM(MEMBER MARK via VIA)" or "PROGRAM(itself)", then " / " and the
  // notes.
  std::string affected(std::string_view changes) {
    // The changes are read twice, first for the paths and then for the sides. An empty text yields
    // no line and so no inputs, which is the case where nothing changed.
    std::vector<std::string> paths;
    std::vector<ChangeInput> inputs;
    std::istringstream lines{std::string(changes)};
    std::string line;
    while (std::getline(lines, line, '|')) paths.push_back(line.substr(2));
    std::istringstream again{std::string(changes)};
    for (std::string& path : paths) {
      std::getline(again, line, '|');
      ChangeInput input;
      input.side = line[0] == 'a'   ? ChangeSide::kAdded
                   : line[0] == 'd' ? ChangeSide::kDeleted
                                    : ChangeSide::kChanged;
      // The "!" comes off before the path is looked up or passed on: "src/GONE.cbl!" becomes
      // src/GONE.cbl with program_pattern set.
      if (path.back() == '!') {
        path.pop_back();
        input.program_pattern = true;
      }
      input.path = path;
      // The prefix takes lib1 and lib3 but not link/BILL.cbl. A path such as other/OLD.cpy fits no
      // copy pattern, so it leads nowhere although DUE copies OLD.
      input.copy_pattern = path.starts_with("lib") || path.starts_with("my lib");
      input.id = id_of(path);
      inputs.push_back(input);
    }
    // The matches name files by their index, so they must come from the same tables and member
    // files as the answer they are used with.
    const InputMatches matched = match_changes(*tables, answer.member_files, ids, inputs);
    const AffectedPrograms result = affected_programs(answer, matched);
    // The answer for the changes holds their rows and columns alone.
    const Answer restricted = answer_for_changes(answer, result);
    std::vector<std::uint32_t> rows;
    for (const AffectedProgram& program : result.programs) {
      rows.push_back(static_cast<std::uint32_t>(program.file_index));
    }
    EXPECT_EQ(restricted.rows, rows);
    // Equal only because the fixture asks for no particular members; with a member list the kept
    // columns are the intersection of both.
    EXPECT_EQ(restricted.columns.kept, result.columns);
    // Restricting shortens the kept list but renumbers nothing, so a column number means the same
    // member in both answers.
    EXPECT_EQ(restricted.columns.count, answer.columns.count);
    std::string text;
    for (const AffectedProgram& program : result.programs) {
      EXPECT_EQ(tables->files.at(program.file_index).path, program.path);
      if (!text.empty()) text += " ";
      text += program.path + "(";
      for (std::size_t i = 0; i < program.causes.size(); ++i) {
        const ChangeCause& cause = program.causes[i];
        if (i > 0) text += ", ";
        if (cause.member.empty()) {
          text += "itself";
        } else {
          text += cause.member + " " + cause.mark;
          if (!cause.via.empty()) text += " via " + cause.via;
        }
      }
      text += ")";
    }
    // The blank comes even without programs, so the expected text of a change that affects none
    // begins with a blank. The word "columns" is likewise there when no column follows.
    text += " /";
    for (const Diagnostic& note : result.notes) text += " " + note.text + ";";
    text += " columns";
    for (std::uint32_t column : result.columns)
      text += " " + std::string(answer.columns.name(*tables, column));
    return text;
  }

  // Held by pointer so that a test can swap in fresh tables.
  std::unique_ptr<Tables> tables = std::make_unique<Tables>();
  CapturingConsole console;
  Answer answer;
  // Shifted by one against the file table: ids[i - 1] belongs to file i.
  std::vector<std::optional<FileId>> ids;
};

// Programs are expected in row order, BILL before PAY although kPrograms names PAY first. The
// causes within a program follow the order of the changes instead: PAY, ADDR, CUST gives "itself,
// ADDR B via CUST, CUST D".
TEST_F(AffectedProgramsTest, EachKindOfChangeLeadsToItsPrograms) {
  const struct {
    std::string_view what, changes, expected;
  } cases[] = {
      {"a member copied directly", "c lib1/CUST.cpy",
       "src/BILL.cbl(CUST D) src/PAY.cbl(CUST D) / columns CUST"},
      {"a member copied directly and through another, and only through another", "c lib3/ADDR.cpy",
       "src/BILL.cbl(ADDR I via CUST) src/PAY.cbl(ADDR B via CUST) / columns ADDR"},
      {"a member on a cycle, in a library with a space in its name", "c my lib/LOOPB.cpy",
       "src/SHIP.cbl(LOOPB I via LOOPA) / columns LOOPB"},
      {"a member file hidden by an earlier library", "c lib3/CUST.cpy",
       " / lib3/CUST.cpy: hidden by lib1/CUST.cpy, the file of member CUST; nothing to rebuild;"
       " columns"},
      {"deleted, another library still provides it", "d my lib/ADDR.cpy",
       "src/BILL.cbl(ADDR I via CUST) src/PAY.cbl(ADDR B via CUST) / columns ADDR"},
      {"deleted, no library provides it", "d lib1/OLD.cpy", "src/DUE.cbl(OLD D) / columns OLD"},
      {"gone without a status", "c lib1/old.CPY", "src/DUE.cbl(OLD D) / columns OLD"},
      {"renamed: both names", "d lib1/OLDNAME.cpy|a lib1/NEWNAME.cpy",
       "src/KEPT.cbl(OLDNAME D) src/RENAME.cbl(NEWNAME D) / columns NEWNAME OLDNAME"},
      {"added, wins over a later library", "a lib1/NAMEX.cpy",
       "src/MAIL.cbl(NAMEX D) / columns NAMEX"},
      {"added, hidden by an earlier library", "a lib3/NAMEX.cpy",
       " / lib3/NAMEX.cpy: hidden by lib1/NAMEX.cpy, the file of member NAMEX; nothing to rebuild;"
       " columns"},
      {"a changed program", "c src/BILL.cbl", "src/BILL.cbl(itself) / columns"},
      {"a program by another of its paths", "c ./src//BILL.cbl|c src\\IDLE.cbl",
       "src/BILL.cbl(itself) src/IDLE.cbl(itself) / columns"},
      {"a program by a link to it", "c link/BILL.cbl", "src/BILL.cbl(itself) / columns"},
      {"a deleted program", "d src/GONE.cbl!",
       " / src/GONE.cbl: a deleted program; nothing to rebuild; columns"},
      {"deleted where no copy pattern looks: no member", "d other/OLD.cpy",
       " / 1 changed path leads to no program: other/OLD.cpy; columns"},
      {"several deleted programs: one note", "d src/GONE.cbl!|c src/BILL.cbl|d src/G2.cbl!",
       "src/BILL.cbl(itself) / 2 deleted programs; nothing to rebuild: src/GONE.cbl, "
       "src/G2.cbl; columns"},
      {"several hidden files: one note", "c lib3/CUST.cpy|a lib3/NAMEX.cpy",
       " / 2 changed files are hidden by an earlier file of their name; nothing to rebuild: "
       "lib3/CUST.cpy (by lib1/CUST.cpy), lib3/NAMEX.cpy (by lib1/NAMEX.cpy); columns"},
      {"an added program not there is no deleted one", "a src/NEW.cbl!",
       " / 1 changed path leads to no program: src/NEW.cbl; columns"},
      {"a JCL file, and a member no program uses", "c jcl/RUN.jcl|c lib3/UNUSED.cpy",
       " / 2 changed paths lead to no program: jcl/RUN.jcl, lib3/UNUSED.cpy; columns"},
      {"the first few others named", "c a|c b|c c|c d",
       " / 4 changed paths lead to no program: a, b, c, ...; columns"},
      {"several causes of one program, in the order given",
       "c src/PAY.cbl|c lib3/ADDR.cpy|c lib1/CUST.cpy",
       "src/BILL.cbl(ADDR I via CUST, CUST D) src/PAY.cbl(itself, ADDR B via CUST, CUST D) /"
       " columns ADDR CUST"},
      {"nothing changed", "", " / columns"},
  };
  for (const auto& c : cases) {
    SetUp();
    EXPECT_EQ(affected(c.changes), c.expected) << c.what;
    // SetUp appends to ids, so they are emptied for the next case. The answer still points at the
    // released tables until SetUp rebuilds it.
    tables = std::make_unique<Tables>();
    ids.clear();
  }
}

TEST_F(AffectedProgramsTest, TheColumnsKeptAreTheChangedOnesThatMemberKeeps) {
  // Only ADDR and LOOPB are kept; CUST and ADDR changed.
  AnswerRequest request;
  // The lower-case name is expected to find the column ADDR.
  request.members = {"addr", "LOOPB"};
  tables = std::make_unique<Tables>();
  clear_tables(*tables, false);
  add_pass(*tables, kPrograms, FileKind::kProgram);
  add_pass(*tables, kCopies, FileKind::kCopyMember);
  answer = answer_for_test(*tables, console, request);
  std::vector<ChangeInput> inputs(2);
  inputs[0].path = "lib1/CUST.cpy";
  inputs[1].path = "lib3/ADDR.cpy";
  // Neither the tables' files nor the inputs have identities here, so the paths alone must lead to
  // the files.
  std::vector<std::optional<FileId>> no_ids;
  const AffectedPrograms result =
      affected_programs(answer, match_changes(*tables, answer.member_files, no_ids, inputs));
  const Answer restricted = answer_for_changes(answer, result);
  std::string kept;
  for (std::uint32_t column : restricted.columns.kept) {
    kept += std::string(answer.columns.name(*tables, column)) + " ";
  }
  // The kept ADDR and LOOPB and the changed ADDR and CUST have only ADDR in common; the blank
  // after it comes from the loop.
  EXPECT_EQ(kept, "ADDR ");
  EXPECT_EQ(restricted.rows.size(), 2u);  // BILL and PAY, by CUST and by ADDR
}

TEST_F(AffectedProgramsTest, TheNotesCarryWhatTheyAreAbout) {
  std::vector<ChangeInput> inputs(4);
  inputs[0].path = "lib3/CUST.cpy";
  inputs[1].path = "src/GONE.cbl";
  inputs[1].side = ChangeSide::kDeleted;
  inputs[1].program_pattern = true;
  inputs[2].path = "jcl/RUN.jcl";
  // The identities of the tables' files begin with 1, so one beginning with 2 is a file that
  // exists but is in no table.
  inputs[2].id = FileId{2, 1};
  inputs[3].path = "README";
  inputs[3].id = FileId{2, 2};
  const AffectedPrograms result =
      affected_programs(answer, match_changes(*tables, answer.member_files, ids, inputs));
  // Four changes give three notes: the last two paths share the one that is added at the end.
  ASSERT_EQ(result.notes.size(), 3u);
  EXPECT_EQ(result.notes[0].kind, NoteKind::kChangedFileHidden);
  EXPECT_EQ(result.notes[0].file, "lib3/CUST.cpy");
  // A single hidden file's note carries the member and the winning file; for several it carries
  // the hidden paths.
  EXPECT_EQ(result.notes[0].names, (std::vector<std::string>{"CUST", "lib1/CUST.cpy"}));
  EXPECT_EQ(result.notes[1].kind, NoteKind::kChangedProgramDeleted);
  EXPECT_EQ(result.notes[1].file, "src/GONE.cbl");
  EXPECT_EQ(result.notes[2].kind, NoteKind::kChangesLeadNowhere);
  EXPECT_EQ(result.notes[2].names, (std::vector<std::string>{"jcl/RUN.jcl", "README"}));
  // None of these notes may make a run count as less than complete.
  for (const Diagnostic& note : result.notes) {
    EXPECT_EQ(implied_status(note.kind), RunStatus::kComplete) << note.text;
  }
}

TEST_F(AffectedProgramsTest, ANoteOfManyPathsNamesThoseItShows) {
  // A list of millions of paths keeps no copy of each in its notes.
  constexpr std::string_view kPaths[] = {"gone/A.cbl", "gone/B.cbl", "gone/C.cbl",
                                         "gone/D.cbl", "a.txt",      "b.txt",
                                         "c.txt",      "d.txt",      "e.txt"};
  std::vector<ChangeInput> inputs(std::size(kPaths));
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    inputs[i].path = kPaths[i];
    // The first four: deleted programs.
    if (i < 4) inputs[i].side = ChangeSide::kDeleted;
    // The side and the pattern together make a deleted program; the other five paths have neither
    // and simply lead nowhere.
    inputs[i].program_pattern = i < 4;
  }
  const AffectedPrograms result =
      affected_programs(answer, match_changes(*tables, answer.member_files, ids, inputs));
  ASSERT_EQ(result.notes.size(), 2u);
  // The count covers all four paths, while the names stop at kNamedUnaffected, 3, and an ellipsis
  // stands for the rest. Each note counts its own paths.
  EXPECT_EQ(result.notes[0].text,
            "4 deleted programs; nothing to rebuild: gone/A.cbl, gone/B.cbl, gone/C.cbl, ...");
  EXPECT_EQ(result.notes[0].names,
            (std::vector<std::string>{"gone/A.cbl", "gone/B.cbl", "gone/C.cbl"}));
  EXPECT_EQ(result.notes[1].text, "5 changed paths lead to no program: a.txt, b.txt, c.txt, ...");
  EXPECT_EQ(result.notes[1].names, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

// A normal path loses "." and empty segments and has its backslashes turned, but keeps ".." and a
// leading slash. A base name is the last segment in capitals up to its first dot or blank, cut to
// eight characters: LONGERNAME gives LONGERNA, and .cpy gives an empty name.
TEST(ChangePathsTest, NormalPathsAndBaseNames) {
  const struct {
    std::string_view path, normal, base;
  } cases[] = {
      {"cpy/ADDR.cpy", "cpy/ADDR.cpy", "ADDR"},
      {"./cpy//sub/./addr.cpy", "cpy/sub/addr.cpy", "ADDR"},
      {"cpy\\sub\\Addr.Cpy.bak", "cpy/sub/Addr.Cpy.bak", "ADDR"},
      {"/abs/../x/A", "/abs/../x/A", "A"},
      {"my lib/NAME X.cpy", "my lib/NAME X.cpy", "NAME"},
      {"cpy/LONGERNAME.cpy", "cpy/LONGERNAME.cpy", "LONGERNA"},
      {"cpy/.cpy", "cpy/.cpy", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normal_path(c.path), c.normal) << c.path;
    EXPECT_EQ(base_name_of(c.path, false), c.base) << c.path;
  }
  // With true as second argument the ten letters stay whole.
  EXPECT_EQ(base_name_of("cpy/LONGERNAME.cpy", true), "LONGERNAME");
}

}  // namespace
}  // namespace mbrgrid
