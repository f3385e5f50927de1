#include "platform/long_path_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace mbrgrid {

namespace {

#ifdef O_PATH
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// The folder that holds what is left of a path, and what is left.
class LastPiece {
 public:
  explicit LastPiece(const std::string& path) {
    if (path.size() < PATH_MAX) {
      rest_ = path.c_str();
      return;
    }
    std::size_t at = 0;
    if (path[0] == '/') {
      if (!enter("/")) return;
      at = 1;
    }
    while (path.size() - at >= PATH_MAX) {
      // The longest run of whole folders that fits in one piece.
      const std::size_t slash = path.rfind('/', at + PATH_MAX - 2);
      if (slash == std::string::npos || slash < at) {
        fail(ENAMETOOLONG);
        return;
      }
      if (!enter(path.substr(at, slash + 1 - at))) return;
      at = slash + 1;
    }
    rest_ = path.c_str() + at;
  }
  ~LastPiece() {
    if (folder_ >= 0) ::close(folder_);
  }
  LastPiece(const LastPiece&) = delete;
  LastPiece& operator=(const LastPiece&) = delete;

  // Null when a folder on the way did not open; errno tells why.
  const char* rest() const { return rest_; }
  int folder() const { return folder_ >= 0 ? folder_ : AT_FDCWD; }

 private:
  bool enter(const std::string& piece) {
    const int next = ::openat(folder(), piece.c_str(), kFolderFlags);
    if (next < 0) {
      fail(errno);
      return false;
    }
    if (folder_ >= 0) ::close(folder_);
    folder_ = next;
    return true;
  }
  void fail(int code) {
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
    rest_ = nullptr;
    errno = code;
  }

  int folder_ = -1;
  const char* rest_ = nullptr;
};

}  // namespace

// errno as the call left it, not as closing the folders on the way did.
int open_long_path(const std::string& path, int flags) {
  int fd = -1;
  int saved = 0;
  {
    LastPiece last(path);
    if (last.rest() != nullptr) fd = ::openat(last.folder(), last.rest(), flags);
    saved = errno;
  }
  errno = saved;
  return fd;
}

int stat_long_path(const std::string& path, struct stat* info, bool follow) {
  int result = -1;
  int saved = 0;
  {
    LastPiece last(path);
    if (last.rest() != nullptr) {
      result = ::fstatat(last.folder(), last.rest(), info, follow ? 0 : AT_SYMLINK_NOFOLLOW);
    }
    saved = errno;
  }
  errno = saved;
  return result;
}

DIR* open_listing(const std::string& path) {
  const int fd = open_long_path(path.empty() ? "." : path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // Without search permission the names are listed, but none of the files
  // can be looked at or opened.
  if (::faccessat(fd, ".", X_OK, AT_EACCESS) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return nullptr;
  }
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
  }
  return dir;
}

}  // namespace mbrgrid
