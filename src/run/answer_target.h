// Where the answer goes and in which form, as the command line asks: the
// matrix file beside the programs by default; -o FILE, or standard output
// for -o - and for the formats meant for tools when no -o is given.
#ifndef MBRGRID_RUN_ANSWER_TARGET_H_
#define MBRGRID_RUN_ANSWER_TARGET_H_

#include <string>

#include "platform/clock.h"
#include "run/options.h"

namespace mbrgrid {

struct AnswerTarget {
  // --format, or list when changes are asked about, or pairs when --member
  // is given, or csv.
  const AnswerFormat* format = nullptr;
  bool to_standard_output = false;
  // The file created, with every "\" read as "/"; empty for standard output.
  std::string path;
  // What the closing line names: the file as given or formed, or "-".
  std::string shown_name;
  // What the title line of a csv matrix begins with: the file as given, or
  // the formed name when there is none (standard output included).
  std::string title_name;
};

AnswerTarget answer_target(const Options& options, Clock& clock);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_ANSWER_TARGET_H_
