#include "run/write_answer.h"

#include <cstdint>
#include <string>
#include <vector>

#include "matrix/column_numbering.h"
#include "matrix/csv_writer.h"
#include "matrix/file_order.h"
#include "matrix/make_writer.h"
#include "matrix/matrix_columns.h"
#include "matrix/output_writer.h"
#include "matrix/pairs_writer.h"
#include "scan/reach_marking.h"

namespace mbrgrid {

bool write_answer(Tables& tables, const Options& options, const AnswerTarget& target,
                  Platform& platform) {
  Console& console = platform.console;
  mark_reached_members(tables, console);
  std::uint32_t column_count = 0;
  number_member_columns(tables, column_count, console);
  MatrixColumns columns = matrix_columns(tables, column_count);
  // The member files are found in scan order, so before the rows are sorted.
  if (target.format != OutputFormat::kCsv) find_member_files(tables, columns);
  if (!options.members.empty()) {
    for (const std::string& name :
         keep_named_columns(tables, options.members, options.any_case, columns)) {
      console.note("--member " + name + ": no program uses a member of that name");
    }
  }
  sort_file_table(tables, options.no_limits);

  OutputWriter out(platform.files,
                   target.to_standard_output ? OutputTo::kStandardOutput : OutputTo::kFile,
                   target.path);
  switch (target.format) {
    case OutputFormat::kPairs:
      return write_pairs(tables, columns, out, console);
    case OutputFormat::kMake:
      return write_make_rules(tables, columns, out, console);
    case OutputFormat::kCsv:
    case OutputFormat::kHtml:  // refused before the run
      break;
  }
  CsvLayout layout;
  layout.without_limits = options.no_limits;
  return write_matrix(tables, columns, target.title_name, platform.clock.date_yymmdd(), layout, out,
                      console);
}

}  // namespace mbrgrid
