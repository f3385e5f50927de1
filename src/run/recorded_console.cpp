/*
 * Keeps the calls made on a console as one string of bytes and makes them again from it. Console
 * calls go on to the inner console whether or not a record is kept; pieces of output are only
 * recorded. each_call() is the one reader of the format, used by both the check and the replay, so
 * a new call letter must be known to it and to the replay's switch.
 */
#include "run/recorded_console.h"

#include <cstdint>

namespace mbrgrid {

namespace {

// Each call is its letter; a text follows its letter as 4 bytes of length,
// low byte first, and its bytes.
constexpr char kShow = 'S';
constexpr char kEndLine = 'E';
constexpr char kWarn = 'W';
constexpr char kOnStandardError = 'O';
constexpr char kHold = 'H';
constexpr char kRelease = 'R';
constexpr char kOutput = 'X';

bool carries_text(char call) {
  return call == kShow || call == kWarn || call == kOutput;
}

// Walks the calls, each(call, text) for each; false where the record is
// damaged, the calls before told.
template <typename Each>
bool each_call(std::string_view calls, Each each) {
  std::size_t at = 0;
  while (at < calls.size()) {
    const char call = calls[at++];
    std::string_view text;
    if (carries_text(call)) {
      if (calls.size() - at < 4) return false;
      std::uint32_t size = 0;
      for (int i = 0; i < 4; ++i) {
        // The bytes 2C 01 00 00 give 44 + 1 * 256 = 300. The unsigned cast keeps a byte above 7F
        // from being sign-extended.
        size |= std::uint32_t{static_cast<unsigned char>(calls[at + i])} << (8 * i);
      }
      at += 4;
      // Compared with the bytes left, not added to `at`, so a huge size in a damaged record cannot
      // overflow the sum.
      if (calls.size() - at < size) return false;
      text = calls.substr(at, size);
      at += size;
    } else if (call != kEndLine && call != kOnStandardError && call != kHold && call != kRelease) {
      return false;
    }
    each(call, text);
  }
  return true;
}

}  // namespace

void RecordedConsole::keep(char call, std::string_view text) {
  if (!recording_ || given_up_) return;
  calls_.push_back(call);
  if (!carries_text(call)) return;
  const auto size = static_cast<std::uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) calls_.push_back(static_cast<char>((size >> (8 * i)) & 0xff));
  calls_.append(text);
}

void RecordedConsole::piece(std::string_view bytes) {
  if (!recording_) return;
  // Only output counts towards the limit, and exactly kMostOutput bytes still fit. Past it the
  // calls kept so far are dropped too, since a record lacking a piece could not be replayed
  // exactly.
  output_size_ += bytes.size();
  if (output_size_ > kMostOutput) {
    given_up_ = true;
    calls_ = std::string();
    return;
  }
  keep(kOutput, bytes);
}

void RecordedConsole::show(std::string_view text) {
  keep(kShow, text);
  inner_.show(text);
}

void RecordedConsole::end_line() {
  keep(kEndLine);
  inner_.end_line();
}

void RecordedConsole::warn(std::string_view line) {
  keep(kWarn, line);
  inner_.warn(line);
}

void RecordedConsole::show_on_standard_error() {
  keep(kOnStandardError);
  inner_.show_on_standard_error();
}

void RecordedConsole::hold_open_lines(bool hold) {
  keep(hold ? kHold : kRelease);
  inner_.hold_open_lines(hold);
}

bool is_console_record(std::string_view calls) {
  return each_call(calls, [](char, std::string_view) {});
}

bool replay_console_calls(std::string_view calls, Console& console,
                          const std::function<bool(std::string_view)>& output) {
  std::size_t pieces_left = 0;
  // This first walk proves the record whole before the console sees a call, and counts the pieces
  // so that the second walk knows which is the last.
  const bool whole = each_call(
      calls, [&pieces_left](char call, std::string_view) { pieces_left += call == kOutput; });
  if (!whole) return false;
  // Once a piece cannot be written, the rest of the output is not tried,
  // and what the run showed after its output is not shown.
  bool failed = false;
  each_call(calls, [&](char call, std::string_view text) {
    if (failed && pieces_left == 0) return;
    switch (call) {
      case kOutput:
        // Counted down after a failure too, so that the calls up to the last piece are still made.
        --pieces_left;
        if (!failed) failed = !output(text);
        break;
      case kShow:
        console.show(text);
        break;
      case kEndLine:
        console.end_line();
        break;
      case kWarn:
        console.warn(text);
        break;
      case kOnStandardError:
        console.show_on_standard_error();
        break;
      case kHold:
        console.hold_open_lines(true);
        break;
      // Only kRelease gets here: each_call() stops at an unknown letter.
      default:
        console.hold_open_lines(false);
        break;
    }
  });
  return true;
}

}  // namespace mbrgrid
