#include "platform/output_file_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/interrupts_posix.h"

namespace mbrgrid {

namespace {

// As many links as the kernel itself follows in one path.
constexpr int kLinkLimit = 40;

std::string directory_part(const std::string& path) {
  return path.substr(0, path.rfind('/') + 1);
}

std::string shown_directory(const std::string& directory) {
  return directory.empty() ? "./" : directory;
}

// Follows the symbolic links at `*path` to the file they lead to, which need
// not exist yet; a relative target counts from the link's directory.
bool follow_links(std::string* path, std::string* error) {
  for (int hops = 0; hops <= kLinkLimit; ++hops) {
    struct stat info;
    // A missing or unreachable file is created, or the failure told, later.
    if (::lstat(path->c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::string target(PATH_MAX, '\0');
    ssize_t length = ::readlink(path->c_str(), target.data(), target.size());
    if (length < 0) {
      *error = std::strerror(errno);
      return false;
    }
    target.resize(static_cast<std::size_t>(length));
    *path = !target.empty() && target[0] == '/' ? target : directory_part(*path) + target;
  }
  *error = std::strerror(ELOOP);
  return false;
}

int open_directory(const std::string& directory) {
  const char* name = directory.empty() ? "." : directory.c_str();
  int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
  // A directory that may be written but not listed still takes the file;
  // only its sync is then not possible.
  if (fd < 0 && errno == EACCES) fd = ::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
  return fd;
}

// A short hidden name: it fits wherever the final name fits, and a later
// search does not find it.
std::string temporary_name() {
  static unsigned counter = 0;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  unsigned long mixed = static_cast<unsigned long>(now.tv_nsec) * 2654435761UL ^
                        static_cast<unsigned long>(::getpid()) << 16 ^ ++counter * 40503UL;
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name = ".mbrgrid-";
  for (int i = 0; i < 8; ++i, mixed /= 36) name.push_back(kDigits[mixed % 36]);
  return name;
}

// File systems without unnamed files refuse them in one of these ways.
bool unnamed_refused(int code) {
  return code == EOPNOTSUPP || code == ENOTSUP || code == EISDIR || code == EINVAL ||
         code == ENOSYS;
}

int real_open_unnamed([[maybe_unused]] int directory_fd, [[maybe_unused]] mode_t mode) {
#ifdef O_TMPFILE
  return ::openat(directory_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
  errno = EOPNOTSUPP;
  return -1;
#endif
}

// Every extended attribute of the file at `source` (ACLs are among them),
// as far as the user may set them on `fd`.
void copy_extended_attributes(const std::string& source, int fd) {
  ssize_t size = ::llistxattr(source.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names(static_cast<std::size_t>(size));
  size = ::llistxattr(source.c_str(), names.data(), names.size());
  if (size <= 0) return;
  std::vector<char> value;
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(&names[at])) + 1) {
    const char* name = &names[at];
    ssize_t length = ::lgetxattr(source.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<std::size_t>(length));
    length = ::lgetxattr(source.c_str(), name, value.data(), value.size());
    if (length < 0) continue;
    ::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(length), 0);
  }
}

// The file a rename is to replace, held by a descriptor that keeps its
// blocks after the rename, or -1. Freeing a large file takes a rename over it
// a tenth of a second for 300 MB; a small one is freed at once.
int hold_replaced(int directory_fd, const std::string& name) {
#if defined(__linux__) && defined(O_PATH)
  constexpr off_t kWorthFreeingApart = off_t{32} << 20;
  int fd = ::openat(directory_fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info;
  // Another link keeps the file anyway.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
      info.st_size < kWorthFreeingApart) {
    ::close(fd);
    return -1;
  }
  return fd;
#else
  (void)directory_fd;
  (void)name;
  return -1;
#endif
}

// Closes every descriptor but `kept`.
void close_all_but([[maybe_unused]] int kept) {
#ifdef SYS_close_range
  bool closed =
      (kept == 0 || ::syscall(SYS_close_range, 0u, static_cast<unsigned>(kept - 1), 0u) == 0) &&
      ::syscall(SYS_close_range, static_cast<unsigned>(kept + 1), ~0u, 0u) == 0;
  if (closed) return;
#endif
  for (int fd = 0; fd < 1024; ++fd) {
    if (fd != kept) ::close(fd);
  }
}

// Lets go of the replaced file held by `fd`, now that the new one is in
// place: its blocks are freed by a process of its own, which holds nothing
// else and which the run does not wait for. Without such a process, here.
void free_replaced(int fd) {
  if (fd < 0) return;
#if defined(__linux__) && defined(SYS_clone)
  // The child shares the run's memory while the run waits, so it costs no
  // copy; it only starts the grandchild (a copy, with nothing but a
  // system call or two to do) and ends, so that the run has no child left
  // behind. The grandchild is not this program's child: init takes it.
  pid_t child = ::vfork();
  if (child == 0) {
    if (::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0) == 0) {
      close_all_but(fd);
      ::close(fd);
      ::syscall(SYS_exit, 0);
    }
    ::_exit(0);
  }
  ::close(fd);
  if (child > 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
#else
  ::close(fd);
#endif
}

}  // namespace

OutputCalls system_output_calls() {
  return OutputCalls{real_open_unnamed, ::fsync};
}

bool OutputFile::open(const std::string& path, std::string* error) {
  abandon();
  written_ = 0;
  written_back_ = 0;
  // The kernel follows every link, /proc's names of descriptors included.
  struct stat existing;
  if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    return open_in_place(path, existing, error);
  }
  if (!path.empty() && path.back() == '/') {
    *error = std::strerror(EISDIR);
    return false;
  }
  std::string target = path;
  if (!follow_links(&target, error)) return false;
  directory_ = directory_part(target);
  name_ = target.substr(directory_.size());
  directory_fd_ = open_directory(directory_);
  if (directory_fd_ < 0) {
    *error = "cannot create a file in " + shown_directory(directory_) + ": " + std::strerror(errno);
    return false;
  }
  // A matrix the user may not write is not replaced, though the rename
  // below could replace it: read-only protects it, as on other systems.
  if (::faccessat(directory_fd_, name_.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
    *error = std::strerror(errno);
    close_all();
    return false;
  }
  // Private while it is written; the final permissions come at the commit.
  fd_ = calls_.open_unnamed(directory_fd_, 0600);
  if (fd_ >= 0) return true;
  if (unnamed_refused(errno)) return create_named(error);
  *error = "cannot create a file in " + shown_directory(directory_) + ": " + std::strerror(errno);
  close_all();
  return false;
}

// A device, a FIFO, a socket: what writes to it is its reader's or its
// driver's business, so it is written where it stands; a temporary renamed
// over it would put a regular file in its place.
bool OutputFile::open_in_place(const std::string& path, const struct stat& existing,
                               std::string* error) {
  if (S_ISDIR(existing.st_mode)) {
    *error = std::strerror(EISDIR);
    return false;
  }
  fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    *error = std::strerror(errno);
    return false;
  }
  in_place_ = true;
  return true;
}

bool OutputFile::create_named(std::string* error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporary_name();
    InterruptsHeld held;
    fd_ = ::openat(directory_fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      temp_name_ = name;
      note_temporary(directory_fd_, temp_name_);
      return true;
    }
    if (errno != EEXIST) break;
  }
  *error = "cannot create a file in " + shown_directory(directory_) + ": " + std::strerror(errno);
  close_all();
  return false;
}

bool write_all(int fd, std::string_view data, std::string* error) {
  while (!data.empty()) {
    ssize_t count = ::write(fd, data.data(), data.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      *error = std::strerror(errno);
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

bool OutputFile::write(std::string_view data, std::string* error) {
  if (!write_all(fd_, data, error)) return false;
  written_ += data.size();
  start_write_back();
  return true;
}

// Every few megabytes, the disk is asked to start writing what came before,
// without waiting for it: the sync at the commit then finds little left to
// write, and the writing overlaps the making of the rest. Where the call is
// missing or refused, the sync does it all, as it must anyway.
void OutputFile::start_write_back() {
#ifdef SYNC_FILE_RANGE_WRITE
  constexpr std::uint64_t kWriteBackStep = 8 << 20;
  // What is written where it stands (a pipe, a device) is not ours to sync.
  if (in_place_ || written_ - written_back_ < kWriteBackStep) return;
  ::sync_file_range(fd_, static_cast<off_t>(written_back_),
                    static_cast<off_t>(written_ - written_back_), SYNC_FILE_RANGE_WRITE);
  written_back_ = written_;
#endif
}

// The replaced file's group (where the user may set it), extended attributes
// and mode; a new file gets what the umask gives any new file.
void OutputFile::keep_attributes_of_replaced() {
  struct stat replaced;
  if (::fstatat(directory_fd_, name_.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(replaced.st_mode)) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    return;
  }
  // The owner changes only for a privileged user, the group only to one the
  // user is in; otherwise the new file keeps the user's own.
  if (::fchown(fd_, replaced.st_uid, replaced.st_gid) != 0) {
    [[maybe_unused]] int ignored = ::fchown(fd_, static_cast<uid_t>(-1), replaced.st_gid);
  }
  // The replaced file by a short path through the directory's descriptor.
  copy_extended_attributes("/proc/self/fd/" + std::to_string(directory_fd_) + "/" + name_, fd_);
  // Last: a change of owner clears the set-user-ID bits, and the mode agrees
  // with an access ACL just copied.
  ::fchmod(fd_, replaced.st_mode & 07777);
}

// An unnamed file gets its temporary name only now, just before the rename.
bool OutputFile::give_name(std::string* error) {
  const std::string by_descriptor = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporary_name();
    InterruptsHeld held;
    int linked =
        ::linkat(AT_FDCWD, by_descriptor.c_str(), directory_fd_, name.c_str(), AT_SYMLINK_FOLLOW);
#ifdef AT_EMPTY_PATH
    // Without /proc, a privileged user can still name the file directly.
    if (linked != 0 && errno == ENOENT) {
      linked = ::linkat(fd_, "", directory_fd_, name.c_str(), AT_EMPTY_PATH);
    }
#endif
    if (linked == 0) {
      temp_name_ = name;
      note_temporary(directory_fd_, temp_name_);
      return true;
    }
    if (errno != EEXIST) break;
  }
  *error = "cannot create a file in " + shown_directory(directory_) + ": " + std::strerror(errno);
  return false;
}

bool OutputFile::commit(std::string* error) {
  if (in_place_) {
    in_place_ = false;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) == 0) return true;
    *error = std::strerror(errno);
    return false;
  }
  keep_attributes_of_replaced();
  if (calls_.sync(fd_) != 0 && errno != EINVAL) {
    *error = std::strerror(errno);
    abandon();
    return false;
  }
  if (temp_name_.empty() && !give_name(error)) {
    abandon();
    return false;
  }
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    *error = std::strerror(errno);
    abandon();
    return false;
  }
  const int replaced = hold_replaced(directory_fd_, name_);
  {
    InterruptsHeld held;
    if (::renameat(directory_fd_, temp_name_.c_str(), directory_fd_, name_.c_str()) != 0) {
      *error = std::strerror(errno);
      if (replaced >= 0) ::close(replaced);
      abandon();
      return false;
    }
    forget_temporary();
    temp_name_.clear();
  }
  // Until the directory is on disk, a power loss may bring back the old
  // file or none. A directory open by path alone (EBADF) or a file system
  // that does not sync directories (EINVAL) cannot do better.
  bool synced = calls_.sync(directory_fd_) == 0 || errno == EBADF || errno == EINVAL;
  if (!synced)
    *error =
        "cannot sync the directory " + shown_directory(directory_) + ": " + std::strerror(errno);
  close_all();
  free_replaced(replaced);
  return synced;
}

void OutputFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  in_place_ = false;
  if (!temp_name_.empty()) {
    InterruptsHeld held;
    ::unlinkat(directory_fd_, temp_name_.c_str(), 0);
    forget_temporary();
    temp_name_.clear();
  }
  close_all();
}

void OutputFile::close_all() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (directory_fd_ >= 0) ::close(directory_fd_);
  directory_fd_ = -1;
}

}  // namespace mbrgrid
