// A generated fixed-form source for the micro-benchmarks: sequence numbers
// in columns 1 to 6, a DATA DIVISION header near the top, about one line in
// 10 a comment and one in 100 a COPY of one of 10 members. Most lines carry
// an identification area in columns 73 to 80; the rest end earlier.
#ifndef MBRGRID_BENCH_FIXED_FORM_SOURCE_H_
#define MBRGRID_BENCH_FIXED_FORM_SOURCE_H_

#include <cstddef>
#include <cstdio>
#include <random>
#include <string>

namespace mbrgrid {

enum class LineEnd { kLineFeed, kCarriageReturnLineFeed };

// With `indent_with_tabs`, the lines whose columns 7 and 8 are blank start
// with a tab in place of columns 1 to 8, as if typed without sequence numbers.
inline std::string fixed_form_source(std::size_t line_count, LineEnd line_end = LineEnd::kLineFeed,
                                     bool indent_with_tabs = false) {
  static const char* const kStatements[] = {
      "           MOVE WS-CUST-ID TO OUT-CUST-ID",
      "           PERFORM 2100-READ-INPUT THRU 9999-EXIT",
      "           IF WS-TRAN-AMT > WS-LIMIT-AMT",
      "              ADD WS-FEE-AMT TO WS-TOTAL-AMT",
      "           END-IF",
      "           COMPUTE WS-INT-AMT = WS-CUST-BAL * 7 / 100",
      "           DISPLAY 'TOTAL: ' WS-TOTAL-AMT",
      "           CALL 'SUB042' USING WS-WORK-AREA",
      "           05  WS-CUST-NAME             PIC X(30) VALUE SPACES.",
      "       2000-PROCESS.",
  };
  std::mt19937 random(42);
  std::string source;
  source.reserve(line_count * 82);
  char number[16];
  for (std::size_t i = 0; i < line_count; ++i) {
    std::snprintf(number, sizeof number, "%06zu", (i + 1) * 10 % 1000000);
    std::string line = number;
    unsigned roll = random() % 100;
    if (i == 20) {
      line += " DATA DIVISION.";
    } else if (roll < 10) {
      line += "* UPDATE THE CUSTOMER BALANCE FROM THE TRANSACTION FILE";
    } else if (roll < 11) {
      line += "     COPY CPY0";
      line += static_cast<char>('0' + random() % 10);
      line += ".";
    } else {
      line += kStatements[random() % std::size(kStatements)] + 6;
    }
    if (random() % 100 < 80) {
      line.resize(72, ' ');
      line += "CHG0412 ";
    }
    // A tab in place of columns 1 to 8 keeps the columns as they were.
    if (indent_with_tabs && line.compare(6, 2, "  ") == 0) line.replace(0, 8, "\t");
    if (line_end == LineEnd::kCarriageReturnLineFeed) line += '\r';
    line += '\n';
    source += line;
  }
  return source;
}

}  // namespace mbrgrid

#endif  // MBRGRID_BENCH_FIXED_FORM_SOURCE_H_
