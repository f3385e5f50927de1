#include "run/answer_target.h"

#include "run/output_name.h"

namespace mbrgrid {

AnswerTarget answer_target(const Options& options, Clock& clock) {
  AnswerTarget target;
  if (options.format) {
    target.format = *options.format;
  } else if (options.asks_about_changes()) {
    target.format = OutputFormat::kList;
  } else if (!options.members.empty()) {
    target.format = OutputFormat::kPairs;
  }
  target.to_standard_output =
      options.output ? *options.output == "-" : target.format != OutputFormat::kCsv;
  const bool named_file = options.output && !target.to_standard_output;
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
