// A console that passes every call on and, once started, keeps a copy of
// them, and of the output's pieces among them when the output goes to
// standard output: what a run showed and wrote, to be shown and written
// again exactly by a later run that the scan cache remembers.
#ifndef MBRGRID_RUN_RECORDED_CONSOLE_H_
#define MBRGRID_RUN_RECORDED_CONSOLE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "writers/output_writer.h"

namespace mbrgrid {

class RecordedConsole : public Console, public OutputPieces {
 public:
  explicit RecordedConsole(Console& inner) : inner_(inner) {}

  void show(std::string_view text) override;
  void end_line() override;
  void warn(std::string_view line) override;
  void show_on_standard_error() override;
  void hold_open_lines(bool hold) override;
  bool shown_text_lost() const override { return inner_.shown_text_lost(); }

  // A piece of the output, kept among the calls; beyond kMostOutput bytes
  // of them the record is given up.
  void piece(std::string_view bytes) override;

  // Keeps a copy of every call from now on.
  void start() { recording_ = true; }
  // True when the calls since start() are all kept.
  bool whole() const { return recording_ && !given_up_; }
  // The calls kept since start(), as replay_console_calls takes them.
  const std::string& calls() const { return calls_; }

  // The most output a record keeps: a larger one is written anew each run.
  static constexpr std::size_t kMostOutput = 16u << 20;

 private:
  void keep(char call, std::string_view text = {});

  Console& inner_;
  bool recording_ = false;
  bool given_up_ = false;
  std::size_t output_size_ = 0;
  std::string calls_;
};

// True when `calls` is a record RecordedConsole::calls() could have kept.
bool is_console_record(std::string_view calls);

// Makes on `console` the calls RecordedConsole::calls() kept, in order,
// handing each piece of the output to `output` (which returns false when
// it cannot be written: the calls after the last piece are then not made).
// False, having made no call, when `calls` is not such a record.
bool replay_console_calls(std::string_view calls, Console& console,
                          const std::function<bool(std::string_view)>& output);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_RECORDED_CONSOLE_H_
