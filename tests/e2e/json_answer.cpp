/*
 * Runs json_answer.py under a Python that has jsonschema and splits its tab-separated output into
 * facts, one a line. The pairs answer is read into the same shape, so that a test can compare the
 * two with a plain ==. Callers ask json_python() first, because read_json_answer puts its path
 * straight into the command. The tree writers make the inputs for these comparisons.
 */
#include "json_answer.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace mbrgrid::e2e {

// The probe's result is static, taken once for the process, so MBRGRID_PYTHON has to be set before
// the first call.
std::string json_python() {
  const char* named = std::getenv("MBRGRID_PYTHON");
  const std::string python = named != nullptr && *named != '\0' ? named : "/usr/bin/python3";
  // Asked without an import, so that a missing module prints nothing.
  static const bool has_jsonschema =
      ::access(python.c_str(), X_OK) == 0 &&
      std::system((shell_quoted(python) +
                   " -c 'import importlib.util, sys; "
                   "sys.exit(importlib.util.find_spec(\"jsonschema\") is None)'")
                      .c_str()) == 0;
  return has_jsonschema ? python : "";
}

bool read_json_answer(const Tree& tree, std::string_view file, std::vector<JsonFact>* facts,
                      std::string* error) {
  const std::string source = MBRGRID_SOURCE_DIR;
  const RunResult run = tree.run_tool(
      shell_quoted(json_python()) + " " + shell_quoted(source + "/tests/e2e/json_answer.py") + " " +
      shell_quoted(source + "/docs/mbrgrid-answer.schema.json") + " " + shell_quoted(file));
  // Cleared before the status is looked at, so a failed read leaves no facts of an earlier answer
  // behind.
  facts->clear();
  if (run.status != 0) {
    *error = "status " + std::to_string(run.status) + ": " + run.err;
    return false;
  }
  std::istringstream lines(run.raw_out);
  std::string text;
  while (std::getline(lines, text)) {
    // A fact starts with one empty field, so back() is valid from the first character, and a
    // trailing tab keeps its empty last field: "a<TAB>b<TAB>" gives three fields.
    JsonFact& fact = facts->emplace_back(1);
    for (char c : text) {
      if (c == '\t') {
        fact.emplace_back();
      } else {
        fact.back() += c;
      }
    }
  }
  return true;
}

std::vector<JsonFact> facts_of(const std::vector<JsonFact>& facts, std::string_view kind) {
  std::vector<JsonFact> found;
  for (const JsonFact& fact : facts) {
    if (fact[0] == kind) found.emplace_back(fact.begin() + 1, fact.end());
  }
  return found;
}

void write_hostile_tree(const Tree& tree) {
  tree.write("prog dir/ar$2.cbl",
             source({"DATA DIVISION.", "COPY ADDR.", "COPY ZIP.", "COPY TAX$."}));
  tree.write("prog dir/INV 3.cbl", source({"DATA DIVISION.", "COPY LOOPA.", "COPY DFHAID."}));
  // The literal with \x01 is split because a hex escape takes in all hex digits that follow, and A
  // and B are such digits.
  tree.write("prog dir/h.cbl", source({"DATA DIVISION.", "COPY <img.", "COPY A&B.", "COPY X\"Y.",
                                       "COPY </script>.", "COPY Q'R.", "COPY BACK\\.",
                                       "COPY T\x01"
                                       "AB.",
                                       "copy lower.", "EXEC SQL INCLUDE SQLCA END-EXEC."}));
  tree.write("prog dir/cafe.cbl",
             source({"DATA DIVISION.", "COPY \xe2\x82\xacUR.", "COPY K\xc4SE.", "COPY TWICE."}));
  tree.write("cpy/addr.cpy", source({"COPY ZIP."}));
  tree.write("cpy/zip.cpy", source({"01 Z PIC X."}));
  tree.write("cpy/loopa.cpy", source({"COPY LOOPB."}));
  tree.write("cpy/loopb.cpy", source({"COPY LOOPA."}));
  tree.write("cpy/tax$.cpy", source({"01 T PIC X."}));
  tree.write("cpy/a&b.cpy", source({"COPY <b>X</b>."}));
  tree.write("cpy/q'r.cpy", source({"COPY ZIP."}));
  tree.write("cpy/twice.cpy", source({"COPY ZIP.", "COPY ADDR."}));
  tree.write("cpy/unused.cpy", source({"COPY ZIP."}));
}

void write_byte_named_tree(const Tree& tree) {
  tree.write("src/caf\xe9.cbl", source({"DATA DIVISION.", "COPY \xe2\x82\xacUR."}));
  tree.write("cpy/\xe2\x82\xacur.cpy", source({"COPY ZIP."}));
  tree.write("cpy/zip.cpy", source({"01 Z PIC X."}));
}

std::vector<JsonFact> pairs_facts(const std::string& pairs) {
  std::vector<JsonFact> facts;
  std::istringstream in(pairs);
  std::string text;
  std::getline(in, text);  // the heading
  while (std::getline(in, text)) {
    // getline leaves the CR of a CR LF ending, which would otherwise become part of the last
    // field.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    facts.push_back(quoted_csv_fields(text));
  }
  return facts;
}

}  // namespace mbrgrid::e2e
