#include "writers/make_writer.h"

#include <map>
#include <string>
#include <vector>

#include "answer/matrix_row_builder.h"
#include "writers/make_path.h"

namespace mbrgrid {

namespace {

// One program's rule in the making; `left_out` names the path that make
// cannot read back, or why the rule cannot stand.
struct ProgramRule {
  std::string line;
  std::string left_out;
};

void add_path(ProgramRule& rule, std::string_view path, MakeRole role) {
  if (rule.left_out.empty() && !append_make_path(rule.line, path, role)) {
    rule.left_out = "make cannot read the path " + std::string(path) + " back";
  }
}

}  // namespace

void write_make_rules(const Answer& answer, OutputWriter& out, std::string_view target,
                      std::vector<Diagnostic>* notes) {
  const Tables& tables = *answer.tables;
  const MatrixColumns& columns = answer.columns;
  MatrixRowBuilder builder(answer);
  MatrixRow row;
  // A copy-member file has one base name, so it is the file of one column
  // at most: a column stands for its file.
  std::vector<bool> named(columns.count + std::size_t{1}, false);
  std::vector<std::uint32_t> named_order;
  std::vector<std::uint32_t> used;
  // Each target with the first program whose rule makes it.
  std::map<std::string, std::string> program_of;
  std::vector<Diagnostic> said;
  ProgramRule rule;
  for (std::size_t k = 0; k < answer.rows.size() && out.ok(); ++k) {
    const FileEntry& file = tables.files.at(answer.rows[k]);
    builder.build(answer.rows[k], row);
    const std::string made = make_target_name(target, file);
    rule.line.clear();
    rule.left_out.clear();
    used.clear();
    // The program's own path is named first when neither it nor its target
    // can be written.
    add_path(rule, file.path, MakeRole::kPrerequisite);
    rule.line.clear();
    if (rule.left_out.empty() && !append_make_target(rule.line, target, file)) {
      rule.left_out = "make cannot read the path " + made + " back";
    }
    rule.line.append(": ");
    add_path(rule, file.path, MakeRole::kPrerequisite);
    for (std::uint32_t column : columns.kept) {
      const std::string& member_file = columns.member_file[column];
      if (row.mark(column) == ' ' || member_file.empty()) continue;
      rule.line.push_back(' ');
      add_path(rule, member_file, MakeRole::kPrerequisite);
      used.push_back(column);
    }
    // A rule whose target is among its prerequisites makes nothing.
    if (rule.left_out.empty() && file.path == made) {
      rule.left_out = "its target would be the program itself";
    }
    for (std::uint32_t column : used) {
      if (rule.left_out.empty() && columns.member_file[column] == made) {
        rule.left_out = "its target would be its member file " + made;
      }
    }
    if (!rule.left_out.empty()) {
      said.emplace_back(NoteKind::kMakeRuleLeftOut,
                        "the make rule of " + file.path + " is left out: " + rule.left_out,
                        file.path);
      continue;
    }
    auto [first, is_new] = program_of.emplace(made, file.path);
    if (!is_new) {
      said.emplace_back(NoteKind::kSharedTarget,
                        first->second + " and " + file.path + " share the target " + made +
                            "; make joins their rules",
                        file.path);
    }
    for (std::uint32_t column : used) {
      if (!named[column]) {
        named[column] = true;
        named_order.push_back(column);
      }
    }
    rule.line.push_back('\n');
    out.add(rule.line);
  }
  // A member file make cannot take as a target keeps its place among the
  // prerequisites; only its empty rule is not written.
  std::string line;
  for (std::uint32_t column : named_order) {
    line.clear();
    if (!append_make_path(line, columns.member_file[column], MakeRole::kTarget)) continue;
    line.append(":\n");
    out.add(line);
  }
  if (notes != nullptr) {
    for (Diagnostic& note : said) notes->push_back(std::move(note));
  }
}

}  // namespace mbrgrid
