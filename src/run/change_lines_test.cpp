/*
 * Feeds texts to read_change_lines and compares the outcome as one string per case. A helper
 * flattens the paths, their sides, the passed-over line numbers and the NUL line into that string,
 * so a single comparison catches a wrong path, a wrong side and an unexpected extra entry alike.
 * One test runs a table of texts, each on fresh results; the other reads two texts into the same
 * results.
 */
#include "run/change_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace mbrgrid {
namespace {

// The changes read, each "side:path" (c changed, a added, d deleted) in
// brackets, then the bad lines.
std::string summary(const ChangeLines& lines) {
  std::string text;
  for (const ChangedPath& path : lines.paths) {
    const char side = path.side == ChangeSide::kAdded     ? 'a'
                      : path.side == ChangeSide::kDeleted ? 'd'
                                                          : 'c';
    text += "[";
    text += side;
    text += ":";
    text += path.path;
    text += "]";
  }
  for (const PassedOverLine& line : lines.passed_over) {
    // Each entry starts with a space even when no path came before it, so the text for a list with
    // a NUL byte is " NUL 3", space included.
    text += line.fault == LineFault::kNoPaths ? " bad " : " control ";
    text += std::to_string(line.number);
  }
  if (lines.nul_line != 0) text += " NUL " + std::to_string(lines.nul_line);
  return text;
}

TEST(ChangeLinesTest, ReadsPathsAndNameStatusLines) {
  const struct {
    std::string_view what, text, expected;
  } cases[] = {
      {"plain paths, one a line", "cpy/A.cpy\nsrc/P.cbl\n", "[c:cpy/A.cpy][c:src/P.cbl]"},
      {"the last line without its end", "cpy/A.cpy", "[c:cpy/A.cpy]"},
      {"CR LF line ends", "M\tcpy/A.cpy\r\nsrc/P.cbl\r\n", "[c:cpy/A.cpy][c:src/P.cbl]"},
      {"blank lines passed over", "\n  \n\t\ncpy/A.cpy\n\r\n\n", "[c:cpy/A.cpy]"},
      {"spaces kept, inside and around", "my lib/A B.cpy \n", "[c:my lib/A B.cpy ]"},
      {"backslashes kept for the matching", "cpy\\A.cpy", "[c:cpy\\A.cpy]"},
      {"each status", "M\ta\nA\tb\nD\tc\nT\td\nU\te\nX\tf", "[c:a][a:b][d:c][c:d][c:e][c:f]"},
      {"a rename: old deleted, new added", "R100\tcpy/OLD.cpy\tcpy/NEW.cpy",
       "[d:cpy/OLD.cpy][a:cpy/NEW.cpy]"},
      {"a rename with a low score", "R067\tlib one/A.cpy\tlib two/A.cpy",
       "[d:lib one/A.cpy][a:lib two/A.cpy]"},
      {"a copy: only the new path", "C075\tcpy/A.cpy\tcpy/B.cpy", "[a:cpy/B.cpy]"},
      {"a status path with a tab in it is kept whole", "M\ta\tb", "[c:a\tb]"},
      {"git's quoting undone", "M\t\"cpy/caf\\303\\251 \\\"x\\\".cpy\"\nD\t\"a\\\\b\\tc\"",
       "[c:cpy/caf\xc3\xa9 \"x\".cpy][d:a\\b\tc]"},
      {"quoted paths unquoted in their place, line after line",
       "R100\t\"a\\303\\251\"\t\"b\\tc\"\nM\t\"d\\\\e\"\nplain\n\"\\141\"",
       "[d:a\xc3\xa9][a:b\tc][c:d\\e][c:plain][c:a]"},
      {"a quoted plain line", "\"cpy/\\303\\251.cpy\"", "[c:cpy/\xc3\xa9.cpy]"},
      {"quotes that are no quoting", "\"a\"b\"\n\"c\\q\"\n\"d\\12\"",
       "[c:\"a\"b\"][c:\"c\\q\"][c:\"d\\12\"]"},
      {"not a status: the whole line is a path", "Makefile\tx\nMM\ty\nR1x\ta\tb\nm\tz",
       "[c:Makefile\tx][c:MM\ty][c:R1x\ta\tb][c:m\tz]"},
      {"a status without its paths", "M\t\nR100\tonly\nC50\ta\t\nA\tok\nR\t\tb",
       "[a:ok] bad 1 bad 2 bad 3 bad 5"},
      // Lines that are no change: passed over and told, the rest read.
      {"a rename cut off by the end of the text", "M\ta\nR100\tcpy/OLD.cpy", "[c:a] bad 2"},
      {"control bytes in a line", "A\tok\n\x1b[2J\nM\tx\x01y\n\x7f\nB\rC",
       "[a:ok] control 2 control 3 control 4 control 5"},
      // A NUL: no list at all, nothing of it read.
      {"a NUL byte anywhere", std::string_view("M\ta\nb\n\x89PNG\0\0\nc\n", 16), " NUL 3"},
  };
  for (const auto& c : cases) {
    // The reader appends to what it is given, so each case needs an empty ChangeLines.
    ChangeLines lines;
    // A copy that can be written to, because quoted paths are unquoted inside the buffer. It has
    // to outlive the summary, as the paths are views into it.
    std::string text(c.text);
    read_change_lines(text, &lines);
    EXPECT_EQ(summary(lines), c.expected) << c.what;
  }
}

TEST(ChangeLinesTest, LinesAddToThoseReadBefore) {
  ChangeLines lines;
  // Two separate strings: the paths of the first call are views into the first text and are still
  // read after the second call.
  std::string first = "A\tone\n";
  std::string second = "\nM\t\ntwo\n";
  read_change_lines(first, &lines);
  read_change_lines(second, &lines);
  EXPECT_EQ(summary(lines), "[a:one][c:two] bad 2");
}

}  // namespace
}  // namespace mbrgrid
