/*
 * Turns a directory part holding "**", "*" or "?" into the directories it reaches. The part is
 * split into components, then a stack of pairs, a directory and the index of the component to
 * match next, is worked off until empty; a set keeps out pairs queued before. A directory with no
 * component left is a result, and one that cannot be listed may leave a note while the walk goes
 * on.
 */
#include "files/tree_walk.h"

#include <set>
#include <utility>

#include "files/wildcard.h"

namespace mbrgrid {

namespace {

constexpr std::string_view kTree = "**";

// The components of `below`, empty ones left out and runs of "**" taken as
// one, which stand for the same directories.
std::vector<std::string> components_of(std::string_view below) {
  std::vector<std::string> components;
  while (!below.empty()) {
    std::size_t slash = below.find('/');
    std::string_view component = below.substr(0, slash);
    below = slash == std::string_view::npos ? std::string_view() : below.substr(slash + 1);
    if (component.empty()) continue;
    if (component == kTree && !components.empty() && components.back() == kTree) continue;
    components.emplace_back(component);
  }
  return components;
}

}  // namespace

bool is_wildcard_component(std::string_view component) {
  return component != kTree && component.find_first_of("*?") != std::string_view::npos;
}

std::size_t first_searched_component(std::string_view directory) {
  std::size_t start = 0;
  while (start < directory.size()) {
    std::size_t slash = directory.find('/', start);
    if (slash == std::string_view::npos) slash = directory.size();
    if (directory.substr(start, slash - start).find_first_of("*?") != std::string_view::npos) {
      return start;
    }
    start = slash + 1;
  }
  return std::string_view::npos;
}

void note_unlisted(FileSystem& files, const std::string& directory,
                   std::vector<std::string>* unlisted) {
  // An empty reason leaves no note. An empty path is the current directory, shown as "./".
  const std::string reason = files.listing_failure(directory);
  if (reason.empty()) return;
  unlisted->push_back((directory.empty() ? std::string("./") : directory) + ": " + reason);
}

std::vector<std::string> reached_directories(FileSystem& files, const std::string& base,
                                             std::string_view below,
                                             std::vector<std::string>* unlisted) {
  const std::vector<std::string> components = components_of(below);
  // A state is a directory reached and the index of the component still to
  // match there. Two "**" can reach one state by different ways: it is
  // walked once.
  using State = std::pair<std::string, std::size_t>;
  std::set<State> seen;
  std::vector<State> pending;
  std::vector<std::string> reached;
  std::vector<std::string> names;
  auto visit = [&](std::string directory, std::size_t index) {
    State state{std::move(directory), index};
    // insert copies the state, so it can still be moved onto the stack.
    if (seen.insert(state).second) pending.push_back(std::move(state));
  };
  visit("", 0);
  while (!pending.empty()) {
    // Taken out by value: visit appends to pending, which could move its elements from under a
    // reference.
    auto [directory, index] = std::move(pending.back());
    pending.pop_back();
    if (index == components.size()) {
      reached.push_back(directory);
      continue;
    }
    const std::string& component = components[index];
    if (is_wildcard_component(component)) {
      if (!files.list_subdirectories(base + directory, &names)) {
        note_unlisted(files, base + directory, unlisted);
        continue;
      }
      for (const std::string& name : names) {
        if (name.empty() || (name[0] == '.' && component[0] != '.')) continue;
        if (wildcard_match(component, name)) visit(directory + name + "/", index + 1);
      }
      continue;
    }
    if (component != kTree) {
      visit(directory + component + "/", index + 1);
      continue;
    }
    visit(directory, index + 1);  // no directory for the "**"
    if (!files.list_subdirectories(base + directory, &names)) {
      note_unlisted(files, base + directory, unlisted);
      continue;
    }
    for (const std::string& name : names) {
      if (name.empty() || name[0] == '.') continue;
      visit(directory + name + "/", index);  // one more, the "**" still open
    }
  }
  return reached;
}

}  // namespace mbrgrid
