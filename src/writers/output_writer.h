// The output file as a run writes it: text gathered in a buffer and handed
// to the file system in large pieces. The first failure is kept, and every
// later call does nothing; the file is put in place only by finish(). The
// output may go to standard output instead of a file. Asked to, it leaves a
// regular file whose bytes would not change as it is, times and all.
#ifndef MBRGRID_WRITERS_OUTPUT_WRITER_H_
#define MBRGRID_WRITERS_OUTPUT_WRITER_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "writers/old_output.h"

namespace mbrgrid {

// Where the output goes.
enum class OutputTo { kFile, kStandardOutput };

// Told of every piece of the output as it is written, in order: a run the
// scan cache remembers keeps what it wrote to standard output.
class OutputPieces {
 public:
  virtual ~OutputPieces() = default;
  virtual void piece(std::string_view bytes) = 0;
};

class OutputWriter {
 public:
  // To the file at `path`.
  OutputWriter(FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}
  // To standard output when `to` says so; path() then names it for notes.
  OutputWriter(FileSystem& files, OutputTo to, std::string path)
      : files_(files),
        path_(to == OutputTo::kStandardOutput ? std::string(kStandardOutputName) : std::move(path)),
        to_(to) {}
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;

  static constexpr std::string_view kStandardOutputName = "standard output";

  // Before open(): a file at the path that holds the bytes written already
  // is left in place untouched rather than replaced (so its time is not
  // renewed). Standard output, a device or a FIFO is written all the same.
  void keep_unchanged() { keep_unchanged_ = true; }

  void open() {
    file_ = to_ == OutputTo::kStandardOutput ? files_.standard_output(&error_)
                                             : files_.create_output(path_, &error_);
    ok_ = file_ != nullptr;
    // Every refusal of the output stands as it would without the comparison.
    comparing_ = ok_ && keep_unchanged_ && to_ == OutputTo::kFile && old_.open(files_, path_);
  }
  // False from the first failure on.
  bool ok() const { return ok_; }
  // Tells `pieces` of each piece written from now on.
  void tell_pieces_to(OutputPieces* pieces) { pieces_ = pieces; }

  void add(std::string_view text) {
    // A large piece (the rows the workers format) is written as it is,
    // not copied into the buffer first.
    if (buffer_.empty() && text.size() >= kWriteChunk) {
      write(text);
      return;
    }
    buffer_.append(text);
    if (buffer_.size() >= kWriteChunk) flush();
  }
  // Adds a record as a line of the matrix: without its trailing spaces,
  // ended by CR LF.
  void add_record(std::string_view record) {
    append_record(buffer_, record);
    if (buffer_.size() >= kWriteChunk) flush();
  }

  // `record` as a line of the matrix, appended to `lines`.
  static void append_record(std::string& lines, std::string_view record) {
    while (!record.empty() && record.back() == ' ') record.remove_suffix(1);
    lines.append(record);
    lines.append("\r\n");
  }

  // Writes what is left and puts the file in place; on failure removes it.
  bool finish() {
    flush();
    if (ok_ && comparing_) {
      comparing_ = false;
      if (old_.ends_here()) {
        // The same bytes: the temporary output is abandoned, nothing replaced.
        old_.close();
        file_.reset();
        return true;
      }
      ok_ = old_.write_same_part(*file_, &error_);
    }
    old_.close();
    if (ok_) ok_ = file_->commit(&error_);
    file_.reset();
    return ok_;
  }

  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  static constexpr std::size_t kWriteChunk = 64 * 1024;

  void flush() {
    if (!buffer_.empty()) write(buffer_);
    buffer_.clear();
  }
  void write(std::string_view bytes) {
    if (!ok_) return;
    ok_ = put(bytes);
    if (ok_ && pieces_ != nullptr) pieces_->piece(bytes);
  }

  // Writes `data`, or while the old file holds the same bytes only compares
  // it; at the first difference the part found the same is written first.
  bool put(std::string_view data) {
    if (comparing_) {
      const std::size_t same = old_.take_same(data);
      if (same == data.size()) return true;
      comparing_ = false;
      const bool written = old_.write_same_part(*file_, &error_);
      old_.close();
      if (!written) return false;
      data.remove_prefix(same);
    }
    return file_->write(data, &error_);
  }

  FileSystem& files_;
  std::unique_ptr<WritableFile> file_;  // abandoned when destroyed uncommitted
  std::string path_;
  OutputTo to_ = OutputTo::kFile;
  std::string buffer_;
  std::string error_;
  bool ok_ = false;
  OutputPieces* pieces_ = nullptr;
  bool keep_unchanged_ = false;
  bool comparing_ = false;  // every byte so far is the old file's
  OldOutput old_;
};

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_OUTPUT_WRITER_H_
