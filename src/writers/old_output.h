// The output file a run is about to replace, compared with the bytes written
// in its place, so that an output whose bytes would not change can be left as
// it is: its bytes, its file number and its times. It is read in large
// pieces through one buffer set aside when it opens; only a regular file is
// ever read.
#ifndef MBRGRID_WRITERS_OLD_OUTPUT_H_
#define MBRGRID_WRITERS_OLD_OUTPUT_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace mbrgrid {

class OldOutput {
 public:
  // Opens the file at `path` to be compared. False when it is no regular
  // file that opens (none there, a device, a FIFO): then there is nothing
  // to compare with.
  bool open(FileSystem& files, const std::string& path);

  // Compares `data` with the old file's next bytes and returns how many of
  // them, from the start, are the same. Fewer than data.size() at the first
  // difference, when the old file ends first or when a read fails; from
  // then on the old file is no longer read.
  std::size_t take_same(std::string_view data);
  // True when the old file has no byte beyond those compared, all of them
  // the same.
  bool ends_here();

  // Writes to `out` the bytes found the same so far, read again from the
  // old file; false with *error set when a write fails or the old file
  // cannot give them again as they were.
  bool write_same_part(WritableFile& out, std::string* error);
  // Closes the old file (so that it can be replaced) and lets the buffer go.
  void close();

 private:
  static constexpr std::size_t kBufferSize = 1 << 20;

  FileSystem* files_ = nullptr;
  std::string path_;
  FileStamp stamp_;  // as it was when opened
  std::unique_ptr<InputFile> input_;
  std::unique_ptr<char[]> buffer_;
  std::size_t held_ = 0;  // bytes of the last read in the buffer
  std::size_t used_ = 0;  // of those, the ones compared
  std::uint64_t same_ = 0;
  bool differs_ = false;
};

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_OLD_OUTPUT_H_
