/*
 * Runs cobc in a test's tree and turns the #line markers of its output into a sorted list of the
 * files a program includes. Ask have_compiler first: the exit status of the preprocessor run is
 * not looked at, so without cobc the list is merely empty.
 */
#include "compiler_run.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace mbrgrid::e2e {

namespace fs = std::filesystem;

bool have_compiler() {
  Tree tree;
  return tree.run_tool("command -v cobc").status == 0;
}

std::vector<std::string> compiler_includes(const Tree& tree, std::string_view folder,
                                           std::string_view options, std::string_view program) {
  std::string command = "cobc -E ";
  command += options;
  command += ' ';
  command += shell_quoted(program);
  if (!folder.empty()) command = "cd " + shell_quoted(folder) + " && " + command;
  const RunResult run = tree.run_tool(command);
  const fs::path from = folder.empty() ? fs::path() : fs::path(folder);
  std::vector<std::string> files;
  std::istringstream lines(run.out);
  std::string text;
  while (std::getline(lines, text)) {
    if (!text.starts_with("#line ")) continue;
    const std::size_t open = text.find('"');
    const std::size_t close = text.rfind('"');
    if (open == std::string::npos || close <= open) continue;
    std::string path = text.substr(open + 1, close - open - 1);
    // Compared as the marker spells it, before the path is rewritten below.
    if (path == program) continue;
    // Run in app/src, a marker naming ../copybooks/a.cpy becomes app/copybooks/a.cpy.
    path = fs::path(path).is_absolute() ? fs::relative(path, tree.root()).string()
                                        : (from / path).lexically_normal().string();
    files.push_back(std::move(path));
  }
  std::sort(files.begin(), files.end());
  // unique drops only neighbours that are equal, so the sort must come first.
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

}  // namespace mbrgrid::e2e
