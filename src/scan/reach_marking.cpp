#include "scan/reach_marking.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mbrgrid {

namespace {

// The walk over copy-member files, depth first, on an explicit stack. A file
// is named by the first entry of its run, which no other file shares.
class ReachWalk {
 public:
  ReachWalk(const Tables& tables, const MemberFiles& member_files, Diagnostics& diagnostics)
      : tables_(tables),
        member_files_(member_files),
        diagnostics_(diagnostics),
        marks_(tables.member_count()),
        state_(tables.member_count() + 1, kNotEntered),
        path_(tables.file_count() + 1) {}

  ReachMarks take_marks() { return std::move(marks_); }

  // Marks `entry` of a program file and everything reached through it.
  void walk_from(std::size_t entry) {
    mark_and_follow(entry);
    while (depth_ > 0) {
      Frame& top = path_[depth_ - 1];
      if (top.next > top.last) {
        state_[member_files_.nested[top.entered_by].first] = kWalked;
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
    marks_.mark(index);
    const NestedRun& nested = member_files_.nested[index];
    if (nested.first == 0) return;
    std::uint32_t& state = state_[nested.first];
    if (state == kWalked) return;  // its marks are all set already
    if (state != kNotEntered) {
      report_cycle(state, index);
      return;
    }
    // Every frame holds another file, so the path never outgrows the file
    // table; the test only keeps the storage safe.
    if (depth_ == path_.size()) return;
    path_[depth_++] = Frame{static_cast<std::uint32_t>(index), nested.first, nested.last};
    state = static_cast<std::uint32_t>(depth_);
  }

  // The path from the file at `depth` on, and the entry that copies it again.
  void report_cycle(std::size_t depth, std::size_t index) {
    std::string line(kRecursiveCopyPrefix);
    std::vector<std::string> names;
    for (std::size_t i = depth - 1; i < depth_; ++i) {
      const std::string& name = tables_.members.at(path_[i].entered_by).member_name;
      line += name;
      line += " -> ";
      names.push_back(name);
    }
    line += tables_.members.at(index).member_name;
    names.push_back(tables_.members.at(index).member_name);
    diagnostics_.report(
        Diagnostic(NoteKind::kRecursiveCopy, std::move(line), {}, 0, std::move(names)));
  }

  const Tables& tables_;
  const MemberFiles& member_files_;
  Diagnostics& diagnostics_;
  ReachMarks marks_;
  std::vector<std::uint32_t> state_;
  std::vector<Frame> path_;
  std::size_t depth_ = 0;
};

}  // namespace

ReachMarks mark_reached_members(const Tables& tables, const MemberFiles& member_files,
                                Diagnostics& diagnostics) {
  ReachWalk walk(tables, member_files, diagnostics);
  for (std::size_t i = 1; i <= tables.file_count(); ++i) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind == FileKind::kCopyMember || file.first_member == 0) continue;
    // A program whose scan was stopped has last_member 0 and marks nothing.
    for (std::size_t j = file.first_member; j <= file.last_member; ++j) walk.walk_from(j);
  }
  return walk.take_marks();
}

}  // namespace mbrgrid
