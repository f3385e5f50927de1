// Inputs read whole, through the FileSystem interface and the C library,
// the same on every platform: standard input and small text files such as
// argument files and change lists.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "platform/standard_streams.h"

namespace mbrgrid {

namespace {

std::string open_failure(OpenResult result) {
  switch (result) {
    case OpenResult::kNotFound:
      return "no such file";
    case OpenResult::kPermissionDenied:
      return "permission denied";
    case OpenResult::kOk:
    case OpenResult::kTooManyOpen:
    case OpenResult::kNotRegular:
    case OpenResult::kOtherError:
      break;
  }
  // kOk ends here too, so a null input always yields some message.
  return "it is not a regular file, or it cannot be opened";
}

}  // namespace

bool FileSystem::read_standard_input(std::string* text, std::string* error) {
  text->clear();
  // Without this check a closed input would read as empty and pass for an empty list.
  if (standard_input_was_closed()) {
    *error = "standard input is closed";
    return false;
  }
  std::array<char, 1 << 16> block;
  for (;;) {
    const std::size_t count = std::fread(block.data(), 1, block.size(), stdin);
    text->append(block.data(), count);
    // fread comes back short only at the end or on an error. 70000 bytes arrive as 65536 and then
    // 4464; exactly 65536 need a second call, which returns 0.
    if (count == block.size()) continue;
    if (std::ferror(stdin)) {
      *error = std::strerror(errno);
      // The error mark on stdin stays set until cleared and would make a later read look failed.
      std::clearerr(stdin);
      return false;
    }
    return true;
  }
}

bool read_whole_file(FileSystem& files, const std::string& path, std::string* text,
                     std::string* error) {
  text->clear();
  OpenResult opened = OpenResult::kOk;
  std::unique_ptr<ByteSource> input = files.open_whole_input(path, &opened);
  if (input == nullptr) {
    *error = open_failure(opened);
    return false;
  }
  std::array<char, 1 << 16> block;
  for (;;) {
    const long got = input->read(block.data(), block.size(), error);
    // *text keeps the blocks that came before the failure.
    if (got < 0) return false;
    // Only 0 is the end here: a short count, as a pipe may give, just leads to another read.
    if (got == 0) return true;
    text->append(block.data(), static_cast<std::size_t>(got));
  }
}

}  // namespace mbrgrid
