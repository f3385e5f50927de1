// The answer as a run builds it for the writers, from the compact
// description of tables_for_test.h. Each file's path is its name after the
// directory of its pass.
#ifndef MBRGRID_TESTS_SUPPORT_ANSWER_FOR_TEST_H_
#define MBRGRID_TESTS_SUPPORT_ANSWER_FOR_TEST_H_

#include <string_view>

#include "answer/answer.h"
#include "platform/console.h"
#include "support/tables_for_test.h"
#include "writers/answer_formats.h"
#include "writers/output_writer.h"

namespace mbrgrid {

// The answer of the tables as they stand; what building it says goes to
// `console`.
inline Answer answer_for_test(const Tables& tables, Console& console,
                              const AnswerRequest& request = {}) {
  Diagnostics diagnostics(console);
  return build_answer(tables, request, diagnostics);
}

inline Answer prepare_answer_for_test(Tables& tables, Console& console, std::string_view programs,
                                      std::string_view copies,
                                      std::string_view program_directory = "",
                                      std::string_view copy_directory = "",
                                      const AnswerRequest& request = {}) {
  scan_for_test(tables, console, programs, copies);
  for (FileEntry& file : tables.files.entries()) {
    file.path.insert(0, file.kind == FileKind::kProgram ? program_directory : copy_directory);
  }
  return answer_for_test(tables, console, request);
}

// The answer written in `format` as a run writes it, what it says going to
// `console`.
inline bool write_answer_for_test(std::string_view format, const Answer& answer,
                                  const RunReport& report, OutputWriter& out, Console& console) {
  Diagnostics diagnostics(console);
  return write_answer_output(*find_answer_format(format), answer, report, out, diagnostics);
}

// Opens `out`, has `write` fill it and finishes it, as a run does; true
// when the output is in place.
template <typename Write>
bool write_output_for_test(OutputWriter& out, Write write) {
  out.open();
  write(out);
  return out.finish();
}

}  // namespace mbrgrid

#endif  // MBRGRID_TESTS_SUPPORT_ANSWER_FOR_TEST_H_
