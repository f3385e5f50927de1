#include "files/c_getfname.h"

#include <algorithm>
#include <vector>

#include "files/tree_walk.h"
#include "files/wildcard.h"
#include "scan/name.h"

namespace mbrgrid {

namespace {

// Fills search.directory and search.matches for a first request; false when
// nothing can be found.
bool start_search(FileSystem& files, SearchRecord& search, std::string_view pattern) {
  pattern = pattern.substr(0, pattern.find('\0'));
  if (pattern.empty()) return false;

  std::size_t separator = pattern.find_last_of("/\\");
  std::string_view name_pattern = pattern;
  if (separator != std::string_view::npos) {
    search.directory.assign(pattern.substr(0, separator + 1));
    std::replace(search.directory.begin(), search.directory.end(), '\\', '/');
    name_pattern = pattern.substr(separator + 1);
  }
  if (name_pattern.empty()) return false;

  // A "**" in the directory part: the directories it reaches below those
  // written before it, each searched as one directory.
  std::vector<std::string> subdirectories{std::string()};
  std::size_t tree = first_tree_component(search.directory);
  if (tree != std::string::npos) {
    std::string below = search.directory.substr(tree);
    search.directory.resize(tree);
    subdirectories = reached_directories(files, search.directory, below, &search.unlisted);
  }
  std::vector<std::string> names;
  std::vector<FileSystem::EntryKind> kinds;
  for (const std::string& subdirectory : subdirectories) {
    const std::string directory = search.directory + subdirectory;
    if (!files.list_entries(directory, &names, &kinds)) {
      note_unlisted(files, directory, &search.unlisted);
      continue;
    }
    // Only the matches whose type the listing did not tell are asked whether
    // they are ordinary files: that is a stat each, and a directory holds
    // many more names than a pattern picks.
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string& name = names[i];
      if (!wildcard_match(name_pattern, name)) continue;
      if (kinds[i] == FileSystem::EntryKind::kNotOrdinary) continue;
      if (kinds[i] == FileSystem::EntryKind::kUnknown && !files.is_ordinary_file(directory, name)) {
        continue;
      }
      std::string reported = reported_name(name);
      search.matches.push_back(FoundFile{std::move(reported), std::move(name), subdirectory});
    }
  }
  // A directory the walk and the listing both failed on is told once.
  std::sort(search.unlisted.begin(), search.unlisted.end());
  search.unlisted.erase(std::unique(search.unlisted.begin(), search.unlisted.end()),
                        search.unlisted.end());
  // The directory's own order is not stable here: deliver a fixed one, by the
  // path below the directory searched, letters in capitals, then as on disk.
  std::sort(search.matches.begin(), search.matches.end(),
            [](const FoundFile& a, const FoundFile& b) {
              if (a.subdirectory.empty() && b.subdirectory.empty()) {
                if (a.reported_name != b.reported_name) return a.reported_name < b.reported_name;
                return a.disk_name < b.disk_name;
              }
              std::string a_key = reported_name(a.subdirectory) + a.reported_name;
              std::string b_key = reported_name(b.subdirectory) + b.reported_name;
              if (a_key != b_key) return a_key < b_key;
              return a.subdirectory + a.disk_name < b.subdirectory + b.disk_name;
            });
  return !search.matches.empty();
}

}  // namespace

std::string reported_name(std::string_view disk_name) {
  return in_ascii_capitals(disk_name);
}

void c_GETFNAME(FileSystem& files, SearchRecord& search, std::string_view search_pattern,
                SearchMode search_mode, std::string& found_name, SearchStatus& search_status) {
  if (search_mode == SearchMode::kFirst) {
    search = SearchRecord{};
    if (!start_search(files, search, search_pattern)) {
      search.matches.clear();
      search_status = SearchStatus::kNotFound;
      return;
    }
  } else if (search.next >= search.matches.size()) {
    search_status = SearchStatus::kNoMore;
    return;
  }
  search.last = search.next++;
  found_name = search.matches[search.last].reported_name;
  search_status = SearchStatus::kFound;
}

}  // namespace mbrgrid
