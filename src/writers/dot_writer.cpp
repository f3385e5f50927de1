/*
 * Settles which member columns belong in the drawing, writes their nodes and the edges between
 * them as one block, then goes through the answer's rows and writes each program as a node
 * followed by its edges. Both kinds of edge are tested against the same `drawn` flags, because dot
 * makes a node of its own for a name that an edge mentions and nothing declares. The closing brace
 * goes out last, after the final program.
 */
#include "writers/dot_writer.h"

#include <cstdint>
#include <string>
#include <vector>

#include "answer/matrix_row_builder.h"
#include "answer/member_nesting.h"
#include "writers/dot_text.h"

namespace mbrgrid {

namespace {

using Graph = std::vector<std::vector<std::uint32_t>>;  // by column, from 1

// Marks every column reached from the marked ones along `edges`.
void spread(const Graph& edges, std::vector<bool>& marked) {
  // A work list in place of recursion, so a long chain of copies costs no call stack. A column is
  // marked before it is pushed and so is pushed at most once, which brings a cycle such as 1 -> 2
  // -> 1 to an end.
  std::vector<std::uint32_t> pending;
  for (std::uint32_t column = 1; column < marked.size(); ++column) {
    if (marked[column]) pending.push_back(column);
  }
  while (!pending.empty()) {
    const std::uint32_t column = pending.back();
    pending.pop_back();
    for (std::uint32_t next : edges[column]) {
      if (marked[next]) continue;
      marked[next] = true;
      pending.push_back(next);
    }
  }
}

// Starts with a comma, so the line must already hold a first attribute.
void add_attribute(std::string& line, std::string_view name, std::string_view value) {
  line += ", ";
  line += name;
  line += '=';
  append_dot_string(line, value);
}

}  // namespace

void write_dot(const Answer& answer, OutputWriter& out) {
  const Tables& tables = *answer.tables;
  const MatrixColumns& columns = answer.columns;
  const Graph copies = member_copies(answer);
  // The members drawn: all, or the kept ones with what they copy and what
  // leads to them.
  std::vector<bool> drawn(columns.count + std::size_t{1}, columns.all_kept());
  if (!columns.all_kept()) {
    // Down and up are spread apart, each from the kept columns alone. With 1 -> 2 -> 3, 4 -> 3 and
    // column 2 kept, down gives 2 and 3, up gives 2 and 1; a single shared set would climb from 3
    // to 4, which has nothing to do with 2.
    std::vector<bool> down(columns.count + std::size_t{1}, false);
    for (std::uint32_t column : columns.kept) down[column] = true;
    std::vector<bool> up = down;
    spread(copies, down);
    Graph copied_by(columns.count + std::size_t{1});
    for (std::uint32_t column = 1; column <= columns.count; ++column) {
      for (std::uint32_t copied : copies[column]) copied_by[copied].push_back(column);
    }
    spread(copied_by, up);
    for (std::uint32_t column = 1; column <= columns.count; ++column) {
      drawn[column] = down[column] || up[column];
    }
  }

  std::string text =
      "digraph \"copy members\" {\n"
      "  rankdir=LR;\n"
      "  node [fontname=\"monospace\"];\n";
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    if (!drawn[column]) continue;
    text += "  m" + std::to_string(column) + " [shape=ellipse";
    add_attribute(text, "label", columns.heading(tables, column));
    const std::string& file = columns.member_file[column];
    if (file.empty()) {
      text += ", style=dashed";
      add_attribute(text, "tooltip", "no copy-member file read");
    } else {
      add_attribute(text, "tooltip", file);
    }
    text += "];\n";
  }
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    if (!drawn[column]) continue;
    for (std::uint32_t copied : copies[column]) {
      if (!drawn[copied]) continue;
      text += "  m" + std::to_string(column) + " -> m" + std::to_string(copied) + ";\n";
    }
  }
  out.add(text);

  MatrixRowBuilder builder(answer);
  MatrixRow row;
  std::size_t program = 0;
  for (const std::uint32_t i : answer.rows) {
    const FileEntry& file = tables.files.at(i);
    // Appended, not "p" + ...: GCC 12 warns falsely of a restrict overlap.
    std::string node(1, 'p');
    // Counted before a program can be left out, so a narrowed graph keeps the full graph's
    // numbers: with the second of three left out, the nodes are p1 and p3.
    node += std::to_string(++program);
    builder.build(i, row);
    // A narrowed graph holds the programs that use a kept member.
    bool uses_kept = columns.all_kept();
    for (std::uint32_t column : columns.kept) uses_kept = uses_kept || row.mark(column) != ' ';
    if (!uses_kept) continue;
    text = "  " + node + " [shape=box";
    add_attribute(text, "label", file.base_name);
    add_attribute(text, "tooltip", file.path);
    text += "];\n";
    for (std::uint32_t column = 1; column <= columns.count; ++column) {
      const char mark = row.mark(column);
      if ((mark == 'D' || mark == 'B') && drawn[column]) {
        text += "  " + node + " -> m" + std::to_string(column) + ";\n";
      }
    }
    out.add(text);
  }
  out.add("}\n");
}

}  // namespace mbrgrid
