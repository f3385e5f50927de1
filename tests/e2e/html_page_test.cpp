// The html answer in a real browser: the table the page shows once its
// script ran is the csv matrix of the same run, cell for cell, with the vias
// of the pairs answer as titles; hostile names stay text; the page asks for
// nothing outside itself; the filter and the sorting choose what the address
// asks for; a large matrix is drawn from its marked cells, the part in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "browser.h"
#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

// The csv matrix read back: names without padding, marks by row and column.
struct Matrix {
  std::vector<std::string> members;
  std::vector<std::string> programs;
  std::vector<std::string> marks;  // by row, one character a column, ' ' blank

  std::size_t uses(std::size_t row) const {
    return static_cast<std::size_t>(
        std::count_if(marks[row].begin(), marks[row].end(), [](char c) { return c != ' '; }));
  }
  std::size_t users(std::size_t column) const {
    std::size_t count = 0;
    for (const std::string& row : marks) count += row[column] != ' ' ? 1 : 0;
    return count;
  }
};

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

Matrix csv_matrix(const std::string& csv) {
  Matrix matrix;
  std::stringstream in(csv);
  std::string line;
  std::getline(in, line);  // the title line
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<std::string> heading = quoted_csv_fields(line);
  for (std::size_t i = 1; i < heading.size(); ++i) matrix.members.push_back(trimmed(heading[i]));
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> row = quoted_csv_fields(line);
    matrix.programs.push_back(trimmed(row[0]));
    std::string marks;
    for (std::size_t i = 1; i <= matrix.members.size(); ++i) {
      marks += i < row.size() && !row[i].empty() ? row[i][0] : ' ';
    }
    matrix.marks.push_back(marks);
  }
  return matrix;
}

// program and member -> via, from the pairs answer.
std::map<std::pair<std::string, std::string>, std::string> vias(const std::string& pairs) {
  std::map<std::pair<std::string, std::string>, std::string> via;
  std::stringstream in(pairs);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f = quoted_csv_fields(line);
    via[{f[0], f[1]}] = f[3];
  }
  return via;
}

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// What the page must show for a filter text and the orders by the totals
// (descending; ties in name order): the rows and columns, in order.
struct Shown {
  std::vector<std::size_t> rows;
  std::vector<std::size_t> columns;
};

Shown expected_shown(const Matrix& m, const std::string& text, bool by_uses, bool by_users) {
  const std::string wanted = lower(text);
  std::vector<bool> row_on(m.programs.size(), wanted.empty());
  std::vector<bool> column_on(m.members.size(), wanted.empty());
  if (!wanted.empty()) {
    for (std::size_t r = 0; r < m.programs.size(); ++r) {
      if (lower(m.programs[r]).find(wanted) == std::string::npos) continue;
      row_on[r] = true;
      for (std::size_t c = 0; c < m.members.size(); ++c)
        column_on[c] = column_on[c] || m.marks[r][c] != ' ';
    }
    for (std::size_t c = 0; c < m.members.size(); ++c) {
      if (lower(m.members[c]).find(wanted) == std::string::npos) continue;
      column_on[c] = true;
      for (std::size_t r = 0; r < m.programs.size(); ++r)
        row_on[r] = row_on[r] || m.marks[r][c] != ' ';
    }
  }
  Shown shown;
  for (std::size_t r = 0; r < m.programs.size(); ++r) {
    if (row_on[r]) shown.rows.push_back(r);
  }
  for (std::size_t c = 0; c < m.members.size(); ++c) {
    if (column_on[c]) shown.columns.push_back(c);
  }
  if (by_uses) {
    std::stable_sort(shown.rows.begin(), shown.rows.end(),
                     [&](std::size_t a, std::size_t b) { return m.uses(a) > m.uses(b); });
  }
  if (by_users) {
    std::stable_sort(shown.columns.begin(), shown.columns.end(),
                     [&](std::size_t a, std::size_t b) { return m.users(a) > m.users(b); });
  }
  return shown;
}

std::size_t index_of(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// The shown part of a rendered table: the member columns by name, and each
// shown body row's program and member cells, padding left out.
struct ShownTable {
  std::vector<std::string> members;
  std::vector<std::string> programs;
  std::vector<std::string> counts;
  std::vector<std::vector<DocumentCell>> cells;
};

ShownTable shown_table(const DocumentTable& table) {
  ShownTable shown;
  if (table.head.empty()) return shown;
  for (const DocumentCell& cell : table.head[0]) {
    if (cell.klass == "member" && !cell.hidden) shown.members.push_back(cell.text);
  }
  for (std::size_t r = 0; r < table.body.size(); ++r) {
    const DocumentRow& row = table.body[r];
    if (table.body_hidden[r] || row.empty() || row[0].tag != "th") continue;
    shown.programs.push_back(row[0].text);
    shown.counts.push_back(row.size() > 1 ? row[1].text : "");
    std::vector<DocumentCell>& cells = shown.cells.emplace_back();
    for (std::size_t c = 2; c < row.size(); ++c) {
      if (row[c].klass != "pad" && !row[c].hidden) cells.push_back(row[c]);
    }
  }
  return shown;
}

// Every shown cell against the csv matrix and the pairs vias.
void expect_cells_match(const ShownTable& shown, const Matrix& matrix,
                        const std::map<std::pair<std::string, std::string>, std::string>& via) {
  for (std::size_t r = 0; r < shown.programs.size(); ++r) {
    const std::size_t row = index_of(matrix.programs, shown.programs[r]);
    ASSERT_LT(row, matrix.programs.size()) << shown.programs[r];
    EXPECT_EQ(shown.counts[r], std::to_string(matrix.uses(row))) << shown.programs[r];
    ASSERT_EQ(shown.cells[r].size(), shown.members.size()) << shown.programs[r];
    for (std::size_t c = 0; c < shown.members.size(); ++c) {
      const std::size_t column = index_of(matrix.members, shown.members[c]);
      ASSERT_LT(column, matrix.members.size()) << shown.members[c];
      const char mark = matrix.marks[row][column];
      const DocumentCell& cell = shown.cells[r][c];
      const std::string where = shown.programs[r] + " x " + shown.members[c];
      EXPECT_EQ(cell.text, mark == ' ' ? "" : std::string(1, mark)) << where;
      EXPECT_EQ(cell.klass, mark == ' ' ? "" : std::string(1, static_cast<char>(mark - 'A' + 'a')))
          << where;
      const auto found = via.find({matrix.programs[row], matrix.members[column]});
      const std::string expected_title =
          mark == 'I' || mark == 'B' ? "via " + (found == via.end() ? "?" : found->second) : "";
      EXPECT_EQ(cell.title, expected_title) << where;
    }
  }
}

// The tree of the answers, and H, which copies members whose names are
// markup, and A&B, which copies <b>X</b>, and Q'R, which copies ZIP.
void write_tree(const Tree& tree) {
  write_answer_tree(tree);
  tree.write("prog dir/h.cbl", source({"DATA DIVISION.", "COPY <img.", "COPY A&B.", "COPY X\"Y.",
                                       "COPY </script>.", "COPY Q'R."}));
  tree.write("cpy/a&b.cpy", source({"COPY <b>X</b>."}));
  tree.write("cpy/q'r.cpy", source({"COPY ZIP."}));
}

const std::vector<std::string> kPatterns = {"prog dir/*.cbl", "cpy/*.cpy"};

std::vector<std::string> with_patterns(std::vector<std::string> options) {
  options.insert(options.end(), kPatterns.begin(), kPatterns.end());
  return options;
}

TEST(HtmlPage, TheBrowserShowsTheCsvMatrixWithItsViasAndHostileNamesAsText) {
  SKIP_WITHOUT_BROWSER();
  Tree tree;
  write_tree(tree);
  ASSERT_EQ(tree.run(with_patterns({"--format", "html", "-o", "page.html"})).status, 0);
  const Matrix matrix = csv_matrix(tree.run(with_patterns({"-o", "-"})).raw_out);
  const auto via = vias(tree.run(with_patterns({"--format", "pairs"})).raw_out);
  ASSERT_EQ(matrix.programs.size(), 4u);
  ASSERT_EQ(matrix.members.size(), 13u);

  // The page asks for nothing outside itself, and the browser is told so.
  const std::string page = tree.read("page.html");
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                      "'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'\">"),
            std::string::npos);
  for (std::string_view outside : {"http:", "https:", "://", "src=", "href=", "url(", "@import",
                                   "<link", "<img", "<iframe", "<object", "fetch(", "Request"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }

  std::string document;
  std::string error;
  ASSERT_TRUE(rendered_document(tree.path("page.html"), "", &document, &error)) << error;
  const ShownTable shown = shown_table(table_in_document(document, "matrix"));
  EXPECT_EQ(shown.members, matrix.members);
  EXPECT_EQ(shown.programs, matrix.programs);
  expect_cells_match(shown, matrix, via);
  // The markup in names is text: no element of it came to be.
  for (std::string_view name : {"<b>X</b>", "</script", "<img", "X\"Y", "A&B", "Q'R"}) {
    EXPECT_NE(std::find(shown.members.begin(), shown.members.end(), name), shown.members.end())
        << name;
  }
  EXPECT_EQ(document.find("<b>"), std::string::npos);
  EXPECT_EQ(document.find("<img"), std::string::npos);
  // The script ran to its end, and the notes are below the table.
  EXPECT_EQ(element_text(document, "shown"), "4 of 4 programs, 13 of 13 members shown");
  EXPECT_NE(document.find("<li>recursive COPY: LOOPA -&gt; LOOPB -&gt; LOOPA</li>"),
            std::string::npos);
  EXPECT_NE(document.find("<li>5 members are copied but not among the copy-member files read: "
                          "&lt;/script, &lt;b&gt;X&lt;/b&gt;, &lt;img, DFHAID, X\"Y</li>"),
            std::string::npos);
}

TEST(HtmlPage, TheAddressFiltersAndSortsAsTypingAndClickingDo) {
  SKIP_WITHOUT_BROWSER();
  Tree tree;
  write_tree(tree);
  ASSERT_EQ(tree.run(with_patterns({"--format", "html", "-o", "page.html"})).status, 0);
  const Matrix matrix = csv_matrix(tree.run(with_patterns({"-o", "-"})).raw_out);
  const auto via = vias(tree.run(with_patterns({"--format", "pairs"})).raw_out);
  const struct {
    std::string fragment;
    std::string text;
    bool by_uses;
    bool by_users;
  } cases[] = {
      // ZIP is a member: its column and the programs that use it.
      {"filter=zip&rows=uses", "zip", true, false},
      // "a" is in program and member names alike.
      {"filter=a&cols=users", "a", false, true},
  };
  for (const auto& c : cases) {
    std::string document;
    std::string error;
    ASSERT_TRUE(rendered_document(tree.path("page.html"), c.fragment, &document, &error)) << error;
    const ShownTable shown = shown_table(table_in_document(document, "matrix"));
    const Shown expected = expected_shown(matrix, c.text, c.by_uses, c.by_users);
    std::vector<std::string> programs;
    std::vector<std::string> members;
    for (std::size_t r : expected.rows) programs.push_back(matrix.programs[r]);
    for (std::size_t m : expected.columns) members.push_back(matrix.members[m]);
    EXPECT_EQ(shown.programs, programs) << c.fragment;
    EXPECT_EQ(shown.members, members) << c.fragment;
    expect_cells_match(shown, matrix, via);
    EXPECT_EQ(element_text(document, "shown"),
              std::to_string(programs.size()) + " of 4 programs, " +
                  std::to_string(members.size()) + " of 13 members shown")
        << c.fragment;
  }
}

TEST(HtmlPage, ALargeMatrixIsDrawnFromItsMarkedCellsThePartInView) {
  SKIP_WITHOUT_BROWSER();
  Tree tree;
  write_large_tree(tree);
  const std::vector<std::string> patterns = {"src/*.cbl", "cpy/*.cpy"};
  ASSERT_EQ(
      tree.run({"--no-limits", "--format", "html", "-o", "big.html", patterns[0], patterns[1]})
          .status,
      0);
  const Matrix matrix =
      csv_matrix(tree.run({"--no-limits", "-o", "-", patterns[0], patterns[1]}).raw_out);
  const auto via =
      vias(tree.run({"--no-limits", "--format", "pairs", patterns[0], patterns[1]}).raw_out);
  ASSERT_EQ(matrix.programs.size(), 320u);
  ASSERT_EQ(matrix.members.size(), 320u);
  const std::string page = tree.read("big.html");
  EXPECT_NE(page.find("id=\"matrix-data\""), std::string::npos);
  // A plain table would take at least 9 bytes a cell.
  EXPECT_LT(page.size(), std::size_t{100 * 1024});

  for (const std::string fragment : {"", "filter=m0103&rows=uses"}) {
    std::string document;
    std::string error;
    ASSERT_TRUE(rendered_document(tree.path("big.html"), fragment, &document, &error)) << error;
    const ShownTable shown = shown_table(table_in_document(document, "matrix"));
    const Shown expected =
        expected_shown(matrix, fragment.empty() ? "" : "m0103", !fragment.empty(), false);
    // The first rows and columns in view, in order; not all of them.
    ASSERT_FALSE(shown.programs.empty()) << fragment;
    ASSERT_FALSE(shown.members.empty()) << fragment;
    EXPECT_LE(shown.programs.size(), expected.rows.size());
    for (std::size_t r = 0; r < shown.programs.size(); ++r) {
      EXPECT_EQ(shown.programs[r], matrix.programs[expected.rows[r]]) << fragment;
    }
    for (std::size_t c = 0; c < shown.members.size(); ++c) {
      EXPECT_EQ(shown.members[c], matrix.members[expected.columns[c]]) << fragment;
    }
    expect_cells_match(shown, matrix, via);
    if (fragment.empty()) {
      EXPECT_GE(shown.programs.size(), 20u);
      EXPECT_LT(shown.programs.size(), 100u);
      EXPECT_GE(shown.members.size(), 10u);
      EXPECT_LT(shown.members.size(), 100u);
      EXPECT_EQ(element_text(document, "shown"), "320 of 320 programs, 320 of 320 members shown");
    } else {
      EXPECT_EQ(shown.programs.size(), expected.rows.size());
      EXPECT_EQ(shown.members.size(), expected.columns.size());
    }
  }
}

}  // namespace
}  // namespace mbrgrid::e2e
