#include "writers/own_output.h"

#include "writers/pairs_writer.h"

namespace mbrgrid {

namespace {

constexpr std::string_view kPageFirstLine = "<!DOCTYPE html>";
constexpr std::string_view kGraphFirstLine = "digraph \"copy members\" {";
// The json answer's first line is "{" alone: its second line tells.
constexpr std::string_view kJsonStart = "{\n  \"schema\": ";

bool all_digits(std::string_view text, std::size_t at_least) {
  if (text.size() < at_least) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// NAME,yymmdd,files,columns: the three fields after the last commas.
bool is_title_line(std::string_view line) {
  std::size_t minimums[] = {3, 3, 6};
  for (std::size_t minimum : minimums) {
    const std::size_t comma = line.rfind(',');
    if (comma == std::string_view::npos) return false;
    std::string_view field = line.substr(comma + 1);
    if (!all_digits(field, minimum) || (minimum == 6 && field.size() != 6)) return false;
    line = line.substr(0, comma);
  }
  return true;
}

// OBJECT.o: PROGRAM ...: the target ends in ".o" at the first colon that
// is neither escaped nor the end of the line.
bool is_make_rule(std::string_view line) {
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] == '\\') {
      ++at;
      continue;
    }
    if (line[at] != ':') continue;
    const std::string_view target = line.substr(0, at);
    return target.size() > 2 && target.substr(target.size() - 2) == ".o" &&
           line.substr(at).rfind(": ", 0) == 0 && line.size() > at + 2;
  }
  return false;
}

}  // namespace

bool starts_as_own_output(std::string_view start) {
  if (start.starts_with(kJsonStart)) return true;
  std::size_t end = start.find('\n');
  if (end == std::string_view::npos) return false;
  std::string_view line = start.substr(0, end);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return is_title_line(line) || line == kPairsHeading || line == kPageFirstLine ||
         line == kGraphFirstLine || is_make_rule(line);
}

}  // namespace mbrgrid
