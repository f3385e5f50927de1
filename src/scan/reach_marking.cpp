#include "scan/reach_marking.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mbrgrid {

namespace {

std::size_t files_in_use(const Tables& tables) {
  return tables.file_count();
}

std::size_t members_in_use(const Tables& tables) {
  return tables.member_count();
}

// The walk over copy-member files, depth first, on an explicit stack. A file
// is named by the first entry of its run, which no other file shares.
class ReachWalk {
 public:
  ReachWalk(Tables& tables, Console& console, std::vector<std::vector<std::string>>* cycles)
      : tables_(tables),
        console_(console),
        cycles_(cycles),
        state_(tables.member_count() + 1, kNotEntered),
        path_(tables.file_count() + 1) {}

  // Marks `entry` of a program file and everything reached through it.
  void walk_from(std::size_t entry) {
    mark_and_follow(entry);
    while (depth_ > 0) {
      Frame& top = path_[depth_ - 1];
      if (top.next > top.last) {
        state_[tables_.members.at(top.entered_by).nested_first] = kWalked;
        --depth_;
        continue;
      }
      mark_and_follow(top.next++);
    }
  }

 private:
  // Marks of a file in state_: not yet entered, on the path at a depth, done.
  static constexpr std::uint32_t kNotEntered = 0;
  static constexpr std::uint32_t kWalked = 0xFFFFFFFF;

  struct Frame {
    std::uint32_t entered_by;  // the entry whose COPY entered the file
    std::uint32_t next;        // the next entry of the file's run to mark
    std::uint32_t last;
  };

  void mark_and_follow(std::size_t index) {
    MemberEntry& entry = tables_.members.at(index);
    entry.reached = true;
    if (entry.nested_first == 0) return;
    std::uint32_t& state = state_[entry.nested_first];
    if (state == kWalked) return;  // its marks are all set already
    if (state != kNotEntered) {
      report_cycle(state, index);
      return;
    }
    // Every frame holds another file, so the path never outgrows the file
    // table; the test only keeps the storage safe.
    if (depth_ == path_.size()) return;
    path_[depth_++] =
        Frame{static_cast<std::uint32_t>(index), entry.nested_first, entry.nested_last};
    state = static_cast<std::uint32_t>(depth_);
  }

  // The path from the file at `depth` on, and the entry that copies it again.
  void report_cycle(std::size_t depth, std::size_t index) {
    std::string line(kRecursiveCopyPrefix);
    std::vector<std::string>* names = nullptr;
    if (cycles_ != nullptr) names = &cycles_->emplace_back();
    for (std::size_t i = depth - 1; i < depth_; ++i) {
      const std::string& name = tables_.members.at(path_[i].entered_by).member_name;
      line += name;
      line += " -> ";
      if (names != nullptr) names->push_back(name);
    }
    line += tables_.members.at(index).member_name;
    if (names != nullptr) names->push_back(tables_.members.at(index).member_name);
    console_.note(line);
  }

  Tables& tables_;
  Console& console_;
  std::vector<std::vector<std::string>>* cycles_;
  std::vector<std::uint32_t> state_;
  std::vector<Frame> path_;
  std::size_t depth_ = 0;
};

}  // namespace

void resolve_member_files(Tables& tables) {
  // The copy-member files by base name, the first in scan order kept for a
  // name, so that one look-up finds the file a COPY means. Names are kept
  // without padding, so the same name is the same text.
  std::unordered_map<std::string_view, std::uint32_t> copy_file_of;
  for (std::size_t i = 1; i <= files_in_use(tables); ++i) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind == FileKind::kCopyMember) {
      copy_file_of.try_emplace(file.base_name, static_cast<std::uint32_t>(i));
    }
  }

  for (std::size_t i = 1; i <= members_in_use(tables); ++i) {
    MemberEntry& entry = tables.members.at(i);
    entry.nested_first = 0;
    entry.nested_last = 0;
    auto found = copy_file_of.find(entry.member_name);
    if (found == copy_file_of.end()) continue;
    const FileEntry& file = tables.files.at(found->second);
    if (file.first_member == 0) continue;
    entry.nested_first = file.first_member;
    entry.nested_last = std::max(file.first_member, file.last_member);
  }
}

void mark_reached_members(Tables& tables, Console& console,
                          std::vector<std::vector<std::string>>* cycles) {
  resolve_member_files(tables);
  ReachWalk walk(tables, console, cycles);
  for (std::size_t i = 1; i <= files_in_use(tables); ++i) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind == FileKind::kCopyMember || file.first_member == 0) continue;
    // A program whose scan was stopped has last_member 0 and marks nothing.
    for (std::size_t j = file.first_member; j <= file.last_member; ++j) walk.walk_from(j);
  }
}

}  // namespace mbrgrid
