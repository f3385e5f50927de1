// The matrix file written as a careful editor saves: through a symbolic link
// at its name, into a temporary file beside the file it replaces (unnamed
// where the file system allows, so that not even SIGKILL leaves it behind),
// with the replaced file's mode, group and extended attributes, renamed over
// it only when complete, and the directory synced before success is told.
// A target that exists and is not a regular file (a device, a FIFO, a
// descriptor's name under /proc) is written in place instead.
#ifndef MBRGRID_PLATFORM_OUTPUT_FILE_POSIX_H_
#define MBRGRID_PLATFORM_OUTPUT_FILE_POSIX_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace mbrgrid {

// The system calls whose failures no real file system gives on demand; tests
// replace them.
struct OutputCalls {
  // An unnamed file open for writing in the directory at `directory_fd`, or
  // -1 with errno set.
  int (*open_unnamed)(int directory_fd, mode_t mode);
  // fsync of the file or of the directory.
  int (*sync)(int fd);
};

OutputCalls system_output_calls();

// Writes all of `data` to `fd`, again after an interruption; false with
// *error set when a write fails.
bool write_all(int fd, std::string_view data, std::string* error);

class OutputFile : public WritableFile {
 public:
  explicit OutputFile(const OutputCalls& calls) : calls_(calls) {}
  ~OutputFile() override { abandon(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool open(const std::string& path, std::string* error);
  bool write(std::string_view data, std::string* error) override;
  bool commit(std::string* error) override;
  bool is_open() const { return fd_ >= 0; }
  void abandon();

 private:
  bool open_in_place(const std::string& path, const struct stat& existing, std::string* error);
  bool create_named(std::string* error);
  bool give_name(std::string* error);
  void keep_attributes_of_replaced();
  void close_all();
  void start_write_back();

  OutputCalls calls_;
  int fd_ = -1;
  bool in_place_ = false;           // a file that is not regular, written where it stands
  std::uint64_t written_ = 0;       // bytes written so far
  std::uint64_t written_back_ = 0;  // bytes whose write to disk was started
  int directory_fd_ = -1;
  std::string directory_;  // as the user would name it: "src/", or "" for here
  std::string name_;       // the final name in that directory
  std::string temp_name_;  // the temporary's name while it has one
};

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_OUTPUT_FILE_POSIX_H_
