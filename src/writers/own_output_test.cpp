/*
 * Checks starts_as_own_output against one table of file beginnings, each paired with the result
 * expected. The accepted rows vary what may differ in a real answer, such as a quoted or an empty
 * name before the date. The refused rows hold source lines, empty input and near misses that
 * differ from an accepted line in one detail: a date of four digits, a count of two, or a blank
 * before the line end.
 */
#include "writers/own_output.h"

#include <gtest/gtest.h>

#include <string>

namespace mbrgrid {
namespace {

TEST(OwnOutputTest, TheFirstLinesThisToolWritesAreKnownAndNoSourceIs) {
  const struct {
    std::string_view start;
    bool own;
  } cases[] = {
      // The matrix's title line, under any name, the counts in full or not.
      {"S/261226.MUG,261226,002,001\r\nP       ,D\r\n", true},
      {"out/deps.csv,240305,1234,000\r\n", true},
      {"\"a,b.MUG\",240305,001,000\r\n", true},
      {",240305,001,000\r\n", true},
      // The pairs heading, the page, the make rules.
      {"program,member,mark,via,program_file,member_file\r\nP,M,D,,P.CBL,M.CPY\r\n", true},
      {"<!DOCTYPE html>\n<html lang=\"en\">\n", true},
      {"{\n  \"schema\": 1,\n", true},
      {"digraph \"copy members\" {\n  rankdir=LR;\n", true},
      {"src/P.o: src/P.cbl cpy/A.cpy\n", true},
      {"my\\ progs/P\\:1.o: my\\ progs/P\\:1.cbl\n", true},
      {"P.o: P.cbl\n", true},
      // Sources and anything else.
      {"000100 IDENTIFICATION DIVISION.\n", false},
      {"       COPY M.\n", false},
      {"", false},
      {"\n", false},
      {"S/261226.MUG,2612,002,001\r\n", false},
      {"S/261226.MUG,261226,02,001\r\n", false},
      {"S/261226.MUG,261226,002,001 \r\n", false},
      {"program,member\r\n", false},
      {"P.o:\n", false},
      {"P.cbl: P.o\n", false},
      {"<!DOCTYPE html>x\n", false},
      {"{\n  \"name\": 1,\n", false},
      {"digraph g {\n", false},
  };
  // The beginning itself is the failure message, as the rows carry no other label.
  for (const auto& c : cases) EXPECT_EQ(starts_as_own_output(c.start), c.own) << c.start;
}

}  // namespace
}  // namespace mbrgrid
