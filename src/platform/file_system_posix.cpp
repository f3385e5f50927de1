#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

namespace mbrgrid {

namespace {

std::string join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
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

  bool is_ordinary_file(const std::string& directory, const std::string& name) override {
    // A name that begins with a period is this platform's hidden file.
    if (name.empty() || name[0] == '.') return false;
    struct stat info;
    if (::stat(join(directory, name).c_str(), &info) != 0) return false;
    return S_ISREG(info.st_mode);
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
  ByteSource& input() override { return input_; }
  bool input_is_open() const override { return input_.fd >= 0; }
  void close_input() override {
    if (input_.fd >= 0) ::close(input_.fd);
    input_.fd = -1;
  }

  bool open_output(const std::string& path, std::string* error) override {
    abandon_output();
    final_path_ = path;
    // A short hidden name in the same directory: rename stays within one
    // file system, a final name near the length limit still gets a
    // temporary one, and a leftover is not found by a later search.
    temp_path_ = path.substr(0, path.rfind('/') + 1) + ".mbrgrid-XXXXXX";
    output_fd_ = ::mkstemp(temp_path_.data());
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
    if (::rename(temp_path_.c_str(), final_path_.c_str()) != 0) {
      *error = std::strerror(errno);
      remove_temp();
      return false;
    }
    temp_path_.clear();
    return true;
  }

  bool output_is_open() const override { return output_fd_ >= 0; }

  void abandon_output() override {
    if (output_fd_ >= 0) ::close(output_fd_);
    output_fd_ = -1;
    remove_temp();
  }

 private:
  void remove_temp() {
    if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
    temp_path_.clear();
  }

  PosixInput input_;
  int output_fd_ = -1;
  std::string final_path_;
  std::string temp_path_;
};

}  // namespace

FileSystem& system_file_system() {
  static PosixFileSystem files;
  return files;
}

}  // namespace mbrgrid
