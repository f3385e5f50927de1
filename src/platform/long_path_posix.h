// Paths of any length: one longer than the system takes in one piece
// (PATH_MAX) is reached a piece at a time, each relative to the folder
// opened before it, so that the depth of a tree is no limit.
#ifndef MBRGRID_PLATFORM_LONG_PATH_POSIX_H_
#define MBRGRID_PLATFORM_LONG_PATH_POSIX_H_

#include <dirent.h>
#include <sys/stat.h>

#include <string>

namespace mbrgrid {

// open(2) of `path`: a descriptor, or -1 with errno set.
int open_long_path(const std::string& path, int flags);
// stat(2) of `path`, or lstat(2) when `follow` is false: 0, or -1 with errno.
int stat_long_path(const std::string& path, struct stat* info, bool follow);
// The folder at `path` ("" is the current one) open for listing, when it
// may be listed and searched: a folder whose entries cannot be examined is
// refused too (EACCES). Null with errno set otherwise.
DIR* open_listing(const std::string& path);

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_LONG_PATH_POSIX_H_
