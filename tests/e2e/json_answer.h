// The json answer read back for the end-to-end tests: validated against the
// schema in docs/ by a real validator (Debian's python3-jsonschema) and parsed
// by Python's JSON parser, its facts handed back as lines of fields.
#ifndef MBRGRID_TESTS_E2E_JSON_ANSWER_H_
#define MBRGRID_TESTS_E2E_JSON_ANSWER_H_

#include <string>
#include <string_view>
#include <vector>

#include "e2e_support.h"

namespace mbrgrid::e2e {

// The Python that has jsonschema (MBRGRID_PYTHON, or /usr/bin/python3), or
// empty when there is none.
std::string json_python();

// One fact of the answer: its kind, then its fields (see json_answer.py).
using JsonFact = std::vector<std::string>;

// The facts of the answer in `file` of `tree`; false, with *error the
// validator's or parser's words, when it is not valid.
bool read_json_answer(const Tree& tree, std::string_view file, std::vector<JsonFact>* facts,
                      std::string* error);

// The facts of one kind, without the kind.
std::vector<JsonFact> facts_of(const std::vector<JsonFact>& facts, std::string_view kind);

// The pairs answer as facts: program, member, mark, via, program file,
// member file.
std::vector<JsonFact> pairs_facts(const std::string& pairs);

// A tree of hostile names for the answers for tools: markup, quotes, a
// backslash, a control byte, UTF-8 and Latin-1 in member names (the file
// names are ASCII, so that a Windows build reads the same tree); a cycle
// (LOOPA, LOOPB), TWICE reaching ZIP twice, members without a file, a file
// no program uses (UNUSED), a COPY in small letters and an EXEC SQL INCLUDE,
// both not counted. Programs in "prog dir", copy members in "cpy".
void write_hostile_tree(const Tree& tree);

// Programs and members whose file names are bytes outside ASCII: src/caf\xe9
// (Latin-1) copies the euro sign's member, whose file cpy/\xe2\x82\xacur.cpy
// (UTF-8) copies ZIP.
void write_byte_named_tree(const Tree& tree);

#define SKIP_WITHOUT_JSON_PYTHON()                                                  \
  if (json_python().empty())                                                        \
  GTEST_SKIP() << "no Python with jsonschema: install Debian's python3-jsonschema " \
                  "(scripts/test does) or name a Python in MBRGRID_PYTHON"

}  // namespace mbrgrid::e2e

#endif  // MBRGRID_TESTS_E2E_JSON_ANSWER_H_
