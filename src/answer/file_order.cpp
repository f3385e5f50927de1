/*
 * Sorts indexes into the file table by the base names they lead to, with std::stable_sort or with
 * a quadratic exchange sort.
 */
#include "answer/file_order.h"

#include <algorithm>
#include <utility>

namespace mbrgrid {

std::vector<std::uint32_t> file_order(const Tables& tables, bool stable) {
  const std::size_t count = tables.file_count();
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i + 1);
  auto name_of = [&](std::uint32_t index) -> const std::string& {
    return tables.files.at(index).base_name;
  };
  if (stable) {
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return name_less(name_of(a), name_of(b));
    });
    return order;
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Files X.CBL, X.COB, A.CBL: at i = 0 A.CBL changes places with X.CBL, which so lands behind
    // X.COB.
    for (std::size_t j = i; j < count; ++j) {
      if (name_less(name_of(order[j]), name_of(order[i]))) std::swap(order[i], order[j]);
    }
  }
  return order;
}

}  // namespace mbrgrid
