// The copy-member files that the COPY statements of a file search first:
// those the copy patterns of a program's folder ("{dir}/../cpy/*.cpy")
// found for that folder, before the run's search order. The passes make
// it; the resolution of member files reads it.
#ifndef MBRGRID_SCAN_FOLDER_LIBRARIES_H_
#define MBRGRID_SCAN_FOLDER_LIBRARIES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mbrgrid {

struct FolderLibraries {
  // By file, from 1: the list the file's COPY statements search first, an
  // index in `lists`; 0: none. A program has its folder's list, a member
  // found for a folder the list of the first folder it was found for.
  std::vector<std::uint32_t> list_of_file;
  // From 1 (the first is unused): each list's copy-member files in search
  // order.
  std::vector<std::vector<std::uint32_t>> lists;
  // By file, from 1: a copy-member file that only a pattern of the
  // programs' folders found, which the run's search order leaves out.
  std::vector<bool> folder_only;

  bool empty() const { return lists.size() <= 1; }
  std::uint32_t list_of(std::size_t file) const {
    return file < list_of_file.size() ? list_of_file[file] : 0;
  }
  bool only_in_folders(std::size_t file) const {
    return file < folder_only.size() && folder_only[file];
  }
};

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_FOLDER_LIBRARIES_H_
