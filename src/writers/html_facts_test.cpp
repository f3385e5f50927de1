/*
 * Checks the facts of the page against whole expected strings, so that a missing, extra or
 * misplaced item fails as surely as a wrong one. Two tests feed page_notes with notes, some
 * written by hand and some made by the functions that produce them for an answer, for library
 * misses and for name clashes. The last test covers the options and the passes, which need no
 * answer at all.
 */
#include "writers/html_facts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "answer/library_misses.h"
#include "answer/name_clashes.h"
#include "answer/usage_notes.h"
#include "support/answer_for_test.h"
#include "support/capturing_console.h"

namespace mbrgrid {
namespace {

// Flattens the notes to one line each, the items after " | ", so a note without a list shows as
// its bare text and one comparison covers text, items and order.
std::string described(const std::vector<HtmlNote>& notes) {
  std::string text;
  for (const HtmlNote& note : notes) {
    text += note.text;
    for (const std::string& item : note.items) text += " | " + item;
    text += "\n";
  }
  return text;
}

// Covers both sources of a list: the places of uncounted statements and the names a note carries
// itself. Each source also has a note whose list stays off the page because its line already shows
// everything, as with the single file Z.CPY.
TEST(PageFacts, NotesGetTheWholeListsTheirLinesCut) {
  // Eleven members without a file; a copy-member file no program uses.
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  const Answer answer =
      prepare_answer_for_test(*tables, console, "P.CBL: A B C D E F G H I J K", "Z.CPY:");
  // The SQL statement stands between the two of the other kind, so the expected lists prove both
  // the choice by kind and the kept order. Two places are more than the first note's line shows
  // and become items; the one SQL place is not.
  const std::vector<UncountedStatement> uncounted = {{Uncounted::kNotInCapitals, "x", "P.CBL", 3},
                                                     {Uncounted::kSqlInclude, "SQLCA", "P.CBL", 4},
                                                     {Uncounted::kNotInCapitals, "y", "Q.CBL", 9}};
  std::vector<Diagnostic> said = {
      {NoteKind::kUncountedOtherCase,
       "2 COPY statements in other letter case were not counted (the first in P.CBL, line 3); "
       "--any-case counts them"},
      {NoteKind::kUncountedSqlInclude,
       "1 EXEC SQL INCLUDE statement was not counted (in P.CBL, line 4); --sql-include counts "
       "it"},
      {NoteKind::kRecursiveCopy, "recursive COPY: A -> A"},
      // A line of the run's own shown after the start of a file's line.
      {NoteKind::kMemberTableFull, ">>>>> Internal Table Overflow"}};
  // The expected text joins this start and the note's own text with nothing between them.
  said.back().line_before = ">> P.CBL   is processing.";
  const std::vector<Diagnostic> usage = usage_notes(answer);
  // Taken from the answer itself, so the item lists are checked against the names that usage_notes
  // really stores: its line shows ten of the eleven members and "1 more", the items all of A to K.
  said.insert(said.end(), usage.begin(), usage.end());
  EXPECT_EQ(described(page_notes(said, uncounted)),
            said[0].text + " | P.CBL, line 3: x | Q.CBL, line 9: y\n" + said[1].text + "\n" +
                said[2].text + "\n" +
                ">> P.CBL   is processing.>>>>> Internal Table Overflow\n"
                "11 members are copied but not among the copy-member files read: A, B, C, D, E, "
                "F, G, H, I, J and 1 more | A | B | C | D | E | F | G | H | I | J | K\n"
                "1 copy-member file is used by no program: Z.CPY\n");
}

TEST(PageFacts, TheLibraryMissesAndTheNameClashesGetTheirWholeLists) {
  NameClashes clashes;
  // Six hidden files are one more than the line shows, so l6/A.CPY appears among the items alone.
  // The single library miss and the single shared name fit their lines and get no items.
  for (int i = 1; i <= 6; ++i) {
    clashes.hidden_files.push_back({"l" + std::to_string(i) + "/A.CPY", "A.CPY"});
  }
  clashes.shared_names.push_back({"P", {"a/P.CBL", "b/P.CBL"}});
  std::vector<Diagnostic> said = library_miss_notes({{"A", "L9", false, "P.CBL", 1}});
  for (Diagnostic& note : name_clash_notes(clashes)) said.push_back(std::move(note));
  EXPECT_EQ(described(page_notes(said, {})),
            "1 member was not in the library named and was looked for as an unqualified COPY "
            "looks: A OF L9 (no --library L9; first in P.CBL, line 1)\n"
            "6 copy-member files are hidden by an earlier file of the same name: l1/A.CPY (by "
            "A.CPY), l2/A.CPY (by A.CPY), l3/A.CPY (by A.CPY), l4/A.CPY (by A.CPY), l5/A.CPY (by "
            "A.CPY) and 1 more | l1/A.CPY (by A.CPY) | l2/A.CPY (by A.CPY) | l3/A.CPY (by A.CPY) "
            "| l4/A.CPY (by A.CPY) | l5/A.CPY (by A.CPY) | l6/A.CPY (by A.CPY)\n"
            "1 program name is shared by several files: P (a/P.CBL, b/P.CBL)\n");
}

// The order of the text is fixed by page_options, not by the order of setting: the source format
// is set last here, yet comes before the members. Options left at their defaults give an empty
// string.
TEST(PageFacts, TheOptionsAndPassesAsGiven) {
  RunOptions options;
  EXPECT_EQ(page_options(options), "");
  options.any_case = options.no_limits = options.quiet = true;
  options.members = {"ZIP", "A B"};
  options.jobs_given = 3;
  options.source_format_given = "free";
  EXPECT_EQ(page_options(options),
            "--any-case --no-limits --source-format free --member ZIP --member A B --jobs 3 "
            "--quiet");
  // Set after everything else, yet expected between --member and --jobs.
  options.system_members = {"DFH*"};
  EXPECT_EQ(page_options(options),
            "--any-case --no-limits --source-format free --member ZIP --member A B --system DFH* "
            "--jobs 3 --quiet");
  // The first program pass and the first copy-member pass have the flag false and must not appear.
  // The others keep their order, the one with 0 included, and the library name in the last entry
  // turns --copy into --library LIB2.
  const std::vector<PassSummary> passes = {{"src/*.cbl", FileKind::kProgram, false, 2, ""},
                                           {"old/*.cbl", FileKind::kProgram, true, 1, ""},
                                           {"new/*.cbl", FileKind::kProgram, true, 0, ""},
                                           {"cpy/*.cpy", FileKind::kCopyMember, false, 3, ""},
                                           {"lib/*.cpy", FileKind::kCopyMember, true, 1, ""},
                                           {"l2/*.cpy", FileKind::kCopyMember, true, 1, "LIB2"}};
  std::string shown;
  for (const HtmlPass& pass : page_passes(passes)) {
    shown += std::string(pass.option) + " " + std::string(pass.pattern) + ";";
  }
  EXPECT_EQ(shown,
            "--programs old/*.cbl;--programs new/*.cbl;--copy lib/*.cpy;--library LIB2 l2/*.cpy;");
}

}  // namespace
}  // namespace mbrgrid
