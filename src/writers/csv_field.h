// A field of a CSV line as RFC 4180 writes it: quoted only when it holds a
// comma, a quotation mark, CR or LF, each quotation mark inside then doubled;
// any other field as it is, spaces included.
#ifndef MBRGRID_WRITERS_CSV_FIELD_H_
#define MBRGRID_WRITERS_CSV_FIELD_H_

#include <string>
#include <string_view>

namespace mbrgrid {

void append_csv_field(std::string& line, std::string_view field);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_CSV_FIELD_H_
