// The changed files of a run matched to the files it read: each path's
// identity asked of the file system, and whether a program pattern of the
// run would find it, and which copy patterns would.
#ifndef MBRGRID_RUN_RUN_CHANGES_H_
#define MBRGRID_RUN_RUN_CHANGES_H_

#include <span>
#include <vector>

#include "answer/change_match.h"
#include "platform/file_system.h"
#include "run/options.h"
#include "scan/tables.h"

namespace mbrgrid {

std::vector<MatchedChange> match_run_changes(const Tables& tables, const MemberFiles& member_files,
                                             const Options& options,
                                             std::span<const ChangedPath> changes,
                                             FileSystem& files,
                                             const FolderLibraries* folder_libraries = nullptr);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_RUN_CHANGES_H_
