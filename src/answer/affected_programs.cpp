#include "answer/affected_programs.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "answer/matrix_row_builder.h"
#include "scan/name.h"

namespace mbrgrid {

namespace {

// The columns of member names: exactly, for the file a name resolves to;
// in capitals, for a name taken from a path.
class ColumnsByName {
 public:
  ColumnsByName(const Tables& tables, const MatrixColumns& columns) {
    for (std::uint32_t column = 1; column <= columns.count; ++column) {
      if (columns.entry[column] == 0) continue;
      const std::string_view name = columns.name(tables, column);
      exact_.emplace(std::string(name), column);
      in_capitals_[in_ascii_capitals(name)].push_back(column);
      by_file_[columns.member_file_index[column]].push_back(column);
    }
  }

  // The columns whose file is `file`: with folder libraries a name has a
  // column for each folder's own file.
  void add_file(std::size_t file, std::vector<std::uint32_t>& found) const {
    auto columns = by_file_.find(file);
    if (columns != by_file_.end()) {
      found.insert(found.end(), columns->second.begin(), columns->second.end());
    }
  }

  void add(std::string_view name, bool in_capitals, std::vector<std::uint32_t>& found) const {
    if (!in_capitals) {
      auto column = exact_.find(std::string(name));
      if (column != exact_.end()) found.push_back(column->second);
      return;
    }
    auto columns = in_capitals_.find(in_ascii_capitals(name));
    if (columns == in_capitals_.end()) return;
    found.insert(found.end(), columns->second.begin(), columns->second.end());
  }

 private:
  std::unordered_map<std::string, std::uint32_t> exact_;
  std::unordered_map<std::string, std::vector<std::uint32_t>> in_capitals_;
  std::unordered_map<std::size_t, std::vector<std::uint32_t>> by_file_;
};

std::string unaffected_note(const std::vector<std::string_view>& paths) {
  std::string note = std::to_string(paths.size());
  note += paths.size() == 1 ? " changed path leads to no program: "
                            : " changed paths lead to no program: ";
  for (std::size_t i = 0; i < paths.size() && i < kNamedUnaffected; ++i) {
    if (i > 0) note += ", ";
    note += paths[i];
  }
  if (paths.size() > kNamedUnaffected) note += ", ...";
  return note;
}

// A changed file that an earlier file of its name hides.
struct HiddenChange {
  const std::string* path;
  const ChangeMatch* match;
};

// One path as its note has always named it; several counted, the first few
// named.
Diagnostic hidden_note(const std::vector<HiddenChange>& hidden) {
  const ChangeMatch& first = *hidden[0].match;
  const std::string& path = *hidden[0].path;
  if (hidden.size() == 1) {
    return Diagnostic(NoteKind::kChangedFileHidden,
                      path + ": hidden by " + first.winner + ", the file of member " + first.name +
                          "; nothing to rebuild",
                      path, 0, std::vector<std::string>{first.name, first.winner});
  }
  std::string text = std::to_string(hidden.size()) +
                     " changed files are hidden by an earlier file of their name; nothing to "
                     "rebuild: ";
  std::vector<std::string> names;
  for (std::size_t i = 0; i < hidden.size(); ++i) {
    if (i < kNamedUnaffected) {
      if (i > 0) text += ", ";
      text += *hidden[i].path + " (by " + hidden[i].match->winner + ")";
    }
    names.push_back(*hidden[i].path);
  }
  if (hidden.size() > kNamedUnaffected) text += ", ...";
  return Diagnostic(NoteKind::kChangedFileHidden, std::move(text), path, 0, std::move(names));
}

Diagnostic deleted_note(const std::vector<const std::string*>& deleted) {
  const std::string& path = *deleted[0];
  if (deleted.size() == 1) {
    return Diagnostic(NoteKind::kChangedProgramDeleted,
                      path + ": a deleted program; nothing to rebuild", path);
  }
  std::string text = std::to_string(deleted.size()) + " deleted programs; nothing to rebuild: ";
  std::vector<std::string> names;
  for (std::size_t i = 0; i < deleted.size(); ++i) {
    if (i < kNamedUnaffected) {
      if (i > 0) text += ", ";
      text += *deleted[i];
    }
    names.push_back(*deleted[i]);
  }
  if (deleted.size() > kNamedUnaffected) text += ", ...";
  return Diagnostic(NoteKind::kChangedProgramDeleted, std::move(text), path, 0, std::move(names));
}

}  // namespace

AffectedPrograms affected_programs(const Answer& answer, std::span<const MatchedChange> changes) {
  const Tables& tables = *answer.tables;
  const MatrixColumns& columns = answer.columns;
  AffectedPrograms result;
  const ColumnsByName by_name(tables, columns);
  // The columns each change names, and the changes that name each program
  // file, in the order given.
  std::vector<std::vector<std::uint32_t>> change_columns(changes.size());
  std::unordered_map<std::string_view, std::vector<std::size_t>> program_changes;
  std::vector<bool> noted(changes.size(), false);
  // The folder lists a gone path concerns, when not all.
  std::vector<const std::vector<std::uint32_t>*> change_folders(changes.size(), nullptr);
  // The hidden files and the deleted programs: one note of each kind, where
  // its first path stands among the changes.
  std::vector<HiddenChange> hidden;
  std::vector<const std::string*> deleted;
  std::vector<NoteKind> first_note_kinds;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    for (const ChangeMatch& match : changes[i].matches) {
      switch (match.kind) {
        case MatchKind::kProgram: {
          std::vector<std::size_t>& named = program_changes[match.path];
          if (named.empty() || named.back() != i) named.push_back(i);
          break;
        }
        case MatchKind::kMemberFile:
          // Every column of the file: a name's, a folder's, a library's or a
          // path's.
          by_name.add_file(match.file, change_columns[i]);
          break;
        case MatchKind::kMemberName:
          by_name.add(match.name, true, change_columns[i]);
          if (!match.only_for_folders.empty()) change_folders[i] = &match.only_for_folders;
          break;
        case MatchKind::kHiddenFile:
          hidden.push_back({&changes[i].path, &match});
          if (hidden.size() == 1) first_note_kinds.push_back(NoteKind::kChangedFileHidden);
          noted[i] = true;
          break;
        case MatchKind::kDeletedProgram:
          deleted.push_back(&changes[i].path);
          if (deleted.size() == 1) first_note_kinds.push_back(NoteKind::kChangedProgramDeleted);
          noted[i] = true;
          break;
      }
    }
    result.columns.insert(result.columns.end(), change_columns[i].begin(), change_columns[i].end());
  }
  for (const NoteKind kind : first_note_kinds) {
    result.notes.push_back(kind == NoteKind::kChangedFileHidden ? hidden_note(hidden)
                                                                : deleted_note(deleted));
  }
  std::sort(result.columns.begin(), result.columns.end());
  result.columns.erase(std::unique(result.columns.begin(), result.columns.end()),
                       result.columns.end());
  std::vector<std::size_t> member_changes;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (!change_columns[i].empty()) member_changes.push_back(i);
  }

  std::vector<bool> leads_somewhere(changes.size(), false);
  MatrixRowBuilder builder(answer);
  MatrixRow row;
  std::vector<std::uint32_t> via;
  const std::vector<std::size_t> none;
  for (const std::uint32_t file_index : answer.rows) {
    const FileEntry& file = tables.files.at(file_index);
    // Rows are built only when a member changed: a run of changed programs
    // alone reads no marks.
    if (!member_changes.empty()) builder.build(file_index, row, &via);
    auto named = program_changes.find(file.path);
    const std::vector<std::size_t>& itself = named == program_changes.end() ? none : named->second;
    AffectedProgram program;
    // The changes that name the file and those that name its members, in
    // the order given.
    std::size_t next_itself = 0;
    std::size_t next_member = 0;
    while (next_itself < itself.size() || next_member < member_changes.size()) {
      const bool take_itself =
          next_member == member_changes.size() ||
          (next_itself < itself.size() && itself[next_itself] <= member_changes[next_member]);
      if (take_itself) {
        const std::size_t i = itself[next_itself++];
        program.causes.push_back(ChangeCause{changes[i].path, std::string(), ' ', std::string()});
        leads_somewhere[i] = true;
        continue;
      }
      const std::size_t i = member_changes[next_member++];
      if (change_folders[i] != nullptr && answer.folders != nullptr &&
          std::find(change_folders[i]->begin(), change_folders[i]->end(),
                    answer.folders->list_of(file_index)) == change_folders[i]->end()) {
        continue;
      }
      for (std::uint32_t column : change_columns[i]) {
        const char mark = row.mark(column);
        if (mark == ' ') continue;
        ChangeCause cause{changes[i].path, columns.heading(tables, column), mark, std::string()};
        if (mark != 'D' && via[column] >= 1 && via[column] <= columns.count) {
          cause.via = columns.heading(tables, via[column]);
        }
        program.causes.push_back(std::move(cause));
        leads_somewhere[i] = true;
      }
    }
    if (program.causes.empty()) continue;
    program.file_index = file_index;
    program.path = file.path;
    result.programs.push_back(std::move(program));
  }

  std::vector<std::string_view> unaffected;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (!leads_somewhere[i] && !noted[i]) unaffected.push_back(changes[i].path);
  }
  if (!unaffected.empty()) {
    result.notes.emplace_back(NoteKind::kChangesLeadNowhere, unaffected_note(unaffected),
                              std::string(), 0,
                              std::vector<std::string>(unaffected.begin(), unaffected.end()));
  }
  return result;
}

Answer answer_for_changes(const Answer& answer, const AffectedPrograms& affected) {
  Answer restricted = answer;
  restricted.rows.clear();
  for (const AffectedProgram& program : affected.programs) {
    restricted.rows.push_back(static_cast<std::uint32_t>(program.file_index));
  }
  std::vector<std::uint32_t>& kept = restricted.columns.kept;
  kept.clear();
  std::set_intersection(answer.columns.kept.begin(), answer.columns.kept.end(),
                        affected.columns.begin(), affected.columns.end(), std::back_inserter(kept));
  return restricted;
}

}  // namespace mbrgrid
