// Support for the end-to-end tests: a temporary tree of files, and a run of
// the built binary in it. The binary under test is the one named by the
// environment variable MBRGRID_COMMAND (a command line, e.g. "wine
// /path/mbrgrid.exe"), or else the one this build made.
#ifndef MBRGRID_TESTS_E2E_E2E_SUPPORT_H_
#define MBRGRID_TESTS_E2E_E2E_SUPPORT_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mbrgrid::e2e {

struct RunResult {
  int status = -1;
  std::string out;  // standard output, line ends as on Linux
  std::string err;
  std::string raw_out;  // standard output byte for byte, for an answer written there
};

class Tree {
 public:
  Tree();
  ~Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  const std::string& root() const { return root_; }
  std::string path(std::string_view relative) const { return root_ + "/" + std::string(relative); }

  // Writes a file, making its directories.
  void write(std::string_view relative, std::string_view content) const;
  void make_directory(std::string_view relative) const;
  std::string read(std::string_view relative) const;
  bool exists(std::string_view relative) const;
  // The names in a directory, sorted.
  std::vector<std::string> list(std::string_view relative) const;

  // Runs the binary with `arguments` (each passed as one word) in the tree.
  RunResult run(const std::vector<std::string>& arguments) const;
  // The same with standard input the output of `input_command`, a shell
  // command run in the tree.
  RunResult run_with_input(std::string_view input_command,
                           const std::vector<std::string>& arguments) const;
  // The same as an unprivileged user, so that permission bits hold even when
  // the tests run as root. Returns false when no such user can be had.
  // Each of `locked` (a directory and its mode bits) gets that mode once the
  // rest of the tree is opened up for that user.
  bool run_unprivileged(const std::vector<std::string>& arguments, RunResult* result,
                        const std::vector<std::pair<std::string, unsigned>>& locked = {}) const;
  // Runs `command_line`, a shell command of another tool, in the tree.
  RunResult run_tool(const std::string& command_line) const;

 private:
  RunResult run_command(const std::string& prefix, const std::vector<std::string>& arguments,
                        std::string_view input_command = {}) const;
  std::string root_;
};

// The fields of one RFC 4180 line (the pairs answer), quotes read.
std::vector<std::string> quoted_csv_fields(std::string_view line);

// `word` in single quotes for the shell.
std::string shell_quoted(std::string_view word);
// The command line that starts the binary under test.
std::string command_under_test();
// The whole content of a file; empty when it cannot be read.
std::string slurp(const std::string& path);
// Console text with LF line ends, whatever the binary under test ends its
// lines with (MBRGRID_CONSOLE_CRLF tells).
std::string console_text(std::string text);

// A fixed-form source line: `text` starting in column 8.
std::string line(std::string_view text);
// Fixed-form lines, each ended with LF.
std::string source(std::initializer_list<std::string_view> lines);

// The tree the tests of the answers share, under "prog dir" and "cpy": AR$2
// copies ADDR (which copies ZIP), ZIP and TAX$; INV 3 copies LOOPA (a cycle
// with LOOPB) and DFHAID, which no file provides; PAY#1 copies RATE#, which
// copies ZIP.
void write_answer_tree(const Tree& tree);

// A large tree under "src" and "cpy": 320 programs of two members each,
// 320 members in all; M0000 to M0019 each copy the member 100 further on.
// More cells than a plain table of the page holds.
void write_large_tree(const Tree& tree);

// The current date as yymmdd, as the run reads it.
std::string today();

// The banner the run shows first.
std::string banner();
// A progress line for a file that opened: ">> NAME ... is processing. << complete."
std::string progress(std::string_view name);
std::string closing(std::string_view output_name);

}  // namespace mbrgrid::e2e

#endif  // MBRGRID_TESTS_E2E_E2E_SUPPORT_H_
