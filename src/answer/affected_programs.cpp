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

// The first few paths of a note's list and how many the list holds: the
// note names no more than its line shows.
struct FirstPaths {
  std::size_t count = 0;
  std::vector<std::string> paths;   // the first kNamedUnaffected
  std::vector<std::string> extras;  // beside each: the file that hides it
  std::string member;               // of the first: the member it is the file of

  void add(std::string_view path, std::string_view extra = {}) {
    if (count++ < kNamedUnaffected) {
      paths.emplace_back(path);
      extras.emplace_back(extra);
    }
  }
};

std::string unaffected_note(const FirstPaths& paths) {
  std::string note = std::to_string(paths.count);
  note += paths.count == 1 ? " changed path leads to no program: "
                           : " changed paths lead to no program: ";
  for (std::size_t i = 0; i < paths.paths.size(); ++i) {
    if (i > 0) note += ", ";
    note += paths.paths[i];
  }
  if (paths.count > kNamedUnaffected) note += ", ...";
  return note;
}

// One path as its note has always named it; several counted, the first few
// named.
Diagnostic hidden_note(const FirstPaths& hidden) {
  const std::string& path = hidden.paths[0];
  const std::string& winner = hidden.extras[0];
  if (hidden.count == 1) {
    return Diagnostic(NoteKind::kChangedFileHidden,
                      path + ": hidden by " + winner + ", the file of member " + hidden.member +
                          "; nothing to rebuild",
                      path, 0, std::vector<std::string>{hidden.member, winner});
  }
  std::string text = std::to_string(hidden.count) +
                     " changed files are hidden by an earlier file of their name; nothing to "
                     "rebuild: ";
  for (std::size_t i = 0; i < hidden.paths.size(); ++i) {
    if (i > 0) text += ", ";
    text += hidden.paths[i] + " (by " + hidden.extras[i] + ")";
  }
  if (hidden.count > kNamedUnaffected) text += ", ...";
  return Diagnostic(NoteKind::kChangedFileHidden, std::move(text), path, 0, hidden.paths);
}

Diagnostic deleted_note(const FirstPaths& deleted) {
  const std::string& path = deleted.paths[0];
  if (deleted.count == 1) {
    return Diagnostic(NoteKind::kChangedProgramDeleted,
                      path + ": a deleted program; nothing to rebuild", path);
  }
  std::string text = std::to_string(deleted.count) + " deleted programs; nothing to rebuild: ";
  for (std::size_t i = 0; i < deleted.paths.size(); ++i) {
    if (i > 0) text += ", ";
    text += deleted.paths[i];
  }
  if (deleted.count > kNamedUnaffected) text += ", ...";
  return Diagnostic(NoteKind::kChangedProgramDeleted, std::move(text), path, 0, deleted.paths);
}

// A change that names members: its columns and the folder lists it
// concerns, as ranges of the tables beside.
struct MemberChange {
  std::size_t change = 0;
  std::size_t columns_begin = 0;
  std::size_t columns_end = 0;
  std::size_t folders_begin = 0;
  std::size_t folders_end = 0;  // an empty range: all folders
};

}  // namespace

AffectedPrograms affected_programs(const Answer& answer, const ChangeMatches& changes) {
  const Tables& tables = *answer.tables;
  const MatrixColumns& columns = answer.columns;
  AffectedPrograms result;
  const ColumnsByName by_name(tables, columns);
  // The changes that name members, with the columns and folders of each,
  // and the changes that name each program file, in the order given: only
  // these are kept of a list, the rest is a bit or two a change.
  std::vector<MemberChange> member_changes;
  std::vector<std::uint32_t> change_columns;
  std::vector<std::uint32_t> change_folders;
  std::unordered_map<std::size_t, std::vector<std::size_t>> program_changes;
  std::vector<bool> noted(changes.size(), false);
  // The hidden files and the deleted programs: one note of each kind, where
  // its first path stands among the changes.
  FirstPaths hidden;
  FirstPaths deleted;
  std::vector<NoteKind> first_note_kinds;
  std::vector<ChangeMatch> matches;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    changes.match(i, &matches);
    MemberChange member{i, change_columns.size(), 0, change_folders.size(), 0};
    for (const ChangeMatch& match : matches) {
      switch (match.kind) {
        case MatchKind::kProgram: {
          std::vector<std::size_t>& named = program_changes[match.file];
          if (named.empty() || named.back() != i) named.push_back(i);
          break;
        }
        case MatchKind::kMemberFile:
          // Every column of the file: a name's, a folder's, a library's or a
          // path's.
          by_name.add_file(match.file, change_columns);
          break;
        case MatchKind::kMemberName:
          by_name.add(match.name, true, change_columns);
          if (!match.only_for_folders.empty()) {
            // The last such match of the change is the one that counts.
            change_folders.resize(member.folders_begin);
            change_folders.insert(change_folders.end(), match.only_for_folders.begin(),
                                  match.only_for_folders.end());
          }
          break;
        case MatchKind::kHiddenFile:
          if (hidden.count == 0) {
            first_note_kinds.push_back(NoteKind::kChangedFileHidden);
            hidden.member = match.name;
          }
          hidden.add(changes.path(i), match.winner);
          noted[i] = true;
          break;
        case MatchKind::kDeletedProgram:
          if (deleted.count == 0) first_note_kinds.push_back(NoteKind::kChangedProgramDeleted);
          deleted.add(changes.path(i));
          noted[i] = true;
          break;
      }
    }
    member.columns_end = change_columns.size();
    member.folders_end = change_folders.size();
    if (member.columns_end != member.columns_begin) {
      member_changes.push_back(member);
    } else {
      change_folders.resize(member.folders_begin);
    }
  }
  for (const NoteKind kind : first_note_kinds) {
    result.notes.push_back(kind == NoteKind::kChangedFileHidden ? hidden_note(hidden)
                                                                : deleted_note(deleted));
  }
  result.columns = change_columns;
  std::sort(result.columns.begin(), result.columns.end());
  result.columns.erase(std::unique(result.columns.begin(), result.columns.end()),
                       result.columns.end());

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
    auto named = program_changes.find(file_index);
    const std::vector<std::size_t>& itself = named == program_changes.end() ? none : named->second;
    AffectedProgram program;
    // The changes that name the file and those that name its members, in
    // the order given.
    std::size_t next_itself = 0;
    std::size_t next_member = 0;
    while (next_itself < itself.size() || next_member < member_changes.size()) {
      const bool take_itself = next_member == member_changes.size() ||
                               (next_itself < itself.size() &&
                                itself[next_itself] <= member_changes[next_member].change);
      if (take_itself) {
        const std::size_t i = itself[next_itself++];
        program.causes.push_back(
            ChangeCause{std::string(changes.path(i)), std::string(), ' ', std::string()});
        leads_somewhere[i] = true;
        continue;
      }
      const MemberChange& member = member_changes[next_member++];
      const std::size_t i = member.change;
      const auto folders_begin =
          change_folders.begin() + static_cast<std::ptrdiff_t>(member.folders_begin);
      const auto folders_end =
          change_folders.begin() + static_cast<std::ptrdiff_t>(member.folders_end);
      if (folders_begin != folders_end && answer.folders != nullptr &&
          std::find(folders_begin, folders_end, answer.folders->list_of(file_index)) ==
              folders_end) {
        continue;
      }
      for (std::size_t c = member.columns_begin; c < member.columns_end; ++c) {
        const std::uint32_t column = change_columns[c];
        const char mark = row.mark(column);
        if (mark == ' ') continue;
        ChangeCause cause{std::string(changes.path(i)), columns.heading(tables, column), mark,
                          std::string()};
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

  FirstPaths unaffected;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (!leads_somewhere[i] && !noted[i]) unaffected.add(changes.path(i));
  }
  if (unaffected.count != 0) {
    result.notes.emplace_back(NoteKind::kChangesLeadNowhere, unaffected_note(unaffected),
                              std::string(), 0, unaffected.paths);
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
