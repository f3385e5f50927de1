#include "run/change_lines.h"

#include <algorithm>
#include <optional>
#include <span>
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
    // R and C have no single side, as their lines name two paths; the callers sort them out before
    // asking here.
    default:
      return std::nullopt;
  }
}

// True when `field` is a status: a letter, for R and C a score of digits.
bool is_status(std::string_view field) {
  if (field.empty()) return false;
  const char letter = field[0];
  if (letter != 'R' && letter != 'C') return field.size() == 1 && side_of_status(letter);
  // The score may be missing: for a lone "R" nothing is left to check and the field is a status.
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
// with C escapes and octal bytes, unquoted into *plain; false for anything
// else, which is the path itself.
bool unquote(std::string_view path, std::string* plain) {
  if (path.size() < 2 || path.front() != '"' || path.back() != '"') return false;
  plain->clear();
  const std::string_view inner = path.substr(1, path.size() - 2);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const char c = inner[i];
    if (c == '"') return false;  // a quote inside: not quoted by git
    if (c != '\\') {
      plain->push_back(c);
      continue;
    }
    if (++i == inner.size()) return false;
    const char escaped = inner[i];
    if (escaped >= '0' && escaped <= '7') {
      int code = 0;
      std::size_t digits = 0;
      for (; digits < 3 && i < inner.size() && inner[i] >= '0' && inner[i] <= '7'; ++digits) {
        code = code * 8 + (inner[i++] - '0');
      }
      --i;
      if (digits != 3 || code > 0xFF) return false;
      plain->push_back(static_cast<char>(code));
      continue;
    }
    static constexpr std::string_view kFrom = "abtnvfr\"\\";
    static constexpr std::string_view kTo = "\a\b\t\n\v\f\r\"\\";
    const std::size_t at = kFrom.find(escaped);
    if (at == std::string_view::npos) return false;
    plain->push_back(kTo[at]);
  }
  return true;
}

// The path a field of `text` gives: the field itself, or a quoted one
// unquoted in its place (never longer than the quoted form).
std::string_view path_of(std::string_view field, std::span<char> text, std::string* scratch) {
  if (!unquote(field, scratch)) return field;
  char* start = text.data() + (field.data() - text.data());
  std::copy(scratch->begin(), scratch->end(), start);
  return std::string_view(start, scratch->size());
}

// How many paths `text` may give at most: one a line, two for a rename.
std::size_t most_paths(std::string_view text) {
  std::size_t paths = 1;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == 'R') ++paths;
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) break;
    ++paths;
    at = end + 1;
  }
  return paths;
}

}  // namespace

void read_change_lines(std::span<char> buffer, ChangeLines* lines) {
  const std::string_view text(buffer.data(), buffer.size());
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) {
    lines->nul_line = 1 + static_cast<std::size_t>(std::count(
                              text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
    return;
  }
  // A path a line, mostly: the table set aside once.
  lines->paths.reserve(lines->paths.size() + most_paths(text));
  std::string scratch;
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
      lines->paths.push_back(ChangedPath{path_of(line, buffer, &scratch), ChangeSide::kChanged});
      continue;
    }
    const std::string_view rest = line.substr(tab + 1);
    if (status[0] != 'R' && status[0] != 'C') {
      if (rest.empty()) {
        lines->passed_over.push_back(PassedOverLine{number, LineFault::kNoPaths});
      } else {
        lines->paths.push_back(
            ChangedPath{path_of(rest, buffer, &scratch), *side_of_status(status[0])});
      }
      continue;
    }
    const std::size_t second = rest.find('\t');
    if (second == std::string_view::npos || second == 0 || second + 1 == rest.size()) {
      lines->passed_over.push_back(PassedOverLine{number, LineFault::kNoPaths});
      continue;
    }
    if (status[0] == 'R') {
      lines->paths.push_back(
          ChangedPath{path_of(rest.substr(0, second), buffer, &scratch), ChangeSide::kDeleted});
    }
    lines->paths.push_back(
        ChangedPath{path_of(rest.substr(second + 1), buffer, &scratch), ChangeSide::kAdded});
  }
}

}  // namespace mbrgrid
