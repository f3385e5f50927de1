/*
 * Settles the format first, because without -o it is the format that chooses between standard
 * output and a file; the names follow from that choice.
 */
#include "run/answer_target.h"

#include "run/output_name.h"

namespace mbrgrid {

AnswerTarget answer_target(const Options& options, Clock& clock) {
  AnswerTarget target;
  if (options.format != nullptr) {
    target.format = options.format;
  } else if (options.asks_about_changes()) {
    target.format = find_answer_format("list");
  } else if (!options.members.empty()) {
    target.format = find_answer_format("pairs");
  } else {
    target.format = &answer_formats().front();
  }
  target.to_standard_output =
      options.output ? *options.output == "-" : target.format->to_standard_output;
  const bool named_file = options.output && !target.to_standard_output;
  // A name is formed for standard output too: with -o - and S/PG*.CBL the title name is S/PG.MUG
  // while shown_name is "-".
  target.title_name =
      named_file ? *options.output : make_output_file_name(options.source_pattern(), clock);
  if (target.to_standard_output) {
    target.shown_name.assign(1, '-');  // assigning "-" trips a false GCC 12 warning
  } else {
    target.shown_name = target.title_name;
    target.path = output_file_path(target.shown_name);
  }
  return target;
}

}  // namespace mbrgrid
