/*
 * Reorders the file entries in place, with the library's stable sort or with an exchange sort
 * whose result for equal names callers see.
 */
#include "matrix/file_order.h"

#include <algorithm>
#include <utility>

namespace mbrgrid {

void sort_file_table(Tables& tables, bool stable) {
  std::vector<FileEntry>& files = tables.files.entries();
  if (stable) {
    std::stable_sort(files.begin(), files.end(), [](const FileEntry& a, const FileEntry& b) {
      return name_less(a.base_name, b.base_name);
    });
    return;
  }
  const std::size_t count = files.size();
  for (std::size_t i = 0; i < count; ++i) {
    // At j equal to i the strict comparison is false, so no entry is swapped with itself.
    for (std::size_t j = i; j < count; ++j) {
      if (name_less(files[j].base_name, files[i].base_name)) std::swap(files[i], files[j]);
    }
  }
}

}  // namespace mbrgrid
