#include "matrix/file_order.h"

#include <algorithm>
#include <utility>

namespace mbrgrid {

void sort_file_table(Tables& tables) {
  const std::size_t count = std::min<std::size_t>(tables.file_count, kFileTableSize);
  for (std::size_t i = 1; i <= count; ++i) {
    for (std::size_t j = i; j <= count; ++j) {
      if (name_less(tables.files.at(j).base_name, tables.files.at(i).base_name)) {
        std::swap(tables.files.at(i), tables.files.at(j));
      }
    }
  }
}

}  // namespace mbrgrid
