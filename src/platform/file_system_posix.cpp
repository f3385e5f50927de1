#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/file_system.h"
#include "platform/file_system_posix.h"
#include "platform/long_path_posix.h"
#include "platform/size_limited_input.h"
#include "platform/standard_streams.h"

namespace mbrgrid {

namespace {

std::int64_t nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// An input file read to its size at open; closed when destroyed.
class PosixInput : public SizeLimitedInput {
 public:
  PosixInput(int descriptor, std::uint64_t size) : fd_(descriptor) { start_limit(size); }
  ~PosixInput() override { ::close(fd_); }
  PosixInput(const PosixInput&) = delete;
  PosixInput& operator=(const PosixInput&) = delete;

 private:
  long read_some(char* buffer, std::size_t capacity, std::string* error) override {
    for (;;) {
      ssize_t count = ::read(fd_, buffer, capacity);
      if (count >= 0) return static_cast<long>(count);
      if (errno == EINTR) continue;
      // The file was opened without blocking (see open_for_reading); a file
      // system that honours that for a regular file reads on once it is
      // cleared.
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && clear_nonblocking()) continue;
      *error = std::strerror(errno);
      return -1;
    }
  }

  bool clear_nonblocking() {
    int flags = ::fcntl(fd_, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) != 0 &&
           ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) == 0;
  }

  const int fd_;
};

// A stream read to its end, however long: a FIFO, a pipe, a terminal.
class PosixStream : public ByteSource {
 public:
  explicit PosixStream(int descriptor) : fd_(descriptor) {}
  ~PosixStream() override { ::close(fd_); }
  PosixStream(const PosixStream&) = delete;
  PosixStream& operator=(const PosixStream&) = delete;

  long read(char* buffer, std::size_t capacity, std::string* error) override {
    for (;;) {
      ssize_t count = ::read(fd_, buffer, capacity);
      if (count >= 0) return static_cast<long>(count);
      if (errno == EINTR) continue;
      *error = std::strerror(errno);
      return -1;
    }
  }

 private:
  const int fd_;
};

// Standard output: written at once, and left open for whoever writes it
// next.
class PosixStandardOutput : public WritableFile {
 public:
  bool write(std::string_view data, std::string* error) override {
    return write_all(STDOUT_FILENO, data, error);
  }
  bool commit(std::string* /*error*/) override { return true; }
};

// What a failed open(2) tells.
OpenResult open_error(int error) {
  if (error == ENOENT || error == ENOTDIR) return OpenResult::kNotFound;
  if (error == EACCES || error == EPERM) return OpenResult::kPermissionDenied;
  if (error == EMFILE || error == ENFILE) return OpenResult::kTooManyOpen;
  return OpenResult::kOtherError;
}

// Opens `path` for reading: a regular file, its descriptor and its size.
OpenResult open_for_reading(const std::string& path, int* descriptor, std::uint64_t* size) {
  // O_NONBLOCK: a FIFO put in place of a file since the search must not
  // hang the run. A regular file reads as it would without it, so it stays
  // set: two system calls a file fewer (the read clears it if need be).
  int fd = open_long_path(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return open_error(errno);
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return OpenResult::kNotRegular;
  }
  *descriptor = fd;
  *size = static_cast<std::uint64_t>(info.st_size);
  return OpenResult::kOk;
}

// What the entry's type, where the directory tells it, says of the entry as
// is_ordinary_file would: a regular file is ordinary unless hidden, and
// every other type but a link (which is followed) is not.
FileSystem::EntryKind kind_of(const dirent& entry) {
  if (entry.d_name[0] == '.') return FileSystem::EntryKind::kNotOrdinary;
#ifdef _DIRENT_HAVE_D_TYPE
  if (entry.d_type == DT_REG) return FileSystem::EntryKind::kOrdinary;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) {
    return FileSystem::EntryKind::kNotOrdinary;
  }
#endif
  return FileSystem::EntryKind::kUnknown;
}

class PosixFileSystem : public FileSystem {
 public:
  bool list_directory(const std::string& directory, std::vector<std::string>* names) override {
    std::vector<EntryKind> kinds;
    return list_entries(directory, names, &kinds);
  }

  bool list_entries(const std::string& directory, std::vector<std::string>* names,
                    std::vector<EntryKind>* kinds) override {
    DIR* dir = open_listing(directory);
    if (dir == nullptr) return false;
    names->clear();
    kinds->clear();
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
      names->emplace_back(entry->d_name);
      kinds->push_back(kind_of(*entry));
    }
    bool ok = errno == 0;
    ::closedir(dir);
    return ok;
  }

  bool list_subdirectories(const std::string& directory, std::vector<std::string>* names) override {
    DIR* dir = open_listing(directory);
    if (dir == nullptr) return false;
    names->clear();
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
      std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
        // The entry's type, where the directory tells it, saves a stat; a link
        // is a link either way, never followed.
#ifdef _DIRENT_HAVE_D_TYPE
      if (entry->d_type == DT_DIR) {
        names->emplace_back(name);
        continue;
      }
      if (entry->d_type != DT_UNKNOWN) continue;
#endif
      struct stat info;
      int saved = errno;
      if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISDIR(info.st_mode)) {
        names->emplace_back(name);
      }
      errno = saved;
    }
    bool ok = errno == 0;
    ::closedir(dir);
    return ok;
  }

  std::string listing_failure(const std::string& directory) override {
    DIR* dir = open_listing(directory);
    if (dir != nullptr) {
      ::closedir(dir);
      return {};
    }
    // Gone while the search went on, or never there: nothing to tell.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return std::strerror(errno);
  }

  bool is_ordinary_file(const std::string& directory, const std::string& name) override {
    // A name that begins with a period is this platform's hidden file.
    if (name.empty() || name[0] == '.') return false;
    struct stat info;
    if (stat_long_path(path_in_directory(directory, name), &info, true) != 0) return false;
    return S_ISREG(info.st_mode);
  }

  bool file_id(const std::string& path, FileId* id) override {
    struct stat info;
    if (stat_long_path(path, &info, true) != 0) return false;
    *id = FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return true;
  }

  bool file_stamp(const std::string& path, FileStamp* stamp) override {
    struct stat info;
    if (stat_long_path(path, &info, true) != 0) return false;
    *stamp = FileStamp{
        FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)},
        static_cast<std::uint64_t>(info.st_size), nanoseconds(info.st_mtim),
        nanoseconds(info.st_ctim)};
    return true;
  }

  std::unique_ptr<InputFile> open_reader(const std::string& path, OpenResult* result) override {
    int fd = -1;
    std::uint64_t size = 0;
    *result = open_for_reading(path, &fd, &size);
    if (*result != OpenResult::kOk) return nullptr;
    return std::make_unique<PosixInput>(fd, size);
  }

  std::unique_ptr<ByteSource> open_whole_input(const std::string& path,
                                               OpenResult* result) override {
    // Blocking: a FIFO waits for its writer, as standard input would.
    int fd = open_long_path(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      *result = open_error(errno);
      return nullptr;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
      ::close(fd);
      *result = OpenResult::kNotRegular;
      return nullptr;
    }
    *result = OpenResult::kOk;
    if (S_ISREG(info.st_mode)) {
      return std::make_unique<PosixInput>(fd, static_cast<std::uint64_t>(info.st_size));
    }
    return std::make_unique<PosixStream>(fd);
  }

  explicit PosixFileSystem(const OutputCalls& calls) : calls_(calls) {}

  std::unique_ptr<WritableFile> create_output(const std::string& path,
                                              std::string* error) override {
    auto output = std::make_unique<OutputFile>(calls_);
    if (!output->open(path, error)) return nullptr;
    return output;
  }
  std::unique_ptr<WritableFile> standard_output(std::string* error) override {
    if (standard_output_was_closed()) {
      *error = std::strerror(EBADF);
      return nullptr;
    }
    if (::fcntl(STDOUT_FILENO, F_GETFL) < 0) {
      *error = std::strerror(errno);
      return nullptr;
    }
    return std::make_unique<PosixStandardOutput>();
  }

 private:
  const OutputCalls calls_;
};

}  // namespace

std::unique_ptr<FileSystem> make_posix_file_system(const OutputCalls& calls) {
  return std::make_unique<PosixFileSystem>(calls);
}

FileSystem& system_file_system() {
  static PosixFileSystem files(system_output_calls());
  return files;
}

}  // namespace mbrgrid
