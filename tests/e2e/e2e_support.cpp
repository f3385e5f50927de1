/*
 * Builds shell command lines, runs them through std::system in a temporary directory and returns
 * the exit status with the captured output. A Tree owns that directory from construction to
 * destruction: a test fills it with sources, then runs the binary or another tool in it. The
 * methods that start the binary under test meet in run_command, which sends both streams to files
 * beside the tree, reads them back and removes them. The free functions build sources and the
 * console text a run is expected to show, so tests compare whole strings.
 */
#include "e2e_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace mbrgrid::e2e {

namespace fs = std::filesystem;

// A quote inside the word closes the quoting, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'. An empty word becomes '', so it still reaches the command as an argument.
std::string shell_quoted(std::string_view word) {
  std::string text = "'";
  for (char c : word) {
    if (c == '\'') {
      text += "'\\''";
    } else {
      text += c;
    }
  }
  return text + "'";
}

// The value of MBRGRID_COMMAND goes in unquoted, so the shell splits it into a program and its
// arguments; an empty value counts as unset. The built binary's path is quoted as one word.
std::string command_under_test() {
  const char* command = std::getenv("MBRGRID_COMMAND");
  if (command != nullptr && *command != '\0') return command;
  return shell_quoted(MBRGRID_BINARY);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Console lines end as the platform ends them; the tests compare them with
// LF line ends. Set MBRGRID_CONSOLE_CRLF when the binary ends them with CR LF.
std::string console_text(std::string text) {
  // Only the presence of the variable counts: set to an empty value it still turns the conversion
  // on.
  if (std::getenv("MBRGRID_CONSOLE_CRLF") == nullptr) return text;
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR goes only when an LF follows it; a lone CR stays in the text and shows up in the
    // comparison.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  return plain;
}

Tree::Tree() {
  std::string templ = (fs::temp_directory_path() / "mbrgrid-e2e-XXXXXX").string();
  // mkdtemp replaces the X's in place and returns a pointer into templ, so root_ takes its copy
  // before templ is gone.
  root_ = ::mkdtemp(templ.data());
}

Tree::~Tree() {
  std::error_code ignored;
  // Restore permissions a test took away, so everything can be removed.
  for (auto it = fs::recursive_directory_iterator(root_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Permissions are added while the iterator stands on the directory, before the increment tries
    // to enter it. Links are passed over because fs::permissions follows them and would change a
    // target that may lie outside the tree.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(root_, ignored);
}

void Tree::write(std::string_view relative, std::string_view content) const {
  fs::path file = path(relative);
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

void Tree::make_directory(std::string_view relative) const {
  fs::create_directories(path(relative));
}

std::string Tree::read(std::string_view relative) const {
  return slurp(path(relative));
}

bool Tree::exists(std::string_view relative) const {
  std::error_code ignored;
  // The link itself is looked at, not its target, so a dangling link counts as existing.
  return fs::exists(fs::symlink_status(path(relative), ignored));
}

std::vector<std::string> Tree::list(std::string_view relative) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path(relative))) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified. The sort is by bytes, so capitals come first: "INV 3.cbl"
  // before "ar$2.cbl".
  std::sort(names.begin(), names.end());
  return names;
}

RunResult Tree::run_command(const std::string& prefix, const std::vector<std::string>& arguments,
                            std::string_view input_command) const {
  // The captures lie next to the root, not in it, so list() never shows them among the files of a
  // run.
  std::string out_file = root_ + "/../" + fs::path(root_).filename().string() + ".out";
  std::string err_file = out_file + ".err";
  std::string command = "cd " + shell_quoted(root_) + " && ";
  // The pipe binds tighter than &&, so both commands run in the tree. The redirections added below
  // belong to the last command, the binary, and its status is the one returned.
  if (!input_command.empty()) command += std::string(input_command) + " | ";
  command += prefix + command_under_test();
  for (const std::string& argument : arguments) command += " " + shell_quoted(argument);
  command += " >" + shell_quoted(out_file) + " 2>" + shell_quoted(err_file);
  if (input_command.empty()) command += " </dev/null";
  RunResult result;
  int status = std::system(command.c_str());
  // -1 means that the shell did not exit normally, which no expected exit status can match.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.raw_out = slurp(out_file);
  result.out = console_text(result.raw_out);
  result.err = console_text(slurp(err_file));
  std::error_code ignored;
  fs::remove(out_file, ignored);
  fs::remove(err_file, ignored);
  return result;
}

RunResult Tree::run(const std::vector<std::string>& arguments) const {
  return run_command("", arguments);
}

RunResult Tree::run_with_input(std::string_view input_command,
                               const std::vector<std::string>& arguments) const {
  return run_command("", arguments, input_command);
}

RunResult Tree::run_tool(const std::string& command_line) const {
  // The suffix differs from that of run_command, and the command line goes in unquoted, so the
  // caller quotes its own words.
  const std::string out_file = root_ + "/../" + fs::path(root_).filename().string() + ".tool";
  const std::string err_file = out_file + ".err";
  const std::string command = "cd " + shell_quoted(root_) + " && " + command_line + " >" +
                              shell_quoted(out_file) + " 2>" + shell_quoted(err_file);
  RunResult result;
  const int status = std::system(command.c_str());
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.raw_out = slurp(out_file);
  result.out = result.raw_out;
  result.err = slurp(err_file);
  std::error_code ignored;
  fs::remove(out_file, ignored);
  fs::remove(err_file, ignored);
  return result;
}

std::vector<std::string> quoted_csv_fields(std::string_view line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // The doubled quote must be tested before the single one, or it would close and reopen the
    // field and be lost: "a,""b""",c gives a,"b" and c. An empty line gives one empty field.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      out.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// On false the run did not happen and *result is untouched. As root, the shell changes directory
// and opens the capture files before setpriv drops the user, so that user needs no rights to them.
bool Tree::run_unprivileged(const std::vector<std::string>& arguments, RunResult* result,
                            const std::vector<std::pair<std::string, unsigned>>& locked) const {
  // Another binary under test (wine) cannot be run as another user.
  const char* command = std::getenv("MBRGRID_COMMAND");
  if (command != nullptr && *command != '\0') return false;
  if (::geteuid() != 0) {
    std::error_code ignored;
    for (const auto& [directory, mode] : locked) {
      fs::permissions(path(directory), static_cast<fs::perms>(mode), ignored);
    }
    *result = run(arguments);
    return true;
  }
  if (std::system("command -v setpriv >/dev/null 2>&1") != 0) return false;
  // The unprivileged user must be able to reach the tree and write the matrix.
  std::error_code ignored;
  // The iterator below does not visit the root itself, which mkdtemp made accessible to its owner
  // only.
  fs::permissions(root_, fs::perms::all, fs::perm_options::add, ignored);
  for (const auto& entry : fs::recursive_directory_iterator(root_, ignored)) {
    if (entry.is_directory(ignored)) {
      fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add, ignored);
    }
  }
  // Locking comes after the opening loop, which would otherwise add the permissions back.
  for (const auto& [directory, mode] : locked) {
    fs::permissions(path(directory), static_cast<fs::perms>(mode), ignored);
  }
  *result = run_command("setpriv --reuid=65534 --regid=65534 --clear-groups ", arguments);
  return true;
}

std::string line(std::string_view text) {
  return "       " + std::string(text);
}

std::string source(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view l : lines) text += line(l) + "\n";
  return text;
}

std::string today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char digits[8];
  std::strftime(digits, sizeof digits, "%y%m%d", &local);
  return digits;
}

std::string banner() {
  return "MBRGRID  COBOL copy member usage matrix  Copyright (C) 2026 the MBRGRID authors\n" +
         std::string(44, ' ') + "Contact: the MBRGRID maintainers" + std::string(3, ' ') + "\n" +
         std::string(33, ' ') + "Source, manual and problem reports: see README\n";
}

std::string progress(std::string_view name) {
  std::string field(name);
  // A short name is padded to 32 columns, "AR$2.CBL" with 24 spaces; a longer one is kept whole.
  if (field.size() < 32) field.resize(32, ' ');
  return ">> " + field + "  is processing. << complete.\n";
}

std::string closing(std::string_view output_name) {
  std::string name(output_name);
  if (name.size() < 32) name.resize(32, ' ');
  return ">>>>> Output File Name :" + name + "\n";
}

void write_large_tree(const Tree& tree) {
  for (int i = 0; i < 320; ++i) {
    char program[16];
    char first[8];
    char second[8];
    std::snprintf(program, sizeof program, "src/p%04d.cbl", i);
    std::snprintf(first, sizeof first, "M%04d", i);
    // Multiplying by 7, which shares no factor with 320, reaches every number once, so each member
    // is copied directly by two programs. The two names never coincide: program 0 copies M0000 and
    // M0003, program 319 copies M0319 and M0316.
    std::snprintf(second, sizeof second, "M%04d", (i * 7 + 3) % 320);
    tree.write(program, source({"DATA DIVISION.", "COPY " + std::string(first) + ".",
                                "COPY " + std::string(second) + "."}));
  }
  for (int i = 0; i < 20; ++i) {
    char member[16];
    char copied[8];
    std::snprintf(member, sizeof member, "cpy/m%04d.cpy", i);
    std::snprintf(copied, sizeof copied, "M%04d", i + 100);
    tree.write(member, source({"COPY " + std::string(copied) + "."}));
  }
}

void write_answer_tree(const Tree& tree) {
  tree.write("prog dir/ar$2.cbl",
             source({"DATA DIVISION.", "COPY ADDR.", "COPY ZIP.", "COPY TAX$."}));
  tree.write("prog dir/INV 3.cbl", source({"DATA DIVISION.", "COPY LOOPA.", "COPY DFHAID."}));
  tree.write("prog dir/pay#1.cbl", source({"DATA DIVISION.", "COPY RATE#."}));
  tree.write("cpy/addr.cpy", source({"COPY ZIP."}));
  tree.write("cpy/zip.cpy", source({"01 Z PIC X."}));
  tree.write("cpy/loopa.cpy", source({"COPY LOOPB."}));
  tree.write("cpy/loopb.cpy", source({"COPY LOOPA."}));
  tree.write("cpy/tax$.cpy", source({"01 T PIC X."}));
  tree.write("cpy/rate#.cpy", source({"COPY ZIP."}));
}

}  // namespace mbrgrid::e2e
