// One COPY statement (or SQL INCLUDE) as the scanner found it: what the
// sinks of the scan, the results of the workers and the member table are
// handed.
#ifndef MBRGRID_SCAN_STATEMENT_H_
#define MBRGRID_SCAN_STATEMENT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mbrgrid {

struct Statement {
  std::string_view member;    // the member name as the rules give it
  std::uint32_t line_no = 0;  // the line the statement starts on
  // The library of COPY NAME OF LIBRARY (or IN LIBRARY): the word after OF
  // or IN, taken as the name is (quotes dropped, capitals under any case);
  // empty when the statement names none, and in an SQL INCLUDE.
  std::string_view library;
  // When the member was written as a literal: its text between the quotes,
  // doubled quotes undone, path and extension included; empty for a word.
  std::string_view literal;
  // The same for a library written as a literal (OF "../copybooks").
  std::string_view library_literal;
  // The statement has a REPLACING phrase.
  bool replacing = false;
};

// Statements the rules do not count but a wider rule would.
enum class Uncounted : std::uint8_t {
  // COPY (or with SQL INCLUDE on, INCLUDE) not in capitals, or after a
  // DATA DIVISION header that is not in capitals
  kNotInCapitals,
  kSqlInclude,  // an SQL INCLUDE in either form, SQL INCLUDE being off
  // A COPY with nothing after it on its line, read line by line: its name
  // stands on a later line, which a statement read over lines takes.
  kNameOnNextLine,
  // A statement that names no member (COPY.): nothing counts it.
  kWithoutName,
};
inline constexpr std::size_t kUncountedKinds = 4;

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_STATEMENT_H_
