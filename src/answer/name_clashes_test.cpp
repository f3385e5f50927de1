/*
 * Checks the search for clashes and the wording of the notes separately. The first test builds
 * tables from lists of paths, resolves the member files and compares the clashes in a short text
 * form. The second fills a NameClashes by hand, so it needs no tables and can set the number of
 * items freely.
 */
#include "answer/name_clashes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scan/member_files.h"
#include "scan/table_ops.h"

namespace mbrgrid {
namespace {

// The kind is given apart from the extension, so a case can make a copy member of X.CBL.
struct TableFile {
  std::string_view path;  // the file name is what follows the last "/"
  FileKind kind;
};

constexpr FileKind kP = FileKind::kProgram;
constexpr FileKind kC = FileKind::kCopyMember;

// Files are added in the order listed, which becomes the scan order that decides which file of a
// name wins. Unless `whole_names` is set, names are cut to 8 characters.
std::unique_ptr<Tables> tables_of(const std::vector<TableFile>& files, bool whole_names = false) {
  auto tables = std::make_unique<Tables>();
  clear_tables(*tables, whole_names);
  for (const TableFile& file : files) {
    const std::size_t slash = file.path.rfind('/');
    // A path without a slash is itself the file name.
    const std::string_view name =
        slash == std::string_view::npos ? file.path : file.path.substr(slash + 1);
    EXPECT_TRUE(TableBuilder(*tables).add_file(name, file.path, file.kind));
  }
  return tables;
}

// The lists in a short form: "hidden by winner" and "NAME: path path".
std::vector<std::string> described(const NameClashes& clashes) {
  // Hidden files come first and shared names after them, so the expected lists in the cases have
  // to keep that order.
  std::vector<std::string> lines;
  for (const HiddenFile& file : clashes.hidden_files)
    lines.push_back(file.path + " by " + file.winner);
  for (const SharedProgramName& shared : clashes.shared_names) {
    std::string line = shared.name + ":";
    for (const std::string& path : shared.paths) line += " " + path;
    lines.push_back(line);
  }
  return lines;
}

// SAM1.CBL and SAM1.CPY do not clash, because programs and copy members are compared only among
// their own kind. CUSTOMER1 and CUSTOMER2 both become CUSTOMER when cut, so the second file is
// hidden by the first; kept whole, they differ and nothing is reported.
TEST(NameClashesTest, TellsTheHiddenFilesAndTheProgramsOfOneName) {
  const struct {
    const char* what;
    std::vector<TableFile> files;
    bool whole_names;
    std::vector<std::string> clashes;
  } cases[] = {
      {"no two files of a kind share a name",
       {{"p/SAM1.CBL", kP}, {"c/SAM1.CPY", kC}, {"c/ALTLB.CPY", kC}},
       false,
       {}},
      {"a member in three libraries: the first found wins over both others",
       {{"p/P.CBL", kP},
        {"lib1/ALTLB.CPY", kC},
        {"lib2/ALTLB.CPY", kC},
        {"lib2/OTHER.CPY", kC},
        {"lib3/ALTLB.CPY", kC}},
       false,
       {"lib2/ALTLB.CPY by lib1/ALTLB.CPY", "lib3/ALTLB.CPY by lib1/ALTLB.CPY"}},
      {"hidden files in scan order, whatever their names",
       {{"a/ZED.CPY", kC}, {"a/ABC.CPY", kC}, {"b/ZED.CPY", kC}, {"b/ABC.CPY", kC}},
       false,
       {"b/ZED.CPY by a/ZED.CPY", "b/ABC.CPY by a/ABC.CPY"}},
      {"one name by its extension alone",
       {{"c/X.CPY", kC}, {"c/X.CBL", kC}},
       false,
       {"c/X.CBL by c/X.CPY"}},
      {"two programs of one name, and three of another, in name order",
       {{"b/SAM2.CBL", kP},
        {"a/SAM1.CBL", kP},
        {"b/SAM1.CBL", kP},
        {"c/SAM2.CBL", kP},
        {"d/SAM2.COB", kP}},
       false,
       {"SAM1: a/SAM1.CBL b/SAM1.CBL", "SAM2: b/SAM2.CBL c/SAM2.CBL d/SAM2.COB"}},
      {"names cut to 8 are one name; kept whole they are two",
       {{"a/CUSTOMER1.CPY", kC}, {"a/CUSTOMER2.CPY", kC}},
       false,
       {"a/CUSTOMER2.CPY by a/CUSTOMER1.CPY"}},
      {"names kept whole", {{"a/CUSTOMER1.CPY", kC}, {"a/CUSTOMER2.CPY", kC}}, true, {}},
  };
  for (const auto& c : cases) {
    const auto tables = tables_of(c.files, c.whole_names);
    // The member files are resolved from the same tables, as the indexes in them must refer to the
    // files that find_name_clashes looks up.
    EXPECT_EQ(described(find_name_clashes(*tables, resolve_member_files(*tables))), c.clashes)
        << c.what;
  }
}

TEST(NameClashesTest, TheNotesShowTheFirstFiveAndHowManyMore) {
  NameClashes clashes;
  // Two empty lists give no notes at all, not notes that count 0.
  EXPECT_TRUE(name_clash_notes(clashes).empty());
  clashes.hidden_files.push_back({"lib2/ALTLB.CPY", "lib1/ALTLB.CPY"});
  clashes.shared_names.push_back({"SAM1", {"a/SAM1.CBL", "b/SAM1.CBL"}});
  auto texts = [](const std::vector<Diagnostic>& notes) {
    std::vector<std::string> lines;
    for (const Diagnostic& note : notes) lines.push_back(note.text);
    return lines;
  };
  EXPECT_EQ(texts(name_clash_notes(clashes)),
            (std::vector<std::string>{
                "1 copy-member file is hidden by an earlier file of the same name: "
                "lib2/ALTLB.CPY (by lib1/ALTLB.CPY)",
                "1 program name is shared by several files: SAM1 (a/SAM1.CBL, b/SAM1.CBL)"}));
  // Six more files make seven with the one above: the line shows five and ends in "and 2 more".
  for (int i = 2; i <= 7; ++i) {
    clashes.hidden_files.push_back({"l" + std::to_string(i) + "/M.CPY", "l1/M.CPY"});
  }
  const std::vector<Diagnostic> notes = name_clash_notes(clashes);
  EXPECT_EQ(notes[0].kind, NoteKind::kHiddenCopyFiles);
  EXPECT_EQ(notes[0].text,
            "7 copy-member files are hidden by an earlier file of the same name: "
            "lib2/ALTLB.CPY (by lib1/ALTLB.CPY), l2/M.CPY (by l1/M.CPY), l3/M.CPY (by l1/M.CPY), "
            "l4/M.CPY (by l1/M.CPY), l5/M.CPY (by l1/M.CPY) and 2 more");
  // The note names every file.
  EXPECT_EQ(notes[0].names.size(), 7u);
  // The seventh file is one of the two that the line leaves out, so finding it here shows that the
  // names are not cut along with the text.
  EXPECT_EQ(notes[0].names[6], "l7/M.CPY (by l1/M.CPY)");
  EXPECT_EQ(notes[1].kind, NoteKind::kSharedProgramNames);
}

}  // namespace
}  // namespace mbrgrid
