#include "files/pass_list.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "files/file_search.h"

namespace mbrgrid {

namespace {

// The output of this tool, by the name it gives its matrices.
bool has_matrix_name(std::string_view name) {
  if (name.size() < 4) return false;
  return reported_name(name.substr(name.size() - 4)) == ".MUG";
}

using IdKey = std::pair<std::uint64_t, std::uint64_t>;

// The files of one kind found by the passes so far.
class FoundIds {
 public:
  // Files are told apart only when a kind has more than one pass: a stat
  // each, which a run of the two words never needs.
  explicit FoundIds(bool needed) : needed_(needed) {}

  // The file's identity, when files are told apart and it has one.
  std::optional<IdKey> key_of(const PassFile& file, FileSystem& files) const {
    FileId id;
    if (!needed_ || !files.file_id(file.path, &id)) return std::nullopt;
    return IdKey{id.device, id.number};
  }
  // The path an earlier pass found the file by; null when none found it.
  const std::string* found_by(const IdKey& key) const {
    auto found = ids_.find(key);
    return found == ids_.end() ? nullptr : &found->second;
  }
  // The pass's files count as found once the pass is listed: two names of
  // one file within a pass stay two, as in a pass of their own.
  void add(std::vector<std::pair<IdKey, std::string>>& keys) {
    ids_.insert(keys.begin(), keys.end());
    keys.clear();
  }

 private:
  bool needed_;
  std::map<IdKey, std::string> ids_;
};

class PassLister {
 public:
  PassLister(const ProcessRequest& request, FileSystem& files) : request_(request), files_(files) {}

  void list(std::string_view pattern, FileKind kind, bool from_option, FoundIds& found,
            PassList& list, std::string_view library = {}) {
    Pass& pass = list.passes.emplace_back();
    pass.pattern = pattern;
    pass.library = library;
    pass.kind = kind;
    pass.from_option = from_option;
    // A pass whose pattern is the copy pattern's text reads its files as
    // copy members, from the first line; of the program passes only one
    // given that very text can be.
    pass.from_first_line = kind == FileKind::kCopyMember || pattern == request_.copy_pattern;
    std::vector<std::pair<IdKey, std::string>> keys;
    for (FoundFile& found_file : find_files(files_, pattern, &pass.unlisted)) {
      PassFile file{std::move(found_file.name), std::move(found_file.shown_name),
                    std::move(found_file.path)};
      if (has_matrix_name(found_file.disk_name)) {
        ++list.passed_over;
        continue;
      }
      if (is_output(file)) {
        if (request_.output_is_own) {
          ++list.passed_over;
          continue;
        }
        if (list.output_input.empty()) list.output_input = file.shown_name;
      }
      pass.found_any = true;
      std::optional<IdKey> key = found.key_of(file, files_);
      if (const std::string* before = key ? found.found_by(*key) : nullptr) {
        if (!library.empty()) pass.found_before.push_back(*before);
        continue;
      }
      if (key) keys.emplace_back(*key, file.path);
      pass.files.push_back(std::move(file));
    }
    found.add(keys);
  }

 private:
  bool is_output(const PassFile& file) {
    FileId id;
    return request_.output_id && files_.file_id(file.path, &id) && id == *request_.output_id;
  }

  const ProcessRequest& request_;
  FileSystem& files_;
};

}  // namespace

std::size_t PassList::file_count() const {
  std::size_t count = 0;
  for (const Pass& pass : passes) count += pass.files.size();
  return count;
}

PassList list_passes(const ProcessRequest& request, FileSystem& files) {
  PassList list;
  PassLister lister(request, files);
  FoundIds programs(!request.more_program_patterns.empty());
  FoundIds copies(!request.more_copy_patterns.empty());
  lister.list(request.source_pattern, FileKind::kProgram, false, programs, list);
  for (const std::string& pattern : request.more_program_patterns) {
    lister.list(pattern, FileKind::kProgram, true, programs, list);
  }
  lister.list(request.copy_pattern, FileKind::kCopyMember, false, copies, list);
  for (const CopyPattern& pattern : request.more_copy_patterns) {
    lister.list(pattern.pattern, FileKind::kCopyMember, true, copies, list, pattern.library);
  }
  return list;
}

}  // namespace mbrgrid
