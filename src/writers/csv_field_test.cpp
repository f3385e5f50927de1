/*
 * Runs a table of fields through append_csv_field and compares the whole resulting line.
 */
#include "writers/csv_field.h"

#include <gtest/gtest.h>

#include <string>

namespace mbrgrid {
namespace {

TEST(CsvFieldTest, QuotesOnlyFieldsThatNeedIt) {
  const struct {
    std::string_view field, written;
  } cases[] = {
      {"PAY", "PAY"},
      {" padded ", " padded "},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"#$ ;'", "#$ ;'"},
  };
  for (const auto& c : cases) {
    // Text already in the line must survive, so the empty field has to leave exactly "x,".
    std::string line = "x,";
    append_csv_field(line, c.field);
    EXPECT_EQ(line, "x," + std::string(c.written)) << c.field;
  }
}

}  // namespace
}  // namespace mbrgrid
