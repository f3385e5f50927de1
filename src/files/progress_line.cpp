#include "files/progress_line.h"

#include <algorithm>

namespace mbrgrid {

namespace {

constexpr std::uint64_t kFirstDrawMs = 1000;  // a shorter run shows no line
constexpr std::uint64_t kRedrawMs = 100;      // at most ten times a second

std::string two_digits(std::uint64_t value) {
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

ProgressLine::ProgressLine(StatusTerminal& terminal)
    : terminal_(terminal), start_ms_(terminal.now_ms()) {}

void ProgressLine::set_files_found(std::size_t count) {
  files_found_ = count;
}

void ProgressLine::file_done() {
  ++files_done_;
  redraw_when_due();
}

void ProgressLine::add_bytes(std::uint64_t count) {
  bytes_ += count;
  redraw_when_due();
}

void ProgressLine::erase() {
  if (shown_width_ == 0) return;
  std::string blank(shown_width_ + 2, ' ');
  blank.front() = '\r';
  blank.back() = '\r';
  terminal_.write(blank);
  shown_width_ = 0;
}

std::string ProgressLine::text(std::uint64_t now_ms) const {
  // Megabytes of 1000000 bytes, to one decimal; the time as minutes:seconds.
  std::uint64_t tenths = bytes_ / 100000;
  std::uint64_t seconds = (now_ms - start_ms_) / 1000;
  return std::string(Console::kMessagePrefix) + std::to_string(files_done_) + " of " +
         std::to_string(files_found_) + " files read, " + std::to_string(tenths / 10) + "." +
         std::to_string(tenths % 10) + " MB, " + std::to_string(seconds / 60) + ":" +
         two_digits(seconds % 60);
}

void ProgressLine::redraw_when_due() {
  std::uint64_t now = terminal_.now_ms();
  if (now - start_ms_ < kFirstDrawMs) return;
  if (ever_drawn_ && now - drawn_ms_ < kRedrawMs) return;
  std::string line = text(now);
  std::size_t width = line.size();
  // A shorter line than the one it replaces covers the rest with spaces.
  if (width < shown_width_) line.append(shown_width_ - width, ' ');
  terminal_.write("\r" + line);
  shown_width_ = std::max(width, shown_width_);
  drawn_ms_ = now;
  ever_drawn_ = true;
}

}  // namespace mbrgrid
