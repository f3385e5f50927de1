/*
 * Writes the heading, then turns each program row into CSV lines on worker threads through
 * write_row_lines, which passes the finished text to `out` in row order. The column fields are
 * quoted before the workers start and only read by them; what a row changes lives in its RowWorker
 * or in `lines`. Each row takes two passes, one summing sizes and one copying, and both must agree
 * to the byte.
 */
#include "writers/pairs_writer.h"

#include <cstring>
#include <string>
#include <vector>

#include "answer/matrix_row_builder.h"
#include "writers/csv_field.h"
#include "writers/row_lines.h"

namespace mbrgrid {

void write_pairs(const Answer& answer, OutputWriter& out, unsigned jobs) {
  const Tables& tables = *answer.tables;
  const MatrixColumns& columns = answer.columns;
  out.add(kPairsHeading);
  out.add("\r\n");
  // Every name and path as its field, quoted once, not once a line.
  std::vector<std::string> name_field(columns.count + std::size_t{1});
  // Columns are numbered from 1, so both vectors have one element more and element 0 stays empty.
  std::vector<std::string> member_file_field(columns.count + std::size_t{1});
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    append_csv_field(name_field[column], columns.heading(tables, column));
    append_csv_field(member_file_field[column], columns.member_file[column]);
  }
  write_row_lines(
      answer, jobs,
      [&](RowWorker& worker, std::size_t file_index, std::string& lines) {
        // No column kept: no line, and no mark is worked out.
        if (columns.kept.empty()) return;
        const FileEntry& file = tables.files.at(file_index);
        worker.builder.build(file_index, worker.row, &worker.via);
        // The program's fields, the first and the fifth of each line.
        std::string& program_field = worker.scratch;
        program_field.clear();
        append_csv_field(program_field, file.base_name);
        const std::size_t program_length = program_field.size();
        program_field.push_back(',');
        append_csv_field(program_field, file.path);
        // Both views are taken after the last append, because growth could move the characters.
        // The stored length splits them, not a search for a comma, which a quoted name may hold.
        // Name P with path S/P.CBL gives "P,S/P.CBL", length 1, and the views "P" and "S/P.CBL".
        const std::string_view program = std::string_view(program_field).substr(0, program_length);
        const std::string_view program_file =
            std::string_view(program_field).substr(program_length + 1);
        // The row's lines in one piece: their sizes first, then the
        // fields copied into room set aside once, not appended one by one.
        const auto through_of = [&](std::uint32_t column, char mark) {
          // 0 stands for an empty via field. The range check also keeps the result a valid index
          // into name_field.
          const std::uint32_t through = worker.via[column];
          return mark != 'D' && through >= 1 && through <= columns.count ? through : 0;
        };
        // The 8 are five commas, the mark, CR and LF.
        const std::size_t fixed = program.size() + program_file.size() + std::size_t{8};
        std::vector<std::uint32_t>& marked = worker.columns;
        marked.clear();
        std::size_t bytes = 0;
        for (std::uint32_t column : columns.kept) {
          const char mark = worker.row.mark(column);
          if (mark == ' ') continue;
          marked.push_back(column);
          const std::uint32_t through = through_of(column, mark);
          // For "P,B,I,A,src/P.CBL,cpy/B.CPY" this adds 18 (1 + 9 + 8), 1 for B, 9 for its file
          // and 1 for A: 29 bytes with the line end.
          bytes += fixed + name_field[column].size() + member_file_field[column].size() +
                   (through != 0 ? name_field[through].size() : 0);
        }
        const std::size_t begin = lines.size();
        // `lines` may already hold earlier rows of the same piece, so the new ones start at its
        // old end. `at` stays valid because nothing resizes `lines` during the copying.
        lines.resize(begin + bytes);
        char* at = lines.data() + begin;
        const auto put = [&at](std::string_view text) {
          std::memcpy(at, text.data(), text.size());
          at += text.size();
        };
        for (std::uint32_t column : marked) {
          const char mark = worker.row.mark(column);
          put(program);
          *at++ = ',';
          put(name_field[column]);
          *at++ = ',';
          *at++ = mark;
          *at++ = ',';
          // The same through_of as in the sizing pass, so that the bytes written match the room
          // made.
          if (const std::uint32_t through = through_of(column, mark)) put(name_field[through]);
          *at++ = ',';
          put(program_file);
          *at++ = ',';
          put(member_file_field[column]);
          *at++ = '\r';
          *at++ = '\n';
        }
      },
      out);
}

}  // namespace mbrgrid
