#include "files/pass_list.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "answer/change_match.h"
#include "files/file_search.h"
#include "files/folder_pattern.h"
#include "files/pattern_finds.h"
#include "platform/ordered_work.h"

namespace mbrgrid {

namespace {

// The identities of a pass's files are asked by the workers in claims of at
// most this many, each worker coming back about this many times.
constexpr std::size_t kMostIdentitiesAClaim = 256;
constexpr std::size_t kIdentityRounds = 4;

// The output of this tool, by the name it gives its matrices.
bool has_matrix_name(std::string_view name) {
  if (name.size() < 4) return false;
  return reported_name(name.substr(name.size() - 4)) == ".MUG";
}

using IdKey = std::pair<std::uint64_t, std::uint64_t>;

// The files of one kind found by the passes so far, each with where it is
// listed.
class FoundIds {
 public:
  // Files are told apart only when a kind has more than one pass: a stat
  // each, which a run of the two words never needs.
  explicit FoundIds(bool needed) : needed_(needed) {}

  // The file's identity, when files are told apart and it has one; `known`
  // when the listing already asked it.
  std::optional<IdKey> key_of(const PassFile& file, const std::optional<FileId>& known,
                              FileSystem& files) const {
    if (!needed_) return std::nullopt;
    FileId id;
    if (known) {
      id = *known;
    } else if (!files.file_id(file.path, &id)) {
      return std::nullopt;
    }
    return IdKey{id.device, id.number};
  }
  const FileRef* find(const IdKey& key) const {
    auto found = ids_.find(key);
    return found == ids_.end() ? nullptr : &found->second;
  }
  // The pass's files count as found once the pass is listed: two names of
  // one file within a pass stay two, as in a pass of their own.
  void add(std::vector<std::pair<IdKey, FileRef>>& keys) {
    ids_.insert(keys.begin(), keys.end());
    keys.clear();
  }

 private:
  bool needed_;
  std::map<IdKey, FileRef> ids_;
};

class PassLister {
 public:
  PassLister(const ProcessRequest& request, FileSystem& files) : request_(request), files_(files) {
    FileId id;
    if (!request.cache.empty() && files.file_id(std::string(request.cache), &id)) cache_id_ = id;
  }

  void list(std::string_view pattern, FileKind kind, bool from_option, FoundIds& found,
            PassList& list, std::string_view library = {}) {
    Pass& pass = start_pass(pattern, kind, from_option, list, library);
    const std::size_t pass_index = list.passes.size() - 1;
    std::vector<std::pair<IdKey, FileRef>> keys;
    std::vector<FoundFile> found_files = find_files(files_, pattern, &pass.unlisted);
    const std::vector<std::optional<FileId>> ids = identities(found_files);
    for (std::size_t i = 0; i < found_files.size(); ++i) {
      std::optional<PassFile> file = take_file(found_files[i], ids[i], pass, list);
      if (!file) continue;
      std::optional<IdKey> key = found.key_of(*file, ids[i], files_);
      if (const FileRef* before = key ? found.find(*key) : nullptr) {
        // Found by a pattern of the run after a pattern of the folders.
        PassFile& first = list.passes[before->pass].files[before->file];
        first.folder_only = false;
        // Found again by a library: the file is in the library too.
        if (!library.empty()) pass.found_before.push_back(first.path);
        continue;
      }
      if (key) keys.emplace_back(*key, FileRef{pass_index, pass.files.size()});
      pass.files.push_back(std::move(*file));
    }
    found.add(keys);
    explain_nothing_found(pass);
  }

  // A copy pattern of the programs' folders: searched once for each text it
  // reads as for a folder, each file listed once, the first time it is
  // found; each folder's list holds the files found for it, listed here or
  // by a pass before.
  void list_for_folders(std::string_view pattern, bool from_option, FoundIds& found, PassList& list,
                        std::string_view library = {}) {
    Pass& pass = start_pass(pattern, FileKind::kCopyMember, from_option, list, library);
    const std::size_t pass_index = list.passes.size() - 1;
    std::vector<std::pair<IdKey, FileRef>> keys;
    std::map<IdKey, FileRef> in_pass;
    std::map<std::string, std::vector<FileRef>> found_for;  // by the pattern as read
    std::vector<std::string> unlisted;
    for (const auto& [folder, list_index] : list.program_folders) {
      const std::string text = pattern_for_folder(pattern, folder);
      auto [refs, fresh] = found_for.try_emplace(text);
      if (fresh) {
        std::vector<FoundFile> found_files = find_files(files_, text, &unlisted);
        pass.unlisted.insert(pass.unlisted.end(), unlisted.begin(), unlisted.end());
        const std::vector<std::optional<FileId>> ids = identities(found_files);
        for (std::size_t i = 0; i < found_files.size(); ++i) {
          std::optional<PassFile> file = take_file(found_files[i], ids[i], pass, list);
          if (!file) continue;
          std::optional<IdKey> key = found.key_of(*file, ids[i], files_);
          if (const FileRef* before = key ? found.find(*key) : nullptr) {
            refs->second.push_back(*before);
            continue;
          }
          if (auto again = key ? in_pass.find(*key) : in_pass.end(); again != in_pass.end()) {
            refs->second.push_back(again->second);
            continue;
          }
          const FileRef ref{pass_index, pass.files.size()};
          if (key) {
            keys.emplace_back(*key, ref);
            in_pass.emplace(*key, ref);
          }
          // Files of many folders: the console shows where each stands.
          file->shown_name = file->path.substr(0, file->path.find_last_of('/') + 1) + file->name;
          file->folder_list = list_index;
          file->folder_only = true;
          pass.files.push_back(std::move(*file));
          refs->second.push_back(ref);
        }
      }
      std::vector<FileRef>& folder_list = list.folder_lists[list_index];
      folder_list.insert(folder_list.end(), refs->second.begin(), refs->second.end());
    }
    std::sort(pass.unlisted.begin(), pass.unlisted.end());
    pass.unlisted.erase(std::unique(pass.unlisted.begin(), pass.unlisted.end()),
                        pass.unlisted.end());
    found.add(keys);
    if (!pass.found_any && pass.excluded == 0) {
      pass.nothing_found_reason =
          "it finds nothing for the " + std::to_string(list.program_folders.size()) +
          (list.program_folders.size() == 1 ? " folder" : " folders") + " of the programs";
    }
    explain_nothing_found(pass);
  }

 private:
  Pass& start_pass(std::string_view pattern, FileKind kind, bool from_option, PassList& list,
                   std::string_view library) {
    Pass& pass = list.passes.emplace_back();
    pass.pattern = pattern;
    pass.library = library;
    pass.kind = kind;
    pass.from_option = from_option;
    // A pass whose pattern is the copy pattern's text reads its files as
    // copy members, from the first line; of the program passes only one
    // given that very text can be.
    pass.from_first_line = kind == FileKind::kCopyMember || pattern == request_.copy_pattern;
    return pass;
  }

  // The file found, unless it is this tool's or excluded.
  // `id` is its identity, when it may be the output or the cache.
  std::optional<PassFile> take_file(FoundFile& found_file, const std::optional<FileId>& id,
                                    Pass& pass, PassList& list) {
    PassFile file{std::move(found_file.name), std::move(found_file.shown_name),
                  std::move(found_file.path)};
    if (has_matrix_name(found_file.disk_name)) {
      ++list.passed_over;
      return std::nullopt;
    }
    if (id && request_.output_id && *id == *request_.output_id) {
      if (request_.output_is_own) {
        ++list.passed_over;
        return std::nullopt;
      }
      if (list.output_input.empty()) list.output_input = file.shown_name;
    }
    if (id && cache_id_ && *id == *cache_id_ && list.cache_input.empty()) {
      list.cache_input = file.shown_name;
    }
    if (is_excluded(file.path)) {
      ++pass.excluded;
      return std::nullopt;
    }
    pass.found_any = true;
    return file;
  }

  void explain_nothing_found(Pass& pass) {
    if (pass.found_any || !pass.nothing_found_reason.empty()) return;
    if (pass.excluded > 0) {
      pass.nothing_found_reason =
          (pass.excluded == 1 ? std::string("the file it finds is")
                              : "all " + std::to_string(pass.excluded) + " files it finds are") +
          " left out by --exclude";
    } else if (has_folder_wildcard(pass.pattern)) {
      pass.nothing_found_reason = why_nothing_found(files_, pass.pattern);
    }
  }

  bool is_excluded(const std::string& path) const {
    for (const std::string& exclude : request_.exclude_patterns) {
      if (pattern_finds(exclude, path)) return true;
    }
    return false;
  }

  // The identities of the files found, asked only when one may be the
  // output or the cache: a stat each, made on the run's threads at once
  // rather than one after the other for every file of a shop.
  std::vector<std::optional<FileId>> identities(const std::vector<FoundFile>& found_files) {
    std::vector<std::optional<FileId>> ids(found_files.size());
    if (!request_.output_id && !cache_id_) return ids;
    const unsigned workers = std::max(1u, request_.jobs);
    run_in_order<std::optional<FileId>>(
        found_files.size(), workers, 0,
        batch_for(found_files.size(), workers, kIdentityRounds, kMostIdentitiesAClaim),
        [] { return std::make_unique<bool>(); },
        [&](std::size_t index, bool&, std::optional<FileId>& id) {
          FileId found;
          id.reset();
          if (files_.file_id(found_files[index].path, &found)) id = found;
        },
        [&](std::size_t index, const std::optional<FileId>& id) { ids[index] = id; });
    return ids;
  }

  const ProcessRequest& request_;
  FileSystem& files_;
  std::optional<FileId> cache_id_;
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

// The folders of the program files, each once, in the order of their first
// program, each with its list; every program file told its folder's.
void list_program_folders(PassList& list) {
  std::map<std::string, std::uint32_t> index_of;
  list.folder_lists.emplace_back();  // lists count from 1
  for (Pass& pass : list.passes) {
    for (PassFile& file : pass.files) {
      const auto next = static_cast<std::uint32_t>(list.folder_lists.size());
      auto [at, fresh] = index_of.try_emplace(program_folder(file.path), next);
      if (fresh) {
        list.program_folders.emplace_back(at->first, next);
        list.folder_lists.emplace_back();
      }
      file.folder_list = at->second;
    }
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
  bool folder_patterns = is_folder_pattern(request.copy_pattern);
  for (const CopyPattern& pattern : request.more_copy_patterns) {
    folder_patterns = folder_patterns || is_folder_pattern(pattern.pattern);
  }
  FoundIds programs(!request.more_program_patterns.empty());
  FoundIds copies(!request.more_copy_patterns.empty() || folder_patterns);
  lister.list(request.source_pattern, FileKind::kProgram, false, programs, list);
  for (const std::string& pattern : request.more_program_patterns) {
    lister.list(pattern, FileKind::kProgram, true, programs, list);
  }
  if (folder_patterns) list_program_folders(list);
  auto list_copies = [&](std::string_view pattern, bool from_option, std::string_view library) {
    if (is_folder_pattern(pattern)) {
      lister.list_for_folders(pattern, from_option, copies, list, library);
    } else {
      lister.list(pattern, FileKind::kCopyMember, from_option, copies, list, library);
    }
  };
  list_copies(request.copy_pattern, false, {});
  for (const CopyPattern& pattern : request.more_copy_patterns) {
    list_copies(pattern.pattern, true, pattern.library);
  }
  settle_found_as_both(request, files, list);
  return list;
}

}  // namespace mbrgrid
