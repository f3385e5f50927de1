/*
 * Appends one field to the caller's line, adding no separator.
 */
#include "writers/csv_field.h"

namespace mbrgrid {

void append_csv_field(std::string& line, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    line.append(field);
    return;
  }
  line.push_back('"');
  for (char c : field) {
    // The field a"b is written as "a""b".
    if (c == '"') line.push_back('"');
    line.push_back(c);
  }
  line.push_back('"');
}

}  // namespace mbrgrid
