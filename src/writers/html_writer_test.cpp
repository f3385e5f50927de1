/*
 * Compares pages written by write_html with exact fragments of html and JSON text. The fixture
 * turns a short listing of programs and copy members into an Answer, writes the page into a memory
 * file system and hands back its text. A test calls prepare first, then may narrow answer.columns
 * or set notes, and then calls page, whose cell limit chooses between the plain table and the data
 * form. Most tests share the small matrix of kPrograms and kCopies, so a change to it shifts the
 * marks, totals and column numbers expected in several of them.
 */
#include "writers/html_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/answer_for_test.h"
#include "support/capturing_console.h"
#include "support/memory_file_system.h"
#include "writers/answer_formats.h"

namespace mbrgrid {
namespace {

// The text between `from` and `to`, both excluded; empty when either is missing.
std::string between(const std::string& text, std::string_view from, std::string_view to) {
  const std::size_t start = text.find(from);
  if (start == std::string::npos) return "";
  // The search for `to` starts behind `from`, so an earlier `to` in the page does not end the
  // text: "</script>" stands in it more than once.
  const std::size_t end = text.find(to, start + from.size());
  if (end == std::string::npos) return "";
  return text.substr(start + from.size(), end - start - from.size());
}

std::size_t count_of(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  // Stepping on by one byte counts overlapping finds as well: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class WriteHtmlTest : public testing::Test {
 protected:
  // Programs and members are listed as "FILE: NAMES", parted by semicolons, the names by spaces.
  // The directories go before the file names, so "src/" and P.CBL give the title src/P.CBL. A
  // second call replaces the answer.
  void prepare(std::string_view programs, std::string_view copies,
               std::string_view program_directory = "", std::string_view copy_directory = "") {
    answer = prepare_answer_for_test(*tables, console, programs, copies, program_directory,
                                     copy_directory);
  }
  // The text is returned by value, so a test can keep one page while it writes the next to the
  // same m.html with another limit.
  std::string page(std::size_t plain_table_cells = kPlainTableCells) {
    HtmlPage facts;
    // This name differs from that of the file written, m.html, so a page that showed the writer's
    // own file name would fail the test of its facts.
    facts.title_name = "out/m.html";
    facts.run_date = "261222";
    facts.program_pattern = "src/*.cbl";
    facts.copy_pattern = "cpy/*.cpy";
    facts.notes = notes;
    facts.plain_table_cells = plain_table_cells;
    OutputWriter out(files, "m.html");
    // ASSERT_TRUE needs a function that returns void. Here a failed write is recorded as a failure
    // and the function still goes on to read the file.
    EXPECT_TRUE(write_output_for_test(
        out, [&](OutputWriter& written) { write_html(answer, facts, written); }));
    return files.file("m.html");
  }

  std::unique_ptr<Tables> tables = std::make_unique<Tables>();
  Answer answer;
  std::vector<HtmlNote> notes;
  CapturingConsole console;
  MemoryFileSystem files;
};

// Rows P, Q; columns A, B, C, D, Z. P copies A, D and Z, reaches B through A
// and D through Z as well; Q copies C, which has no file.
constexpr std::string_view kPrograms = "Q.CBL: C; P.CBL: Z A D";
// Both listings are out of order (Q before P, Z before D), while the expected pages have sorted
// rows and columns, so a lost order shows up as a failure.
constexpr std::string_view kCopies = "A.CPY: B; B.CPY:; Z.CPY: D B; D.CPY:";

TEST_F(WriteHtmlTest, ThePlainTableHoldsTheMarksTheirViasAndTheTotals) {
  prepare(kPrograms, kCopies, "src/", "cpy/");
  const std::string html = page();
  // P's count of 4 is the marked cells A, B, D and Z. Its cell for B names A alone, though Z
  // copies B too: the first column that leads there is the via. D is copied directly and also
  // reached through Z, hence the mark B with a title.
  EXPECT_EQ(between(html, "<tbody>\n", "</tbody>"),
            "<tr><th scope=\"row\" title=\"src/P.CBL\">P</th><td class=\"count\">4</td>"
            "<td class=\"d\">D</td><td class=\"i\" title=\"via A\">I</td><td></td>"
            "<td class=\"b\" title=\"via Z\">B</td><td class=\"d\">D</td></tr>\n"
            "<tr><th scope=\"row\" title=\"src/Q.CBL\">Q</th><td class=\"count\">1</td>"
            "<td></td><td></td><td class=\"d\">D</td><td></td><td></td></tr>\n");
  const std::string head = between(html, "<thead>\n", "</thead>");
  EXPECT_NE(head.find("<th class=\"member\" scope=\"col\" title=\"cpy/A.CPY\">A</th>"
                      "<th class=\"member\" scope=\"col\" title=\"cpy/B.CPY\">B</th>"
                      "<th class=\"member\" scope=\"col\" title=\"no copy-member file read\">C"
                      "</th>"),
            std::string::npos)
      << head;
  // Programs using each member: in all, directly (D, B), indirectly (I, B).
  for (std::string_view totals : {
           "data-sort=\"users\">Programs using it</th><th class=\"count\"></th>"
           "<td class=\"count\">1</td><td class=\"count\">1</td><td class=\"count\">1</td>"
           "<td class=\"count\">1</td><td class=\"count\">1</td></tr>",
           "data-sort=\"direct\">directly (D, B)</th><th class=\"count\"></th>"
           "<td class=\"count\">1</td><td class=\"count\">0</td><td class=\"count\">1</td>"
           "<td class=\"count\">1</td><td class=\"count\">1</td></tr>",
           "data-sort=\"indirect\">indirectly (I, B)</th><th class=\"count\"></th>"
           "<td class=\"count\">0</td><td class=\"count\">1</td><td class=\"count\">0</td>"
           "<td class=\"count\">1</td><td class=\"count\">0</td></tr>",
       }) {
    // The direct and indirect totals may add up to more than the first one. P reaches D both ways,
    // so D has 1 directly, 1 indirectly, and still 1 program in all.
    EXPECT_NE(head.find(totals), std::string::npos) << totals;
  }
  // The 6 files read are two programs and the four members A, B, D and Z. C has a column but no
  // file, so there are 5 columns.
  EXPECT_NE(html.find("<dt>Output</dt><dd>out/m.html</dd></div>\n"
                      "<div><dt>Date (yymmdd)</dt><dd>261222</dd></div>\n"
                      "<div><dt>Files read</dt><dd>6</dd></div>\n"
                      "<div><dt>Columns</dt><dd>5</dd></div>\n"
                      "<div><dt>Programs</dt><dd>2</dd></div>\n"
                      "<div><dt>Program pattern</dt><dd>src/*.cbl</dd></div>\n"
                      "<div><dt>Copy-member pattern</dt><dd>cpy/*.cpy</dd></div>"),
            std::string::npos);
  EXPECT_NE(html.find("<p>The run made no notes.</p>"), std::string::npos);
  EXPECT_EQ(html.find("id=\"matrix-data\""), std::string::npos);
  // Only prepare was given the console, so this says that building the answer put out no message,
  // even with C lacking a file.
  EXPECT_EQ(console.err, "");
}

TEST_F(WriteHtmlTest, KeptColumnsTakeTheirViasFromTheWholeMatrix) {
  prepare(kPrograms, kCopies);
  ASSERT_TRUE(keep_named_columns(*tables, {"B", "D"}, answer.columns).empty());
  const std::string html = page();
  // A and Z are no longer columns, yet the titles still name them. The counts cover the kept
  // columns only, so P has 2 instead of 4, and Q keeps its row with a count of 0.
  EXPECT_EQ(between(html, "<tbody>\n", "</tbody>"),
            "<tr><th scope=\"row\" title=\"P.CBL\">P</th><td class=\"count\">2</td>"
            "<td class=\"i\" title=\"via A\">I</td><td class=\"b\" title=\"via Z\">B</td></tr>\n"
            "<tr><th scope=\"row\" title=\"Q.CBL\">Q</th><td class=\"count\">0</td>"
            "<td></td><td></td></tr>\n");
  EXPECT_NE(html.find("<dt>Columns</dt><dd>2</dd>"), std::string::npos);
}

TEST_F(WriteHtmlTest, AboveTheThresholdThePageHoldsTheMarkedCellsAsData) {
  prepare(kPrograms, kCopies, "src/", "cpy/");
  // A member's three numbers are its programs in all, directly and indirectly. A program's last
  // list runs in threes: column, mark (1 is D, 2 is I, 3 is B) and the via's place in "all" plus
  // one, 0 for none. So 3,3,5 reads as column D, mark B, via Z, which has place 4. Empty cells are
  // left out, as column 2 is for P.
  const std::string sparse =
      "{\"members\":[[\"A\",\"cpy/A.CPY\",1,1,0],[\"B\",\"cpy/B.CPY\",1,0,1],"
      "[\"C\",\"no copy-member file read\",1,1,0],[\"D\",\"cpy/D.CPY\",1,1,1],"
      "[\"Z\",\"cpy/Z.CPY\",1,1,0]],\n"
      "\"all\":[\"A\",\"B\",\"C\",\"D\",\"Z\"],\n"
      "\"programs\":[\n"
      "[\"P\",\"src/P.CBL\",4,[0,1,0,1,2,1,3,3,5,4,1,0]],\n"
      "[\"Q\",\"src/Q.CBL\",1,[2,1,0]]\n"
      "]}";
  // Two rows of five columns: ten cells.
  for (std::size_t limit : {9, 0}) {
    const std::string html = page(limit);
    EXPECT_EQ(between(html, "<script type=\"application/json\" id=\"matrix-data\">", "</script>"),
              sparse)
        << limit;
    EXPECT_NE(html.find("<table id=\"matrix\" class=\"sparse\"></table>"), std::string::npos);
    // The table element is left empty, so no cell may be written both as data and as markup.
    EXPECT_EQ(html.find("<td"), std::string::npos) << limit;
  }
  // Ten cells with a limit of ten still give the plain table: the limit itself is included.
  const std::string plain = page(10);
  EXPECT_EQ(plain.find("id=\"matrix-data\""), std::string::npos);
  EXPECT_NE(plain.find("<table id=\"matrix\" class=\"plain\">"), std::string::npos);
}

TEST_F(WriteHtmlTest, TheSparseFormGrowsWithTheMarksNotWithRowsTimesColumns) {
  // 300 programs each copying a member of its own: 90 000 cells, 300 marked.
  std::string programs;
  for (int i = 0; i < 300; ++i) {
    if (i > 0) programs += "; ";
    // Counting from 1000 keeps the names equally long, so their text order is their number order
    // and program i copies the member in column i.
    programs += "P" + std::to_string(1000 + i) + ".CBL: M" + std::to_string(1000 + i);
  }
  prepare(programs, "");
  // The matrix has 300 * 300 cells, so this limit just admits the plain table and the next one,
  // lower by one, gives the data form.
  const std::string plain = page(300 * 300);
  const std::string sparse = page(300 * 300 - 1);
  // An empty cell, <td></td>, already takes 9 bytes, so the plain table cannot be smaller than 810
  // 000 bytes.
  EXPECT_GT(plain.size(), std::size_t{300 * 300 * 9});
  EXPECT_LT(sparse.size(), std::size_t{64 * 1024});
  // The last row marks column 299 directly, with no via.
  EXPECT_NE(sparse.find("[\"P1299\",\"P1299.CBL\",1,[299,1,0]]\n]}"), std::string::npos);
}

TEST_F(WriteHtmlTest, HostileNamesAreTextEverywhere) {
  // The program copies <b>X</b> and A&B directly, and through them reaches </script> and X"Y', so
  // names with markup occur as row, column and via, and the count is 4.
  prepare("<i>.CBL: <b>X</b> A&B", "<b>X</b>.CPY: </script>; A&B.CPY: X\"Y'", "s\"'/", "c&/");
  notes = {{"1 member is copied but not among the copy-member files read: </script>", {}}};
  // The two limits give the plain table and the data form, which escape names by different rules.
  for (std::size_t limit : {kPlainTableCells, std::size_t{0}}) {
    const std::string html = page(limit);
    // The page's own markup alone: a data element for the sparse form, one
    // for the nesting, and the script. (The member </script> is cut to 8 characters, </script.)
    EXPECT_EQ(count_of(html, "</script"), limit == 0 ? 3u : 2u) << limit;
    EXPECT_EQ(count_of(html, "<script"), limit == 0 ? 3u : 2u) << limit;
    // An escaped name does not contain its raw form (A&amp;B has no A&B in it), so a find here
    // means that a name went out unescaped.
    for (std::string_view raw : {"<b>", "<i>", "X\"Y", "A&B", "s\"'", "c&/"}) {
      EXPECT_EQ(html.find(raw), std::string::npos) << raw << " " << limit;
    }
    if (limit != 0) {
      for (std::string_view escaped : {
               "title=\"s&quot;&#39;/&lt;i&gt;.CBL\">&lt;i&gt;</th>",
               "title=\"c&amp;/&lt;b&gt;X&lt;/b&gt;.CPY\">&lt;b&gt;X&lt;/b&gt;</th>",
               "title=\"via &lt;b&gt;X&lt;/b&gt;\">I</td>",
               ">&lt;/script</th>",
               ">X&quot;Y&#39;</th>",
           }) {
        EXPECT_NE(html.find(escaped), std::string::npos) << escaped;
      }
    } else {
      EXPECT_NE(html.find("[\"\\u003ci\\u003e\",\"s\\\"'/\\u003ci\\u003e.CBL\",4,"),
                std::string::npos);
    }
    EXPECT_NE(html.find("<li>1 member is copied but not among the copy-member files read: "
                        "&lt;/script&gt;</li>"),
              std::string::npos);
  }
}

TEST_F(WriteHtmlTest, EveryPassTheOptionsAndEveryListInFull) {
  prepare(kPrograms, kCopies, "src/", "cpy/");
  notes = {{"recursive COPY: A -> A", {}}, {"12 members are copied but ...", {"A&B", "<C>"}}};
  // The facts are built here because page() sets neither further passes nor options.
  HtmlPage facts;
  facts.more_passes = {{"--programs", "old/*.cbl"}, {"--copy", "lib/<x>/*.cpy"}};
  facts.options = "--any-case --member Z";
  facts.notes = notes;
  OutputWriter out(files, "m.html");
  ASSERT_TRUE(write_output_for_test(
      out, [&](OutputWriter& written) { write_html(answer, facts, written); }));
  const std::string html = files.file("m.html");
  EXPECT_NE(html.find("<div><dt>--programs</dt><dd>old/*.cbl</dd></div>\n"
                      "<div><dt>--copy</dt><dd>lib/&lt;x&gt;/*.cpy</dd></div>\n"
                      "<div><dt>Options</dt><dd>--any-case --member Z</dd></div>\n"),
            std::string::npos);
  // A note without items is a bare line; one with items becomes a fold with its text as the
  // summary.
  EXPECT_NE(html.find("<li>recursive COPY: A -&gt; A</li>\n"
                      "<li><details><summary>12 members are copied but ...</summary>"
                      "<ul class=\"items\"><li>A&amp;B</li><li>&lt;C&gt;</li></ul></details></li>"),
            std::string::npos);
  // page() leaves the options empty, which the page shows as "none".
  EXPECT_NE(page().find("<div><dt>Options</dt><dd>none</dd></div>"), std::string::npos);
}

// Keeping B and D narrows only "places"; the other lists still cover the five columns. C has an
// empty file name, as no file was read for it. "direct" leaves B out for P, which reaches it only
// through other members.
TEST_F(WriteHtmlTest, TheNestingDataHoldsEveryColumnAndWhatEachRowCopies) {
  prepare(kPrograms, kCopies, "src/", "cpy/");
  ASSERT_TRUE(keep_named_columns(*tables, {"B", "D"}, answer.columns).empty());
  // Columns A B C D Z from 0; A copies B, Z copies B and D; P copies A, D and
  // Z directly, Q copies C. The places kept are B and D.
  EXPECT_EQ(between(page(), "<script type=\"application/json\" id=\"nesting-data\">", "</script>"),
            "{\"names\":[\"A\",\"B\",\"C\",\"D\",\"Z\"],\n"
            "\"files\":[\"cpy/A.CPY\",\"cpy/B.CPY\",\"\",\"cpy/D.CPY\",\"cpy/Z.CPY\"],\n"
            "\"copies\":[[1],[],[],[],[1,3]],\n"
            "\"places\":[1,3],\n"
            "\"direct\":[[0,3,4],[2]]}");
}

TEST_F(WriteHtmlTest, AFailedWriteIsReported) {
  prepare("P.CBL: A", "");
  // This must come before the write, so that opening the output fails.
  files.fail_output_open();
  OutputWriter out(files, OutputTo::kStandardOutput, "");
  // The format is chosen by its name here, so the test covers the way from "html" to the error
  // message and not write_html alone.
  EXPECT_FALSE(write_answer_for_test("html", answer, RunReport{}, out, console));
  EXPECT_EQ(console.err, "mbrgrid: cannot write standard output: Bad file descriptor\n");
}

}  // namespace
}  // namespace mbrgrid
