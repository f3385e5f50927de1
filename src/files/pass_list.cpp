#include "files/pass_list.h"

#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

#include "answer/change_match.h"
#include "files/file_search.h"
#include "files/pattern_finds.h"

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
  bool contains(const IdKey& key) const { return ids_.count(key) != 0; }
  // The pass's files count as found once the pass is listed: two names of
  // one file within a pass stay two, as in a pass of their own.
  void add(std::vector<IdKey>& keys) {
    ids_.insert(keys.begin(), keys.end());
    keys.clear();
  }

 private:
  bool needed_;
  std::set<IdKey> ids_;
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
    std::vector<IdKey> keys;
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
      if (is_excluded(file.path)) {
        ++pass.excluded;
        continue;
      }
      pass.found_any = true;
      std::optional<IdKey> key = found.key_of(file, files_);
      if (key && found.contains(*key)) continue;
      if (key) keys.push_back(*key);
      pass.files.push_back(std::move(file));
    }
    found.add(keys);
    if (pass.found_any) return;
    if (pass.excluded > 0) {
      pass.nothing_found_reason = (pass.excluded == 1 ? std::string("the file it finds is")
                                                      : "all " + std::to_string(pass.excluded) +
                                                            " files it finds are") +
                                  " left out by --exclude";
    } else if (has_folder_wildcard(pattern)) {
      pass.nothing_found_reason = why_nothing_found(files_, pattern);
    }
  }

 private:
  bool is_excluded(const std::string& path) const {
    for (const std::string& exclude : request_.exclude_patterns) {
      if (pattern_finds(exclude, path)) return true;
    }
    return false;
  }

  bool is_output(const PassFile& file) {
    FileId id;
    return request_.output_id && files_.file_id(file.path, &id) && id == *request_.output_id;
  }

  const ProcessRequest& request_;
  FileSystem& files_;
};

bool same_file(FileSystem& files, const PassFile& a, const PassFile& b) {
  FileId a_id;
  FileId b_id;
  if (files.file_id(a.path, &a_id) && files.file_id(b.path, &b_id)) return a_id == b_id;
  return normal_path(a.path) == normal_path(b.path);
}

// The program files that a copy pass of another pattern text lists too. A
// file has one name whatever the pattern that finds it, so only files of
// the same name are asked their identity: a run whose programs and members
// have different names costs no stat.
void settle_found_as_both(const ProcessRequest& request, FileSystem& files, PassList& list) {
  struct Copy {
    const PassFile* file;
    std::string_view pattern;
  };
  std::unordered_multimap<std::string_view, Copy> copies;
  for (const Pass& pass : list.passes) {
    if (pass.kind != FileKind::kCopyMember) continue;
    for (const PassFile& file : pass.files) copies.emplace(file.name, Copy{&file, pass.pattern});
  }
  if (copies.empty()) return;
  for (Pass& pass : list.passes) {
    if (pass.kind != FileKind::kProgram) continue;
    std::erase_if(pass.files, [&](const PassFile& file) {
      auto [first, last] = copies.equal_range(file.name);
      for (auto copy = first; copy != last; ++copy) {
        if (copy->second.pattern == pass.pattern) continue;
        if (!same_file(files, file, *copy->second.file)) continue;
        list.found_as_both.push_back(file.path);
        return request.copies_win;
      }
      return false;
    });
  }
}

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
  settle_found_as_both(request, files, list);
  return list;
}

}  // namespace mbrgrid
