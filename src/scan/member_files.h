// The copy-member file of each member entry, found once after the passes by
// one rule: a COPY of a member brings in the first copy-member file, in scan
// order, whose base name is the member's name. When the run declares
// libraries, a COPY X OF L brings in the first file X of library L instead,
// and when L is not declared or holds no X, the file an unqualified COPY X
// brings in.
//
// With names kept whole, a COPY that writes its member or its library as a
// literal is looked for as a compiler looks, the folders of the copy-member
// files standing for its include folders: COPY "sub/rec.cpy" IN "lib"
// brings in the copy-member file at FOLDER/lib/sub/rec.cpy, FOLDER the
// program's folder (for a statement in a program file), the folder the run
// started in (where a build from the top of the tree compiles), the folders
// of the file's folder list and then the folder of each copy-member file of
// the search order, in scan order; a name without a period may also end in
// .CPY, .CBL or .COB; when no file is at a place in the library the
// library is left out, as the compiler does. Paths are compared as written
// (a "\" as a "/", "." and "DIR/.." left out), the letters in any case. A
// library literal that names a declared library is that library. A
// statement found nowhere so brings in the file its name does, and is told.
//
// The reach marking, the rows, the columns and the notes all read this
// value.
#ifndef MBRGRID_SCAN_MEMBER_FILES_H_
#define MBRGRID_SCAN_MEMBER_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/folder_libraries.h"
#include "scan/tables.h"

namespace mbrgrid {

// The entries that entering a member's file covers: the file's run, or only
// its first entry when its scan was stopped. first is 0 when the member has
// no file or its file has no entries, so that it leads nowhere.
struct NestedRun {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};

struct MemberFiles {
  // By member entry, from 1: the index in the file table of the entry's
  // file, 0 when no copy-member file has its name.
  std::vector<std::uint32_t> file;
  // By member entry, from 1: what a COPY of it brings in.
  std::vector<NestedRun> nested;
  // By file, from 1: for a copy-member file the file a COPY of its base name
  // brings in (itself, or an earlier file of the same name); 0 for a
  // program file.
  std::vector<std::uint32_t> file_of_name;
  // By file, from 1: some member entry brings the file in; some entry
  // found by its path does.
  std::vector<bool> brought_in;
  std::vector<bool> brought_in_by_path;
  // By member entry, from 1, when the run declares libraries (empty when
  // it does not): the COPY named a library and found the member in a file
  // of it that is not the one an unqualified COPY finds, so that the entry
  // has a column of its own; or it named a library that is not declared or
  // holds no such member.
  std::vector<bool> through_library;
  std::vector<bool> library_missed;
  // By member entry, from 1, when names are kept whole (empty otherwise):
  // the COPY wrote a literal and found it where a compiler looks, in a file
  // that is not the one its name finds, so that the entry has a column of
  // its own; or it found nothing there and took another file (the one
  // found without its library, or its name's).
  std::vector<bool> through_path;
  std::vector<bool> path_missed;
  // By member entry, from 1, when the run has folder libraries (empty when
  // it has none): the entry found its file in its file's folder list, and
  // it is not the file the run's search order gives the name, so that the
  // entry has a column of its own.
  std::vector<bool> through_folder;

  bool found_through_folder(std::size_t index) const {
    return index < through_folder.size() && through_folder[index];
  }

  bool found_through_library(std::size_t index) const {
    return index < through_library.size() && through_library[index];
  }
  bool missed_library(std::size_t index) const {
    return index < library_missed.size() && library_missed[index];
  }
  bool found_through_path(std::size_t index) const {
    return index < through_path.size() && through_path[index];
  }
  bool missed_path(std::size_t index) const {
    return index < path_missed.size() && path_missed[index];
  }
  bool is_brought_in(std::size_t file_index) const {
    return file_index < brought_in.size() && brought_in[file_index];
  }
  bool is_brought_in_by_path(std::size_t file_index) const {
    return file_index < brought_in_by_path.size() && brought_in_by_path[file_index];
  }
  // The entry's file is not the one its name finds: it has a column of its
  // own.
  bool has_own_column(std::size_t index) const {
    return found_through_library(index) || found_through_path(index);
  }
  // What the column of entry `index` stands for beside its name: the
  // library whose file it is, or for a file found by its path the folder of
  // that file; empty for the column of the name, whose file is the one an
  // unqualified COPY finds.
  std::string_view column_library(const Tables& tables, std::size_t index) const;
};

// `path` in the form paths are compared in: every "\" read as "/", "." and
// empty parts left out, a part followed by ".." left out with it.
std::string lexical_path(std::string_view path);

// Resolves every entry 1 to member_count against the file table in scan
// order. The tables are not changed. With `folders`, an unqualified COPY
// looks first among the files of the folder list of the file it stands in
// (the first file of the name there), then in the run's search order,
// which leaves out the files only a folder's pattern found; a copy-member
// file's file_of_name is then the first of its name in its own list.
MemberFiles resolve_member_files(const Tables& tables, const FolderLibraries& folders = {});

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_MEMBER_FILES_H_
