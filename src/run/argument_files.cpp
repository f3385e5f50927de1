/*
 * Walks the arguments from left to right and puts the lines of a file in place of the argument
 * that names it, going down into nested files as they come up. One Expander serves the whole list,
 * so a "--" met inside a file also holds for what follows that file. The first failure ends the
 * walk at every level, with the arguments expanded so far left in the output.
 */
#include "run/argument_files.h"

#include "run/text_lines.h"

namespace mbrgrid {

namespace {

class Expander {
 public:
  Expander(FileSystem& files, std::vector<std::string>* expanded, std::string* error)
      : files_(files), expanded_(expanded), error_(error) {}

  bool add(const std::string& argument, int depth) {
    if (options_end_ || argument.size() < 2 || argument[0] != '@') {
      if (argument == "--") options_end_ = true;
      expanded_->push_back(argument);
      return true;
    }
    const std::string path = argument.substr(1);
    // depth counts the files around this argument: files at depths 0 to 7 are read, a ninth is
    // refused at 8. This also stops a file that names itself.
    if (depth == kMostArgumentFileDepth) {
      *error_ = "argument file " + path + ": argument files nest deeper than " +
                std::to_string(kMostArgumentFileDepth);
      return false;
    }
    std::string text;
    std::string reason;
    if (!read_whole_file(files_, path, &text, &reason)) {
      *error_ = "cannot read argument file " + path + ": " + reason;
      return false;
    }
    TextLines lines(text);
    std::string_view line;
    while (lines.next(&line)) {
      // The program's arguments end at a NUL: one would cut the argument
      // short in silence.
      if (line.find('\0') != std::string_view::npos) {
        *error_ = "argument file " + path + ", line " + std::to_string(lines.number()) +
                  ": a NUL byte, which no argument can hold";
        return false;
      }
      // Comes after the NUL check, so a comment holding a NUL is refused too. Comments are dropped
      // even after "--".
      if (!line.empty() && line[0] == '#') continue;
      if (!add(std::string(line), depth + 1)) return false;
    }
    return true;
  }

 private:
  FileSystem& files_;
  std::vector<std::string>* expanded_;
  std::string* error_;
  bool options_end_ = false;
};

}  // namespace

bool expand_argument_files(const std::vector<std::string>& arguments, FileSystem& files,
                           std::vector<std::string>* expanded, std::string* error) {
  expanded->clear();
  Expander expander(files, expanded, error);
  for (const std::string& argument : arguments) {
    if (!expander.add(argument, 0)) return false;
  }
  return true;
}

}  // namespace mbrgrid
