#include "run/change_lines.h"

#include <algorithm>
#include <optional>
#include <string>

#include "run/text_lines.h"

namespace mbrgrid {

namespace {

// The status letters of a name-status line and how each changes its path.
std::optional<ChangeSide> side_of_status(char letter) {
  switch (letter) {
    case 'A':
      return ChangeSide::kAdded;
    case 'D':
      return ChangeSide::kDeleted;
    case 'M':
    case 'T':
    case 'U':
    case 'X':
      return ChangeSide::kChanged;
    default:
      return std::nullopt;
  }
}

// True when `field` is a status: a letter, for R and C a score of digits.
bool is_status(std::string_view field) {
  if (field.empty()) return false;
  const char letter = field[0];
  if (letter != 'R' && letter != 'C') return field.size() == 1 && side_of_status(letter);
  for (char c : field.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool is_blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool has_control_bytes(std::string_view line) {
  for (char c : line) {
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) return true;
  }
  return false;
}

// A path as git quotes one holding unusual characters: in double quotes,
// with C escapes and octal bytes. Anything else is the path itself.
std::string unquoted(std::string_view path) {
  if (path.size() < 2 || path.front() != '"' || path.back() != '"') return std::string(path);
  std::string plain;
  const std::string_view inner = path.substr(1, path.size() - 2);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const char c = inner[i];
    if (c == '"') return std::string(path);  // a quote inside: not quoted by git
    if (c != '\\') {
      plain.push_back(c);
      continue;
    }
    if (++i == inner.size()) return std::string(path);
    const char escaped = inner[i];
    if (escaped >= '0' && escaped <= '7') {
      int code = 0;
      std::size_t digits = 0;
      for (; digits < 3 && i < inner.size() && inner[i] >= '0' && inner[i] <= '7'; ++digits) {
        code = code * 8 + (inner[i++] - '0');
      }
      --i;
      if (digits != 3 || code > 0xFF) return std::string(path);
      plain.push_back(static_cast<char>(code));
      continue;
    }
    static constexpr std::string_view kFrom = "abtnvfr\"\\";
    static constexpr std::string_view kTo = "\a\b\t\n\v\f\r\"\\";
    const std::size_t at = kFrom.find(escaped);
    if (at == std::string_view::npos) return std::string(path);
    plain.push_back(kTo[at]);
  }
  return plain;
}

}  // namespace

void read_change_lines(std::string_view text, ChangeLines* lines) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) {
    lines->nul_line = 1 + static_cast<std::size_t>(std::count(
                              text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
    return;
  }
  // A path a line, mostly: the table set aside once.
  lines->paths.reserve(lines->paths.size() +
                       static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  TextLines all(text);
  std::string_view line;
  while (all.next(&line)) {
    const std::size_t number = all.number();
    if (is_blank(line)) continue;
    if (has_control_bytes(line)) {
      lines->passed_over.push_back(PassedOverLine{number, LineFault::kControlBytes});
      continue;
    }

    const std::size_t tab = line.find('\t');
    const std::string_view status = line.substr(0, tab);
    if (tab == std::string_view::npos || !is_status(status)) {
      lines->paths.push_back(ChangedPath{unquoted(line), ChangeSide::kChanged});
      continue;
    }
    const std::string_view rest = line.substr(tab + 1);
    if (status[0] != 'R' && status[0] != 'C') {
      if (rest.empty()) {
        lines->passed_over.push_back(PassedOverLine{number, LineFault::kNoPaths});
      } else {
        lines->paths.push_back(ChangedPath{unquoted(rest), *side_of_status(status[0])});
      }
      continue;
    }
    const std::size_t second = rest.find('\t');
    if (second == std::string_view::npos || second == 0 || second + 1 == rest.size()) {
      lines->passed_over.push_back(PassedOverLine{number, LineFault::kNoPaths});
      continue;
    }
    if (status[0] == 'R') {
      lines->paths.push_back(ChangedPath{unquoted(rest.substr(0, second)), ChangeSide::kDeleted});
    }
    lines->paths.push_back(ChangedPath{unquoted(rest.substr(second + 1)), ChangeSide::kAdded});
  }
}

}  // namespace mbrgrid
