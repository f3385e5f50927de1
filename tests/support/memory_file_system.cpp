/*
 * Keeps files and written output in memory, so that a run can be tested without a disk and with
 * failures set beforehand. No directory is stored: the listings derive them from the paths held,
 * so only the root can exist while empty. open_reader hands out a MemoryInputFile that reads the
 * stored text in place. create_output and standard_output start one shared buffer, which the
 * MemoryOutputFile they return fills and then commits or, if dropped, abandons. So one output can
 * be under way at a time, and the file system must outlive the files it hands out.
 */
#include "support/memory_file_system.h"

#include <algorithm>
#include <iterator>

namespace mbrgrid {

namespace {

// "C/M.CPY" gives "C". A path without a slash gives the empty string, which stands for the root in
// this file.
std::string directory_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// "S/" and "S//" become "S". A lone "/" is kept.
std::string without_trailing_slash(std::string directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

}  // namespace

bool MemoryFileSystem::list_directory(const std::string& directory,
                                      std::vector<std::string>* names) {
  std::string wanted = without_trailing_slash(directory == "." ? "" : directory);
  names->clear();
  bool exists = wanted.empty();
  auto consider = [&](const std::string& path) {
    std::string dir = directory_of(path);
    if (dir == wanted) names->push_back(path.substr(dir.empty() ? 0 : dir.size() + 1));
    // The slash after `wanted` keeps "S2/X" from counting as below "S". A file deeper down, such
    // as "S/sub/Q.CBL", shows that "S" exists but is not listed in it.
    if (dir == wanted || dir.rfind(wanted + "/", 0) == 0) exists = true;
  };
  for (const auto& [path, content] : files_) consider(path);
  for (const std::string& path : special_) consider(path);
  // A directory on disk is not listed in name order: the search must not
  // depend on one.
  std::reverse(names->begin(), names->end());
  return exists;
}

bool MemoryFileSystem::list_subdirectories(const std::string& directory,
                                           std::vector<std::string>* names) {
  std::string wanted = without_trailing_slash(directory == "." ? "" : directory);
  std::string prefix = wanted.empty() ? std::string() : wanted + "/";
  names->clear();
  bool exists = wanted.empty();
  // Many files can share a subdirectory; the set names it once.
  std::set<std::string> found;
  auto consider = [&](const std::string& path) {
    if (path.rfind(prefix, 0) != 0) return;
    exists = true;
    std::size_t slash = path.find('/', prefix.size());
    if (slash == std::string::npos) return;
    // With "S" wanted and the path "S/sub/Q.CBL", the prefix is "S/", the next slash is at 5, and
    // the three characters from 2 on give "sub".
    std::string name = path.substr(prefix.size(), slash - prefix.size());
    // Links to directories are left out, so a walk over these names does not go through them. The
    // directory that holds the link still counts as existing.
    if (directory_links_.count(prefix + name) == 0) found.insert(name);
  };
  for (const auto& [path, content] : files_) consider(path);
  for (const std::string& path : special_) consider(path);
  names->assign(found.rbegin(), found.rend());
  return exists;
}

// Empty names, names that start with a dot and paths in special_ are refused. Aliases are not
// followed here.
bool MemoryFileSystem::is_ordinary_file(const std::string& directory, const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  std::string path =
      path_in_directory(without_trailing_slash(directory == "." ? "" : directory), name);
  return files_.count(path) != 0 && special_.count(path) == 0;
}

// The number is the file's place in files_, counted from 1, so ids can be compared only while no
// file is added or removed. An alias gets the id of the file it leads to, which makes the two
// equal. It is followed for one step only.
bool MemoryFileSystem::file_id(const std::string& path, FileId* id) {
  auto alias = aliases_.find(path);
  const std::string& real = alias == aliases_.end() ? path : alias->second;
  auto file = files_.find(real);
  if (file == files_.end()) return false;
  *id = FileId{1, static_cast<std::uint64_t>(std::distance(files_.begin(), file)) + 1};
  return true;
}

// The content must be in files_ already, as the size is taken from there. A path keeps its id when
// written again, but the clock moves on at each call, so the times differ even when the size does
// not.
void MemoryFileSystem::stamp_written(const std::string& path) {
  FileStamp& stamp = stamps_[path];
  if (stamp.id.number == 0) stamp.id = FileId{2, ++numbers_};
  stamp.size = files_[path].size();
  clock_ns_ += kStampStepNs;
  stamp.modified_ns = stamp.changed_ns = clock_ns_;
}

bool MemoryFileSystem::file_stamp(const std::string& path, FileStamp* stamp) {
  auto alias = aliases_.find(path);
  const std::string& real = alias == aliases_.end() ? path : alias->second;
  auto found = stamps_.find(real);
  // A stamp can outlast its file, so the file must be there as well.
  if (found == stamps_.end() || files_.count(real) == 0) return false;
  *stamp = found->second;
  return true;
}

// A file's bytes as an input of its own, counted while open.
class MemoryInputFile : public InputFile {
 public:
  // `data` is not copied: the text in files_ must not be changed or removed while this input is
  // open.
  MemoryInputFile(MemoryFileSystem& files, std::string_view data, std::size_t fail_after,
                  bool fails)
      : files_(files), source_(data) {
    if (fails) source_.fail_after(fail_after);
    ++files_.inputs_->opens;
    ++files_.inputs_->open;
  }
  ~MemoryInputFile() override { --files_.inputs_->open; }
  long read(char* buffer, std::size_t capacity, std::string* error) override {
    return source_.read(buffer, capacity, error);
  }
  bool held_more(std::uint64_t* /*size_at_open*/) const override { return false; }

 private:
  MemoryFileSystem& files_;
  MemoryByteSource source_;
};

// The output, kept by the file system itself until committed.
class MemoryOutputFile : public WritableFile {
 public:
  explicit MemoryOutputFile(MemoryFileSystem& files) : files_(files) {}
  ~MemoryOutputFile() override {
    // A file dropped without a commit leaves files_ as it was, as when a run gives up halfway.
    if (!committed_) files_.abandon_output();
  }
  bool write(std::string_view data, std::string* error) override {
    return files_.write_output(data, error);
  }
  bool commit(std::string* /*error*/) override {
    committed_ = true;
    files_.commit_output();
    return true;
  }

 private:
  MemoryFileSystem& files_;
  bool committed_ = false;
};

std::unique_ptr<InputFile> MemoryFileSystem::open_reader(const std::string& path,
                                                         OpenResult* result) {
  // Failures set for a path come first, whether or not the file exists.
  auto failure = open_failures_.find(path);
  if (failure != open_failures_.end()) {
    *result = failure->second;
    return nullptr;
  }
  auto file = files_.find(path);
  if (file == files_.end()) {
    *result = OpenResult::kNotFound;
    return nullptr;
  }
  *result = OpenResult::kOk;
  {
    // Workers may open files at the same time, and adding a path changes the map.
    std::lock_guard<std::mutex> lock(inputs_->mutex);
    ++inputs_->opens_by_path[path];
  }
  auto read_failure = read_failures_.find(path);
  return std::make_unique<MemoryInputFile>(
      *this, file->second, read_failure == read_failures_.end() ? 0 : read_failure->second,
      read_failure != read_failures_.end());
}

std::unique_ptr<WritableFile> MemoryFileSystem::create_output(const std::string& path,
                                                              std::string* error) {
  if (output_open_fails_) {
    *error = "No such file or directory";
    return nullptr;
  }
  output_open_ = true;
  to_standard_output_ = false;
  output_path_ = path;
  output_.clear();
  return std::make_unique<MemoryOutputFile>(*this);
}

std::unique_ptr<WritableFile> MemoryFileSystem::standard_output(std::string* error) {
  if (output_open_fails_) {
    *error = "Bad file descriptor";
    return nullptr;
  }
  output_open_ = true;
  to_standard_output_ = true;
  output_.clear();
  return std::make_unique<MemoryOutputFile>(*this);
}

bool MemoryFileSystem::write_output(std::string_view data, std::string* error) {
  // A piece that does not fit is refused whole. With a limit of 10 and 8 bytes held, 3 more fail
  // and the 8 stay; 2 more would just fit.
  if (output_.size() + data.size() > output_limit_) {
    *error = to_standard_output_ ? "Broken pipe" : "No space left on device";
    return false;
  }
  output_.append(data);
  // Standard output takes what is written at once.
  if (to_standard_output_) standard_output_.append(data);
  return true;
}

void MemoryFileSystem::commit_output() {
  output_open_ = false;
  if (!to_standard_output_) {
    // The file appears, or is replaced, only at this point. It must be stored before stamp_written
    // reads its size.
    files_[output_path_] = std::move(output_);
    stamp_written(output_path_);
  }
  to_standard_output_ = false;
  // A string that was moved from has no certain content, so it is cleared for the next output.
  output_.clear();
}

// Drops the buffer only. What went to standard output has already been added to standard_output_
// and stays there.
void MemoryFileSystem::abandon_output() {
  output_open_ = false;
  to_standard_output_ = false;
  output_.clear();
}

bool MemoryFileSystem::read_standard_input(std::string* text, std::string* error) {
  if (standard_input_fails_) {
    *error = "Input/output error";
    return false;
  }
  *text = standard_input_;
  return true;
}

}  // namespace mbrgrid
