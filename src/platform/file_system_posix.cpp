#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/file_system.h"

namespace mbrgrid {

namespace {

// The temporary matrix file while it exists, for the interrupt handler, which
// may call nothing that allocates: its path in a fixed buffer and a flag.
char interrupt_temp_path[PATH_MAX];
volatile sig_atomic_t interrupt_temp_noted = 0;

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_temp_and_end(int signal_number) {
  if (interrupt_temp_noted) ::unlink(interrupt_temp_path);
  // The signal is held while this handler runs: raised again with the
  // default action, it ends the process as soon as the handler returns, and
  // the caller sees the process killed by it.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(signal_number, &default_action, nullptr);
  ::raise(signal_number);
}

// Holds the interrupt signals back while the temporary file and its note
// change together, so the handler never finds one without the other.
class InterruptsHeld {
 public:
  InterruptsHeld() {
    sigset_t held;
    ::sigemptyset(&held);
    for (int signal_number : kInterruptSignals) ::sigaddset(&held, signal_number);
    ::sigprocmask(SIG_BLOCK, &held, &saved_);
  }
  ~InterruptsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  sigset_t saved_;
};

void note_temp_path(const std::string& path) {
  // A longer path cannot have been created: open refuses it.
  if (path.size() >= sizeof interrupt_temp_path) return;
  std::memcpy(interrupt_temp_path, path.c_str(), path.size() + 1);
  interrupt_temp_noted = 1;
}

void forget_temp_path() {
  interrupt_temp_noted = 0;
}

class PosixInput : public ByteSource {
 public:
  long read(char* buffer, std::size_t capacity, std::string* error) override {
    for (;;) {
      ssize_t count = ::read(fd, buffer, capacity);
      if (count >= 0) return static_cast<long>(count);
      if (errno == EINTR) continue;
      *error = std::strerror(errno);
      return -1;
    }
  }
  int fd = -1;
};

class PosixFileSystem : public FileSystem {
 public:
  bool list_directory(const std::string& directory, std::vector<std::string>* names) override {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return false;
    names->clear();
    errno = 0;
    while (dirent* entry = ::readdir(dir)) names->emplace_back(entry->d_name);
    bool ok = errno == 0;
    ::closedir(dir);
    return ok;
  }

  bool list_subdirectories(const std::string& directory, std::vector<std::string>* names) override {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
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
      if (::lstat(path_in_directory(directory, std::string(name)).c_str(), &info) == 0 &&
          S_ISDIR(info.st_mode)) {
        names->emplace_back(name);
      }
      errno = saved;
    }
    bool ok = errno == 0;
    ::closedir(dir);
    return ok;
  }

  bool is_ordinary_file(const std::string& directory, const std::string& name) override {
    // A name that begins with a period is this platform's hidden file.
    if (name.empty() || name[0] == '.') return false;
    struct stat info;
    if (::stat(path_in_directory(directory, name).c_str(), &info) != 0) return false;
    return S_ISREG(info.st_mode);
  }

  bool file_id(const std::string& path, FileId* id) override {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    *id = FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return true;
  }

  OpenResult open_input(const std::string& path) override {
    close_input();
    // O_NONBLOCK: a FIFO put in place of a file since the search must not
    // hang the run; it is cleared at once for ordinary reading.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      if (errno == ENOENT || errno == ENOTDIR) return OpenResult::kNotFound;
      if (errno == EACCES || errno == EPERM) return OpenResult::kPermissionDenied;
      return OpenResult::kOtherError;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return OpenResult::kOtherError;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    input_.fd = fd;
    return OpenResult::kOk;
  }
  ByteSource& input() override {
    return input_;
  }
  bool input_is_open() const override {
    return input_.fd >= 0;
  }
  void close_input() override {
    if (input_.fd >= 0) ::close(input_.fd);
    input_.fd = -1;
  }

  bool open_output(const std::string& path, std::string* error) override {
    abandon_output();
    // A matrix the user may not write is not replaced, though the rename
    // below could replace it: read-only protects it, as on other systems.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
      *error = std::strerror(errno);
      return false;
    }
    final_path_ = path;
    // A short hidden name in the same directory: rename stays within one
    // file system, a final name near the length limit still gets a
    // temporary one, and a leftover is not found by a later search.
    temp_path_ = path.substr(0, path.rfind('/') + 1) + ".mbrgrid-XXXXXX";
    InterruptsHeld held;
    output_fd_ = ::mkstemp(temp_path_.data());
    if (output_fd_ >= 0) note_temp_path(temp_path_);
    if (output_fd_ < 0) {
      *error = std::strerror(errno);
      temp_path_.clear();
      return false;
    }
    // mkstemp makes the file private; the matrix gets the permissions of any
    // new file under the user's umask.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(output_fd_, 0666 & ~mask);
    return true;
  }

  bool write_output(std::string_view data, std::string* error) override {
    while (!data.empty()) {
      ssize_t count = ::write(output_fd_, data.data(), data.size());
      if (count < 0) {
        if (errno == EINTR) continue;
        *error = std::strerror(errno);
        return false;
      }
      data.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
  }

  bool commit_output(std::string* error) override {
    int fd = output_fd_;
    output_fd_ = -1;
    if (::fsync(fd) != 0 && errno != EINVAL) {
      *error = std::strerror(errno);
      ::close(fd);
      remove_temp();
      return false;
    }
    if (::close(fd) != 0) {
      *error = std::strerror(errno);
      remove_temp();
      return false;
    }
    InterruptsHeld held;
    if (::rename(temp_path_.c_str(), final_path_.c_str()) != 0) {
      *error = std::strerror(errno);
      remove_temp();
      return false;
    }
    forget_temp_path();
    temp_path_.clear();
    return true;
  }

  bool output_is_open() const override {
    return output_fd_ >= 0;
  }

  void abandon_output() override {
    if (output_fd_ >= 0) ::close(output_fd_);
    output_fd_ = -1;
    remove_temp();
  }

 private:
  void remove_temp() {
    InterruptsHeld held;
    if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
    forget_temp_path();
    temp_path_.clear();
  }

  PosixInput input_;
  int output_fd_ = -1;
  std::string final_path_;
  std::string temp_path_;
};

}  // namespace

void install_interrupt_cleanup() {
  for (int signal_number : kInterruptSignals) {
    struct sigaction previous {};
    ::sigaction(signal_number, nullptr, &previous);
    // A signal the caller chose to ignore (nohup, a background job) stays
    // ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction cleanup {};
    cleanup.sa_handler = remove_temp_and_end;
    ::sigemptyset(&cleanup.sa_mask);
    for (int held : kInterruptSignals) ::sigaddset(&cleanup.sa_mask, held);
    ::sigaction(signal_number, &cleanup, nullptr);
  }
  // Past a file size limit a write then fails with EFBIG, which is reported
  // like a full disk, instead of the signal ending the run with the
  // temporary file left behind.
  ::signal(SIGXFSZ, SIG_IGN);
}

FileSystem& system_file_system() {
  static PosixFileSystem files;
  return files;
}

}  // namespace mbrgrid
