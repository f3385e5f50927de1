// The state of one run: command line, patterns, tables, counts and the
// buffers of the stages, in one object passed explicitly to every stage.
// It is set aside once at start (it is large: allocate it, do not put it on
// the stack) and lives for the whole run.
#ifndef MBRGRID_RUN_RUN_STATE_H_
#define MBRGRID_RUN_RUN_STATE_H_

#include <cstdint>
#include <string>

#include "files/search_record.h"
#include "matrix/matrix_row.h"
#include "platform/record_reader.h"
#include "scan/tables.h"

namespace mbrgrid {

struct RunState {
  // Command line. The patterns and the output name are kept whole: they are
  // never cut to a width.
  std::string command_text;
  std::string source_pattern;
  std::string copy_pattern;
  std::size_t word_count = 0;  // words found in command_text, at most 3
  char usage_shown = '0';
  std::string output_file_name;

  // Processing loop.
  std::string pass_pattern;
  std::string current_name;     // the name found, as the search reports it
  std::string input_file_name;  // current_name as shown and entered
  bool more_files = false;
  char search_mode = '0';  // '0' first request of a pass, '1' every later one
  std::string found_name;  // the name the search delivered last
  SearchRecord search;
  RecordReader reader;

  Tables tables;

  // Matrix.
  std::uint16_t column_count = 0;
  MatrixRow row;
};

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_RUN_STATE_H_
