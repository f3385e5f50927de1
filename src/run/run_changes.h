// The changed files of a run matched to the files it read: each path's
// identity asked of the file system, and whether a program pattern of the
// run would find it, and which copy patterns would.
#ifndef MBRGRID_RUN_RUN_CHANGES_H_
#define MBRGRID_RUN_RUN_CHANGES_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "answer/change_match.h"
#include "platform/file_system.h"
#include "run/options.h"
#include "scan/tables.h"

namespace mbrgrid {

// A program folder of the run and its folder list.
struct ProgramFolder {
  std::string folder;
  std::uint32_t list = 0;
  bool operator<(const ProgramFolder& other) const { return folder < other.folder; }
  bool operator==(const ProgramFolder& other) const { return folder == other.folder; }
};

// The run's changes, each asked of the file system and of the run's
// patterns only when it is matched.
class RunChangeMatches final : public ChangeMatches {
 public:
  RunChangeMatches(const Tables& tables, const MemberFiles& member_files, const Options& options,
                   std::span<const ChangedPath> changes, FileSystem& files,
                   const FolderLibraries* folder_libraries = nullptr);
  std::size_t size() const override { return changes_.size(); }
  std::string_view path(std::size_t change) const override { return changes_[change].path; }
  void match(std::size_t change, std::vector<ChangeMatch>* matches) const override;

 private:
  const Options& options_;
  std::span<const ChangedPath> changes_;
  FileSystem& files_;
  std::vector<ProgramFolder> folders_;
  ChangeMatcher matcher_;
  mutable ChangeInput input_;  // set afresh for each change
};

inline RunChangeMatches match_run_changes(const Tables& tables, const MemberFiles& member_files,
                                          const Options& options,
                                          std::span<const ChangedPath> changes, FileSystem& files,
                                          const FolderLibraries* folder_libraries = nullptr) {
  return RunChangeMatches(tables, member_files, options, changes, files, folder_libraries);
}

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_RUN_CHANGES_H_
