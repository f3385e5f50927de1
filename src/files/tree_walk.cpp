#include "files/tree_walk.h"

#include <set>
#include <utility>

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

std::size_t first_tree_component(std::string_view directory) {
  for (std::size_t at = directory.find("**/"); at != std::string_view::npos;
       at = directory.find("**/", at + 1)) {
    if (at == 0 || directory[at - 1] == '/') return at;
  }
  return std::string_view::npos;
}

void note_unlisted(FileSystem& files, const std::string& directory,
                   std::vector<std::string>* unlisted) {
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
    if (seen.insert(state).second) pending.push_back(std::move(state));
  };
  visit("", 0);
  while (!pending.empty()) {
    auto [directory, index] = std::move(pending.back());
    pending.pop_back();
    if (index == components.size()) {
      reached.push_back(directory);
      continue;
    }
    const std::string& component = components[index];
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
