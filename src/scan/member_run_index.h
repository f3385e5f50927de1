// The names of the current file's member run, for finding a repeat in
// constant time when names are kept whole and a run may hold any number of
// entries.
//
// An open-addressed table of member indexes, at most half full. A slot
// holding an index below the run's first entry belongs to an earlier run and
// counts as empty, so nothing needs clearing when a file's run begins: every
// slot a search passes was filled in this run before the one it looks for.
#ifndef MBRGRID_SCAN_MEMBER_RUN_INDEX_H_
#define MBRGRID_SCAN_MEMBER_RUN_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace mbrgrid {

// `Members` is the member table: at(index).member_name for indexes from 1.
class MemberRunIndex {
 public:
  // Forgets everything: the member table was emptied.
  void clear() {
    slots_.clear();
    run_first_ = 0;
    run_count_ = 0;
    run_has_empty_name_ = false;
  }

  // True when the index holds the run that begins at `first`, and the run
  // holds no empty name: a walk of the run ends there, so such a run is
  // walked, not looked up.
  bool usable(std::uint32_t first) const { return first == run_first_ && !run_has_empty_name_; }

  // The entry named `name` in the run that begins at entry `first`, or 0.
  template <typename Members>
  std::uint32_t find(const Members& members, std::uint32_t first, std::string_view name) const {
    if (slots_.empty()) return 0;
    for (std::size_t slot = start_slot(name);; slot = next_slot(slot)) {
      const std::uint32_t index = slots_[slot];
      if (index == 0 || index < first) return 0;
      if (std::string_view(members.at(index).member_name) == name) return index;
    }
  }

  // Adds entry `index`, the last of the run that begins at `first`.
  template <typename Members>
  void add(const Members& members, std::uint32_t first, std::uint32_t index) {
    if (first != run_first_) {
      run_first_ = first;
      run_count_ = 0;
      run_has_empty_name_ = false;
      // A run begun before the index knew it: its earlier entries first.
      for (std::uint32_t earlier = first; earlier < index; ++earlier) add(members, first, earlier);
    }
    if (members.at(index).member_name.empty()) run_has_empty_name_ = true;
    if (2 * (run_count_ + 1) > slots_.size()) {
      // Twice the slots, the run's earlier entries placed again; the earlier
      // runs' are dropped.
      slots_.assign(slots_.empty() ? 64 : 2 * slots_.size(), 0);
      for (std::uint32_t earlier = first; earlier < index; ++earlier) {
        place(members, first, earlier);
      }
    }
    place(members, first, index);
    ++run_count_;
  }

 private:
  std::size_t start_slot(std::string_view name) const {
    return std::hash<std::string_view>{}(name) & (slots_.size() - 1);
  }
  std::size_t next_slot(std::size_t slot) const { return (slot + 1) & (slots_.size() - 1); }

  template <typename Members>
  void place(const Members& members, std::uint32_t first, std::uint32_t index) {
    std::size_t slot = start_slot(members.at(index).member_name);
    while (slots_[slot] != 0 && slots_[slot] >= first) slot = next_slot(slot);
    slots_[slot] = index;
  }

  std::vector<std::uint32_t> slots_;  // member indexes; 0 is empty
  std::uint32_t run_first_ = 0;       // the run counted
  std::size_t run_count_ = 0;         // its entries in the slots
  bool run_has_empty_name_ = false;
};

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_MEMBER_RUN_INDEX_H_
