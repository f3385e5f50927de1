// Files held in memory, for tests: a map from path to content, with ways to
// make a file unreadable, not ordinary, or the output fail. Directories are
// implied by the paths of the files in them.
#ifndef MBRGRID_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_
#define MBRGRID_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "support/memory_byte_source.h"

namespace mbrgrid {

class MemoryFileSystem : public FileSystem {
 public:
  // Paths use "/"; a file "a/b.cbl" lies in the directory "a", a file
  // "b.cbl" in the current directory "".
  // Each write of a file is stamped a second and a millisecond after the
  // last one; a new path gets a number of its own, kept while the path
  // holds a file.
  void add_file(const std::string& path, std::string content) {
    files_[path] = std::move(content);
    stamp_written(path);
  }
  void remove_file(const std::string& path) {
    files_.erase(path);
    stamps_.erase(path);
  }
  // Sets the times of a file's stamp, as a touch would.
  void set_times(const std::string& path, std::int64_t modified_ns, std::int64_t changed_ns) {
    stamps_[path].modified_ns = modified_ns;
    stamps_[path].changed_ns = changed_ns;
  }
  // The time the next write is stamped with.
  std::int64_t now_ns() const { return clock_ns_ + kStampStepNs; }
  static constexpr std::int64_t kStampStepNs = 1001000000;
  // Listed in its directory but not an ordinary file (a directory, a FIFO).
  void add_special(const std::string& path) { special_.insert(path); }
  // Listed and ordinary, but opening it fails with `result`.
  void fail_open(const std::string& path, OpenResult result) { open_failures_[path] = result; }
  // Reading the file fails once `bytes` bytes have been read.
  void fail_read(const std::string& path, std::size_t bytes) { read_failures_[path] = bytes; }
  // Every write of the output fails once `limit` bytes have been written.
  void fail_output_after(std::size_t limit) { output_limit_ = limit; }
  void fail_output_open() { output_open_fails_ = true; }
  // Makes the directory at `path` (implied by the files under it) a symbolic
  // link to a directory: its files are reached through it, but it is not
  // listed among the subdirectories of its parent.
  void make_directory_link(const std::string& path) { directory_links_.insert(path); }

  // What the output file holds once committed.
  const std::map<std::string, std::string>& files() const { return files_; }
  bool has_file(const std::string& path) const { return files_.count(path) != 0; }
  const std::string& file(const std::string& path) const { return files_.at(path); }
  // Inputs opened so far, and those not yet closed.
  std::size_t input_opens() const { return inputs_->opens; }
  // Of those, the opens of the file at `path`.
  std::size_t input_opens_of(const std::string& path) const {
    std::lock_guard<std::mutex> lock(inputs_->mutex);
    auto found = inputs_->opens_by_path.find(path);
    return found == inputs_->opens_by_path.end() ? 0 : found->second;
  }
  bool input_is_open() const { return inputs_->open != 0; }
  bool output_is_open() const { return output_open_; }
  // What standard input holds; reading it fails when `fails`.
  void set_standard_input(std::string text, bool fails = false) {
    standard_input_ = std::move(text);
    standard_input_fails_ = fails;
  }
  // What was written to standard output, as it was written.
  const std::string& standard_output() const { return standard_output_; }

  bool list_directory(const std::string& directory, std::vector<std::string>* names) override;
  bool is_ordinary_file(const std::string& directory, const std::string& name) override;
  bool list_subdirectories(const std::string& directory, std::vector<std::string>* names) override;
  // A file's number is its place among the paths; a path made an alias of
  // another (a link) has that one's number.
  bool file_id(const std::string& path, FileId* id) override;
  bool file_stamp(const std::string& path, FileStamp* stamp) override;
  void add_alias(const std::string& alias, const std::string& target) {
    files_[alias] = files_[target];
    aliases_[alias] = target;
  }
  // Safe to call from several threads at once while no file is added.
  std::unique_ptr<InputFile> open_reader(const std::string& path, OpenResult* result) override;
  // One output at a time.
  std::unique_ptr<WritableFile> create_output(const std::string& path, std::string* error) override;
  std::unique_ptr<WritableFile> standard_output(std::string* error) override;
  bool read_standard_input(std::string* text, std::string* error) override;

 private:
  void stamp_written(const std::string& path);

  std::map<std::string, std::string> files_;
  std::map<std::string, FileStamp> stamps_;
  std::uint64_t numbers_ = 0;
  std::int64_t clock_ns_ = 1700000000000000000;
  std::set<std::string> special_;
  std::set<std::string> directory_links_;
  std::map<std::string, std::string> aliases_;
  std::map<std::string, OpenResult> open_failures_;
  std::map<std::string, std::size_t> read_failures_;
  friend class MemoryInputFile;
  friend class MemoryOutputFile;
  bool write_output(std::string_view data, std::string* error);
  void commit_output();
  void abandon_output();

  struct InputCounts {
    std::atomic<std::size_t> opens{0};
    std::atomic<std::size_t> open{0};
    std::mutex mutex;  // of the opens by path
    std::map<std::string, std::size_t> opens_by_path;
  };
  std::shared_ptr<InputCounts> inputs_ = std::make_shared<InputCounts>();
  bool output_open_ = false;
  bool output_open_fails_ = false;
  std::size_t output_limit_ = static_cast<std::size_t>(-1);
  bool to_standard_output_ = false;
  std::string output_path_;
  std::string output_;
  std::string standard_output_;
  std::string standard_input_;
  bool standard_input_fails_ = false;
};

}  // namespace mbrgrid

#endif  // MBRGRID_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_
