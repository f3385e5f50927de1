/*
 * Compares new output with the file it would replace, a buffer at a time, and counts the bytes
 * that agree. open() comes first, then take_same() for the pieces in order; ends_here() settles
 * whether the old file stops there too, and write_same_part() copies the agreed start when it must
 * be written after all. That copy uses the buffer, so close() has to come after it.
 */
#include "writers/old_output.h"

#include <algorithm>
#include <cstring>

namespace mbrgrid {

bool OldOutput::open(FileSystem& files, const std::string& path) {
  close();
  files_ = &files;
  path_ = path;
  // close() leaves these two standing, so a new comparison clears them here.
  same_ = 0;
  differs_ = false;
  OpenResult result = OpenResult::kOtherError;
  // Taken before the file is opened, so that a later change shows when write_same_part() compares
  // stamps.
  if (!files.file_stamp(path, &stamp_)) return false;
  input_ = files.open_reader(path, &result);
  if (input_ == nullptr) return false;
  buffer_ = std::make_unique<char[]>(kBufferSize);
  return true;
}

std::size_t OldOutput::take_same(std::string_view data) {
  std::size_t done = 0;
  while (!differs_ && done < data.size()) {
    if (used_ == held_) {
      std::string ignored;
      const long count = input_->read(buffer_.get(), kBufferSize, &ignored);
      // The old file ended first, or could not be read: either way it is
      // not the same.
      if (count <= 0) {
        differs_ = true;
        break;
      }
      held_ = static_cast<std::size_t>(count);
      used_ = 0;
    }
    const std::size_t length = std::min(held_ - used_, data.size() - done);
    const char* old_bytes = buffer_.get() + used_;
    const char* new_bytes = data.data() + done;
    std::size_t equal = length;
    // A stretch that differs still counts up to the difference: old "abcd" against new "abXd"
    // gives 2.
    if (std::memcmp(old_bytes, new_bytes, length) != 0) {
      equal = static_cast<std::size_t>(
          std::mismatch(old_bytes, old_bytes + length, new_bytes).first - old_bytes);
      differs_ = true;
    }
    used_ += equal;
    done += equal;
    same_ += equal;
  }
  if (differs_) input_.reset();
  return done;
}

bool OldOutput::ends_here() {
  if (differs_ || input_ == nullptr) return false;
  // Bytes held but not compared mean a longer old file, as with 5000 held and 4999 used.
  if (used_ < held_) return false;
  std::string ignored;
  std::uint64_t size_at_open = 0;
  const bool ends =
      input_->read(buffer_.get(), kBufferSize, &ignored) == 0 && !input_->held_more(&size_at_open);
  if (!ends) differs_ = true;
  return ends;
}

bool OldOutput::write_same_part(WritableFile& out, std::string* error) {
  input_.reset();
  if (same_ == 0) return true;
  // The bytes compared are no longer at hand: the old file gives them again,
  // and its stamp, unchanged, tells that they are still the ones compared.
  static constexpr const char* kChanged = "the file in place changed while it was compared";
  OpenResult result = OpenResult::kOtherError;
  std::unique_ptr<InputFile> again = files_->open_reader(path_, &result);
  if (again == nullptr) {
    *error = open_result_reason(result);
    return false;
  }
  for (std::uint64_t left = same_; left > 0;) {
    // The agreed part may end inside a buffer, so no more than the rest is asked for.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, kBufferSize));
    const long count = again->read(buffer_.get(), wanted, error);
    if (count <= 0) {
      if (count == 0) *error = kChanged;
      return false;
    }
    if (!out.write(std::string_view(buffer_.get(), static_cast<std::size_t>(count)), error)) {
      return false;
    }
    left -= static_cast<std::uint64_t>(count);
  }
  // Checked after the copy, so that a change during it is caught too; by then `out` already holds
  // the bytes, and a false return means they cannot be relied on.
  FileStamp now;
  if (!files_->file_stamp(path_, &now) || !(now == stamp_)) {
    *error = kChanged;
    return false;
  }
  return true;
}

void OldOutput::close() {
  input_.reset();
  buffer_.reset();
  held_ = 0;
  used_ = 0;
}

}  // namespace mbrgrid
