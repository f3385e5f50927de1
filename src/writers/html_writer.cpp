/*
 * Writes the whole page in one pass from top to bottom. gather_matrix first reduces the answer to
 * its marked cells and column totals, because the head needs the number of programs and the totals
 * stand above the rows. The matrix then goes out as a finished table or, above a size limit, as
 * data for the script, followed by the nesting data, the notes and the script. The functions share
 * one `page` buffer: some hand it to `out` and clear it on the way, and whatever they leave in it
 * goes out with the next part.
 */
#include "writers/html_writer.h"

#include <cstdint>
#include <string>
#include <vector>

#include "answer/matrix_row_builder.h"
#include "answer/member_nesting.h"
#include "writers/html_page_parts.h"
#include "writers/html_text.h"

namespace mbrgrid {

namespace {

// A marked cell: its place among the kept columns, from 0, its mark, and for
// I and B the column of the whole matrix it came through (0: none).
struct PageCell {
  std::uint32_t place = 0;
  char mark = ' ';
  std::uint32_t via = 0;
};

struct PageRow {
  // Points into the answer's tables, which must stay unchanged for as long as the row is in use.
  const FileEntry* file = nullptr;
  std::vector<PageCell> cells;  // in column order
  // The columns of the whole matrix the program copies directly (D, B).
  std::vector<std::uint32_t> direct;
};

// The programs that use a kept column: in all, directly (D, B) and through
// other members (I, B).
struct ColumnTotals {
  std::size_t users = 0;
  std::size_t direct = 0;
  std::size_t indirect = 0;
};

// The marked cells of every program row and the totals of the kept columns,
// so that a page costs memory in proportion to its marks.
struct PageMatrix {
  std::vector<PageRow> rows;
  std::vector<ColumnTotals> totals;  // by place
};

// Reads each row twice: over all columns for the direct copies, which the nesting view needs even
// for members not kept, and over the kept columns for the cells and totals. `row` and `via` are
// reused from program to program, so what is needed later is copied out before the next build.
PageMatrix gather_matrix(const Answer& answer) {
  const MatrixColumns& columns = answer.columns;
  PageMatrix matrix;
  matrix.totals.resize(columns.kept.size());
  MatrixRowBuilder builder(answer);
  MatrixRow row;
  std::vector<std::uint32_t> via;
  for (std::uint32_t i : answer.rows) {
    const FileEntry& file = answer.tables->files.at(i);
    builder.build(i, row, &via);
    PageRow& page_row = matrix.rows.emplace_back();
    page_row.file = &file;
    for (std::uint32_t column = 1; column <= columns.count; ++column) {
      const char mark = row.mark(column);
      if (mark == 'D' || mark == 'B') page_row.direct.push_back(column);
    }
    // Two numberings meet here: a place counts the kept columns from 0, a column counts the whole
    // matrix from 1. With columns 3 and 7 kept, a mark in column 7 is stored at place 1.
    for (std::uint32_t place = 0; place < columns.kept.size(); ++place) {
      const std::uint32_t column = columns.kept[place];
      const char mark = row.mark(column);
      if (mark == ' ') continue;
      // D needs no member in between, and a value outside 1 to columns.count becomes 0, so a later
      // lookup of the heading is never asked for a column that does not exist.
      const std::uint32_t through =
          mark != 'D' && via[column] >= 1 && via[column] <= columns.count ? via[column] : 0;
      page_row.cells.push_back(PageCell{place, mark, through});
      ColumnTotals& totals = matrix.totals[place];
      ++totals.users;
      if (mark != 'I') ++totals.direct;
      if (mark != 'D') ++totals.indirect;
    }
  }
  return matrix;
}

std::string html_text(std::string_view text) {
  std::string escaped;
  append_html_text(escaped, text);
  return escaped;
}

void add_fact(std::string& page, std::string_view label, std::string_view value) {
  page += "<div><dt>";
  page += label;
  page += "</dt><dd>";
  append_html_text(page, value);
  page += "</dd></div>\n";
}

void add_head(std::string& page, const HtmlPage& facts, const Tables& tables,
              const MatrixColumns& columns, std::size_t program_count) {
  page += kPageStart;
  page += "<title>";
  append_html_text(page, facts.title_name);
  page += " - copy member usage</title>\n<style>\n";
  page += kPageStyle;
  page += "</style>\n</head>\n<body>\n<header>\n<h1>Copy member usage <span class=\"name\">";
  append_html_text(page, facts.title_name);
  page += "</span></h1>\n<dl class=\"facts\">\n";
  add_fact(page, "Output", facts.title_name);
  add_fact(page, "Date (yymmdd)", facts.run_date);
  add_fact(page, "Files read", std::to_string(tables.file_count()));
  add_fact(page, "Columns", std::to_string(columns.kept.size()));
  add_fact(page, "Programs", std::to_string(program_count));
  add_fact(page, "Program pattern", facts.program_pattern);
  add_fact(page, "Copy-member pattern", facts.copy_pattern);
  for (const HtmlPass& pass : facts.more_passes) add_fact(page, pass.option, pass.pattern);
  add_fact(page, "Options",
           facts.options.empty() ? std::string_view("none") : std::string_view(facts.options));
  page += "</dl>\n</header>\n";
  page += kPageTools;
  page += kNestingView;
}

// The title of a column's heading: the member's file.
std::string member_title(const MatrixColumns& columns, std::uint32_t column) {
  const std::string& file = columns.member_file[column];
  return file.empty() ? std::string("no copy-member file read") : file;
}

// The caller chooses the figure through a pointer to member, so the three rows of totals share one
// loop. `key` becomes the row's data-sort value; the empty second heading stands under "Members
// used" and keeps the figures below their members.
void add_count_cells(std::string& page, const PageMatrix& matrix, std::string_view label,
                     std::string_view key, std::size_t ColumnTotals::*count) {
  page += "<tr class=\"totals\"><th class=\"corner sort\" scope=\"row\" data-sort=\"";
  page += key;
  page += "\">";
  page += label;
  page += "</th><th class=\"count\"></th>";
  for (const ColumnTotals& totals : matrix.totals) {
    page += "<td class=\"count\">";
    page += std::to_string(totals.*count);
    page += "</td>";
  }
  page += "</tr>\n";
}

void add_plain_table(std::string& page, const Tables& tables, const MatrixColumns& columns,
                     const PageMatrix& matrix, OutputWriter& out) {
  page += "<table id=\"matrix\" class=\"plain\">\n<thead>\n<tr>";
  page += kProgramHeadings;
  for (std::uint32_t column : columns.kept) {
    page += "<th class=\"member\" scope=\"col\" title=\"";
    append_html_text(page, member_title(columns, column));
    page += "\">";
    append_html_text(page, columns.heading(tables, column));
    page += "</th>";
  }
  page += "</tr>\n";
  add_count_cells(page, matrix, kUsersHeading, "users", &ColumnTotals::users);
  add_count_cells(page, matrix, kDirectHeading, "direct", &ColumnTotals::direct);
  add_count_cells(page, matrix, kIndirectHeading, "indirect", &ColumnTotals::indirect);
  page += "</thead>\n<tbody>\n";
  // Unlike the sparse form, writes a cell for every place, marked or not, so the page grows with
  // programs times kept columns.
  for (const PageRow& row : matrix.rows) {
    page += "<tr><th scope=\"row\" title=\"";
    append_html_text(page, row.file->path);
    page += "\">";
    append_html_text(page, row.file->base_name);
    page += "</th><td class=\"count\">";
    page += std::to_string(row.cells.size());
    page += "</td>";
    std::uint32_t place = 0;
    for (const PageCell& cell : row.cells) {
      // Fills the gap up to the next mark. With five places and marks at 1 and 3, the row gets a
      // blank, a mark, a blank, a mark, and the loop after the cells adds the last blank.
      for (; place < cell.place; ++place) page += "<td></td>";
      const char mark_class = static_cast<char>(cell.mark - 'A' + 'a');
      page += "<td class=\"";
      page.push_back(mark_class);
      page += "\"";
      if (cell.via != 0) {
        page += " title=\"via ";
        append_html_text(page, columns.heading(tables, cell.via));
        page += "\"";
      }
      page += ">";
      page.push_back(cell.mark);
      page += "</td>";
      ++place;
    }
    for (; place < columns.kept.size(); ++place) page += "<td></td>";
    page += "</tr>\n";
    // The first row takes along everything gathered before it, the head included. With no rows at
    // all, that text stays in `page` for the caller to write.
    out.add(page);
    page.clear();
  }
  page += "</tbody>\n</table>\n";
}

// The marked cells as data for the script: programs as [name, file, members
// used, [place, mark, via, ...]] with marks 1 D, 2 I, 3 B and via a column
// of the whole matrix (0: none); members as [name, file, users, direct,
// through members]; the names of all the matrix's columns for the vias.
void add_sparse_data(std::string& page, const Tables& tables, const MatrixColumns& columns,
                     const PageMatrix& matrix, OutputWriter& out) {
  // The table is left empty for the script to fill. The type of the next element makes it a data
  // block, which a browser does not run.
  page += "<table id=\"matrix\" class=\"sparse\"></table>\n";
  page += "<script type=\"application/json\" id=\"matrix-data\">{\"members\":[";
  for (std::size_t place = 0; place < columns.kept.size(); ++place) {
    const std::uint32_t column = columns.kept[place];
    if (place > 0) page += ",";
    page += "[";
    append_json_string(page, columns.heading(tables, column));
    page += ",";
    append_json_string(page, member_title(columns, column));
    const ColumnTotals& totals = matrix.totals[place];
    for (std::size_t total : {totals.users, totals.direct, totals.indirect}) {
      page += ',';
      page += std::to_string(total);
    }
    page += ']';
  }
  page += "],\n\"all\":[";
  // Every column and not just the kept ones, since a mark may come through a member that the page
  // has no column for.
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    if (column > 1) page += ",";
    append_json_string(page, columns.heading(tables, column));
  }
  page += "],\n\"programs\":[\n";
  // Tells where a comma is due. The buffer cannot tell, as it is cleared after every row.
  bool first = true;
  for (const PageRow& row : matrix.rows) {
    if (!first) page += ",\n";
    first = false;
    page += "[";
    append_json_string(page, row.file->base_name);
    page += ",";
    append_json_string(page, row.file->path);
    page += ',';
    page += std::to_string(row.cells.size());
    page += ",[";
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      const PageCell& cell = row.cells[i];
      if (i > 0) page += ",";
      const int mark = cell.mark == 'D' ? 1 : cell.mark == 'I' ? 2 : 3;
      page +=
          std::to_string(cell.place) + "," + std::to_string(mark) + "," + std::to_string(cell.via);
    }
    page += "]]";
    out.add(page);
    page.clear();
  }
  page += "\n]}</script>\n";
}

// What the script draws the nesting view from, columns counted from 0: the
// names and files of all the matrix's columns, what each copies, the column
// of each place kept, and what each program row copies directly.
void add_nesting_data(std::string& page, const Answer& answer, const PageMatrix& matrix,
                      OutputWriter& out) {
  const Tables& tables = *answer.tables;
  const MatrixColumns& columns = answer.columns;
  // Columns count from 1 in the answer and from 0 in this block, so the list 1, 4 is written
  // [0,3]. The vias of the sparse data keep counting from 1, because 0 means none there.
  const auto add_columns = [&](const std::vector<std::uint32_t>& list) {
    page += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) page += ',';
      page += std::to_string(list[i] - 1);
    }
    page += ']';
  };
  page += "<script type=\"application/json\" id=\"nesting-data\">{\"names\":[";
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    if (column > 1) page += ",";
    append_json_string(page, columns.heading(tables, column));
  }
  page += "],\n\"files\":[";
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    if (column > 1) page += ",";
    // The file name as it stands, empty when no file was read; the members of the sparse data
    // carry the words of member_title instead.
    append_json_string(page, columns.member_file[column]);
  }
  page += "],\n\"copies\":[";
  const auto copies = member_copies(answer);
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    // The entry at index 0 is skipped, as no column has that number; the first list written is
    // that of column 1.
    if (column > 1) page += ",";
    add_columns(copies[column]);
  }
  page += "],\n\"places\":";
  add_columns(columns.kept);
  page += ",\n\"direct\":[";
  for (std::size_t i = 0; i < matrix.rows.size(); ++i) {
    if (i > 0) page += ",";
    add_columns(matrix.rows[i].direct);
    // These lists are often short, so they are gathered into larger pieces, and the buffer still
    // stays bounded by about 64 KiB and one list.
    if (page.size() >= 64 * 1024) {
      out.add(page);
      page.clear();
    }
  }
  page += "]}</script>\n";
}

void add_notes(std::string& page, std::span<const HtmlNote> notes) {
  page += "<section class=\"notes\">\n<h2>Notes</h2>\n";
  if (notes.empty()) {
    page += "<p>The run made no notes.</p>\n";
  } else {
    page += "<ul>\n";
    for (const HtmlNote& note : notes) {
      // Without items there is nothing to unfold, so the note is a plain line; with them, its text
      // becomes the summary that opens the list.
      if (note.items.empty()) {
        page += "<li>" + html_text(note.text) + "</li>\n";
        continue;
      }
      page += "<li><details><summary>" + html_text(note.text) + "</summary><ul class=\"items\">";
      for (const std::string& item : note.items) page += "<li>" + html_text(item) + "</li>";
      page += "</ul></details></li>\n";
    }
    page += "</ul>\n";
  }
  page += "</section>\n";
}

}  // namespace

void write_html(const Answer& answer, const HtmlPage& facts, OutputWriter& out) {
  const Tables& tables = *answer.tables;
  const MatrixColumns& columns = answer.columns;
  const PageMatrix matrix = gather_matrix(answer);
  std::string page;
  add_head(page, facts, tables, columns, matrix.rows.size());
  // Counts blank cells too, since the plain table writes them: 200 programs by 50 kept columns are
  // 10000 cells, however few are marked. An answer without rows or without kept columns has 0 and
  // gets the plain table.
  const bool plain = matrix.rows.size() * columns.kept.size() <= facts.plain_table_cells;
  // A large table's box does not wait for its rows to be drawn.
  page += plain ? "<div class=\"grid\" id=\"grid\">\n" : "<div class=\"grid large\" id=\"grid\">\n";
  if (plain) {
    add_plain_table(page, tables, columns, matrix, out);
  } else {
    add_sparse_data(page, tables, columns, matrix, out);
  }
  page += "</div>\n";
  add_nesting_data(page, answer, matrix, out);
  add_notes(page, facts.notes);
  // Comes after the table, the data blocks and the notes, because an inline script runs as soon as
  // it is parsed and finds only the elements that stand before it.
  page += "<script>\n";
  page += kPageScript;
  page += "</script>\n</body>\n</html>\n";
  out.add(page);
}

}  // namespace mbrgrid
