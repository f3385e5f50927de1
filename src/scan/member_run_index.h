// The names of the current file's member run, for finding a repeat in
// constant time when names are kept whole and a run may hold any number of
// entries.
//
// An open-addressed table of member indexes, at most half full, keyed by the
// name and the library (the library in capitals, as the entries keep it). A
// slot holding an index below the run's first entry belongs to an earlier
// run and counts as empty, so nothing needs clearing when a file's run
// begins: every slot a search passes was filled in this run before the one
// it looks for.
#ifndef MBRGRID_SCAN_MEMBER_RUN_INDEX_H_
#define MBRGRID_SCAN_MEMBER_RUN_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "scan/name.h"

namespace mbrgrid {

// `Members` is the member table: at(index).member_name and .library for
// indexes from 1.
class MemberRunIndex {
 public:
  // Forgets everything: the member table was emptied.
  void clear() {
    slots_.clear();
    run_first_ = 0;
    run_count_ = 0;
    first_empty_ = 0;
  }

  // True when the index holds the run that begins at `first`.
  bool usable(std::uint32_t first) const { return first == run_first_; }

  // The entry named `name` of library `library` (compared in capitals) in
  // the run that begins at entry `first` that `accept` takes, or 0. As a
  // walk of the run would, it never finds an empty name, nor an entry after
  // the run's first empty name.
  template <typename Members, typename Accept>
  std::uint32_t find(const Members& members, std::uint32_t first, std::string_view name,
                     std::string_view library, const Accept& accept) const {
    if (slots_.empty() || name.empty()) return 0;
    for (std::size_t slot = start_slot(name, library);; slot = next_slot(slot)) {
      const std::uint32_t index = slots_[slot];
      if (index == 0 || index < first) return 0;
      const auto& entry = members.at(index);
      if (std::string_view(entry.member_name) == name && same_library(entry.library, library) &&
          accept(entry)) {
        return (first_empty_ != 0 && index > first_empty_) ? 0 : index;
      }
    }
  }

  // Adds entry `index`, the last of the run that begins at `first`.
  template <typename Members>
  void add(const Members& members, std::uint32_t first, std::uint32_t index) {
    if (first != run_first_) {
      run_first_ = first;
      run_count_ = 0;
      first_empty_ = 0;
      // A run begun before the index knew it: its earlier entries first.
      for (std::uint32_t earlier = first; earlier < index; ++earlier) add(members, first, earlier);
    }
    if (members.at(index).member_name.empty() && first_empty_ == 0) first_empty_ = index;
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
  // True when `stored` (in capitals) is `library` in capitals.
  static bool same_library(std::string_view stored, std::string_view library) {
    if (stored.size() != library.size()) return false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
      if (stored[i] != ascii_capital(library[i])) return false;
    }
    return true;
  }

  // FNV-1a over the name, a separator and the library in capitals, so that
  // one name in many libraries spreads over the slots.
  std::size_t start_slot(std::string_view name, std::string_view library) const {
    std::uint64_t hash = 14695981039346656037ULL;
    auto mix = [&hash](unsigned char c) { hash = (hash ^ c) * 1099511628211ULL; };
    for (char c : name) mix(static_cast<unsigned char>(c));
    mix(0);
    for (char c : library) mix(static_cast<unsigned char>(ascii_capital(c)));
    return static_cast<std::size_t>(hash ^ (hash >> 29)) & (slots_.size() - 1);
  }
  std::size_t next_slot(std::size_t slot) const { return (slot + 1) & (slots_.size() - 1); }

  template <typename Members>
  void place(const Members& members, std::uint32_t first, std::uint32_t index) {
    const auto& entry = members.at(index);
    std::size_t slot = start_slot(entry.member_name, entry.library);
    while (slots_[slot] != 0 && slots_[slot] >= first) slot = next_slot(slot);
    slots_[slot] = index;
  }

  std::vector<std::uint32_t> slots_;  // member indexes; 0 is empty
  std::uint32_t run_first_ = 0;       // the run counted
  std::size_t run_count_ = 0;         // its entries in the slots
  std::uint32_t first_empty_ = 0;     // the run's first entry of an empty name; 0 for none
};

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_MEMBER_RUN_INDEX_H_
