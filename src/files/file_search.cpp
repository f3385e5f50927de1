#include "files/file_search.h"

#include <algorithm>

#include "files/tree_walk.h"
#include "files/wildcard.h"
#include "scan/name.h"

namespace mbrgrid {

namespace {

// A match as the listing gives it.
struct Match {
  std::string reported_name;
  std::string disk_name;
  // The directory it stands in below the one searched, as on disk, with "/"
  // at its end; empty for a pattern without "**".
  std::string subdirectory;
};

}  // namespace

std::string reported_name(std::string_view disk_name) {
  return in_ascii_capitals(disk_name);
}

bool has_folder_wildcard(std::string_view pattern) {
  pattern = pattern.substr(0, pattern.find('\0'));
  const std::size_t separator = pattern.find_last_of("/\\");
  if (separator == std::string_view::npos) return false;
  std::string_view directory = pattern.substr(0, separator);
  while (!directory.empty()) {
    const std::size_t slash = directory.find_first_of("/\\");
    if (is_wildcard_component(directory.substr(0, slash))) return true;
    directory = slash == std::string_view::npos ? std::string_view() : directory.substr(slash + 1);
  }
  return false;
}

std::string why_nothing_found(FileSystem& files, std::string_view pattern) {
  pattern = pattern.substr(0, pattern.find('\0'));
  const std::size_t separator = pattern.find_last_of("/\\");
  if (pattern.empty() || separator == std::string_view::npos) return {};
  const std::string_view name_pattern = pattern.substr(separator + 1);
  if (name_pattern.empty()) return {};
  std::string directory(pattern.substr(0, separator + 1));
  std::replace(directory.begin(), directory.end(), '\\', '/');
  std::vector<std::string> names;
  std::vector<std::string> unlisted;
  const std::size_t searched = first_searched_component(directory);
  const std::string base =
      directory.substr(0, searched == std::string::npos ? directory.size() : searched);
  if (!base.empty() && !files.list_subdirectories(base, &names)) {
    return "there is no folder " + base;
  }
  // The folders each longer part of the directory reaches, until one
  // reaches none that exists.
  std::vector<std::string> reached{std::string()};
  std::size_t end = searched;
  while (end != std::string::npos && end < directory.size()) {
    end = directory.find('/', end) + 1;
    const std::string below = directory.substr(base.size(), end - base.size());
    reached = reached_directories(files, base, below, &unlisted);
    std::erase_if(reached, [&](const std::string& folder) {
      return !files.list_subdirectories(base + folder, &names);
    });
    if (reached.empty()) return "no folder matches " + directory.substr(0, end);
  }
  const std::string folders = reached.size() == 1 ? " folder " : " folders ";
  return "no file matches " + std::string(name_pattern) + " in the " +
         std::to_string(reached.size()) + folders + directory + " names";
}

std::vector<FoundFile> find_files(FileSystem& files, std::string_view pattern,
                                  std::vector<std::string>* unlisted) {
  std::vector<std::string> not_listed;
  if (unlisted == nullptr) unlisted = &not_listed;
  unlisted->clear();
  pattern = pattern.substr(0, pattern.find('\0'));
  if (pattern.empty()) return {};

  // The directory searched, "/" separators; empty: current.
  std::string directory;
  std::size_t separator = pattern.find_last_of("/\\");
  std::string_view name_pattern = pattern;
  if (separator != std::string_view::npos) {
    directory.assign(pattern.substr(0, separator + 1));
    std::replace(directory.begin(), directory.end(), '\\', '/');
    name_pattern = pattern.substr(separator + 1);
  }
  if (name_pattern.empty()) return {};

  // A "**" or a wildcard in the directory part: the directories it reaches
  // below those written before it, each searched as one directory.
  std::vector<std::string> subdirectories{std::string()};
  std::size_t tree = first_searched_component(directory);
  if (tree != std::string::npos) {
    std::string below = directory.substr(tree);
    directory.resize(tree);
    subdirectories = reached_directories(files, directory, below, unlisted);
  }
  std::vector<Match> matches;
  std::vector<std::string> names;
  std::vector<FileSystem::EntryKind> kinds;
  for (const std::string& subdirectory : subdirectories) {
    const std::string listed = directory + subdirectory;
    if (!files.list_entries(listed, &names, &kinds)) {
      note_unlisted(files, listed, unlisted);
      continue;
    }
    // Only the matches whose type the listing did not tell are asked whether
    // they are ordinary files: that is a stat each, and a directory holds
    // many more names than a pattern picks.
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string& name = names[i];
      if (!wildcard_match(name_pattern, name)) continue;
      if (kinds[i] == FileSystem::EntryKind::kNotOrdinary) continue;
      if (kinds[i] == FileSystem::EntryKind::kUnknown && !files.is_ordinary_file(listed, name)) {
        continue;
      }
      std::string reported = reported_name(name);
      matches.push_back(Match{std::move(reported), std::move(name), subdirectory});
    }
  }
  // A directory the walk and the listing both failed on is told once.
  std::sort(unlisted->begin(), unlisted->end());
  unlisted->erase(std::unique(unlisted->begin(), unlisted->end()), unlisted->end());
  // The directory's own order is not stable here: deliver a fixed one, by the
  // path below the directory searched, letters in capitals, then as on disk.
  std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    if (a.subdirectory.empty() && b.subdirectory.empty()) {
      if (a.reported_name != b.reported_name) return a.reported_name < b.reported_name;
      return a.disk_name < b.disk_name;
    }
    std::string a_key = reported_name(a.subdirectory) + a.reported_name;
    std::string b_key = reported_name(b.subdirectory) + b.reported_name;
    if (a_key != b_key) return a_key < b_key;
    return a.subdirectory + a.disk_name < b.subdirectory + b.disk_name;
  });

  std::vector<FoundFile> found;
  found.reserve(matches.size());
  for (Match& match : matches) {
    FoundFile& file = found.emplace_back();
    file.path = path_in_directory(directory, match.subdirectory + match.disk_name);
    file.shown_name = match.subdirectory + match.reported_name;
    file.name = std::move(match.reported_name);
    file.disk_name = std::move(match.disk_name);
  }
  return found;
}

}  // namespace mbrgrid
