// The line reader's rules written the plain way, for tests: what a
// RecordReader must deliver for the bytes of a whole file, worked out with no
// buffer, no fast path and no care for speed.
#ifndef MBRGRID_TESTS_SUPPORT_PLAIN_RECORDS_H_
#define MBRGRID_TESTS_SUPPORT_PLAIN_RECORDS_H_

#include <string>
#include <string_view>
#include <vector>

#include "scan/record_reader.h"

namespace mbrgrid {

// `text` padded with spaces to a record of 80 columns.
inline std::string padded(std::string_view text) {
  std::string record(text);
  record.resize(kRecordWidth, ' ');
  return record;
}

// Every record of `bytes`, 80 columns each.
inline std::vector<std::string> reference_records(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> records;
  std::string line;
  auto end_line = [&] {
    if (line.empty()) records.push_back(padded(""));
    for (std::size_t i = 0; i < line.size(); i += kRecordWidth) {
      records.push_back(padded(std::string_view(line).substr(i, kRecordWidth)));
    }
    line.clear();
  };
  for (char c : bytes) {
    if (c == '\r') continue;
    if (c == '\n') {
      end_line();
    } else if (c == '\t') {
      line.append(8 - line.size() % 8, ' ');
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) end_line();
  return records;
}

}  // namespace mbrgrid

#endif  // MBRGRID_TESTS_SUPPORT_PLAIN_RECORDS_H_
