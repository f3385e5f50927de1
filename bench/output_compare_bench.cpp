// What an output of a shop's pairs (274 MB) costs on the real file system:
// written and put in place, against compared with a file in place that
// holds the same bytes and left as it is, and the worst case, a difference
// at its last byte (compared whole, then written whole).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/file_system.h"
#include "support/temp_directory_posix.h"
#include "writers/output_writer.h"

namespace mbrgrid {
namespace {

constexpr std::size_t kOutputBytes = 274 * 1000 * 1000;
// About what the row workers hand over at a time: 16 rows of some 17 KB.
constexpr std::size_t kPiece = 16 * 17 * 1024;

const std::string& pairs_text() {
  static const std::string text = [] {
    std::string lines;
    lines.reserve(kOutputBytes + 100);
    for (unsigned row = 0; lines.size() < kOutputBytes; ++row) {
      lines +=
          "SP" + std::to_string(row % 18000) + ",LEDGER-" + std::to_string(row % 4500) + ",D\r\n";
    }
    lines.resize(kOutputBytes);
    return lines;
  }();
  return text;
}

bool write_output(const std::string& path, std::string_view text, bool keep_unchanged) {
  OutputWriter out(system_file_system(), path);
  if (keep_unchanged) out.keep_unchanged();
  out.open();
  for (std::size_t at = 0; at < text.size(); at += kPiece) out.add(text.substr(at, kPiece));
  return out.finish();
}

void run(benchmark::State& state, bool keep_unchanged, bool last_byte_differs) {
  TempDirectory directory;
  const std::string path = directory.root() + "/answer.pairs";
  std::string text = pairs_text();
  if (!write_output(path, text, false)) state.SkipWithError("the output cannot be written");
  if (last_byte_differs) text.back() = '#';
  for (auto _ : state) {
    if (!write_output(path, text, keep_unchanged)) state.SkipWithError("the output failed");
    if (last_byte_differs) {
      // Back to the bytes the next round compares with.
      state.PauseTiming();
      text.back() = text.back() == '#' ? '\n' : '#';
      state.ResumeTiming();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_WrittenAndReplaced(benchmark::State& state) {
  run(state, false, false);
}
BENCHMARK(BM_WrittenAndReplaced)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComparedAndKept(benchmark::State& state) {
  run(state, true, false);
}
BENCHMARK(BM_ComparedAndKept)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComparedThenWrittenForTheLastByte(benchmark::State& state) {
  run(state, true, true);
}
BENCHMARK(BM_ComparedThenWrittenForTheLastByte)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mbrgrid
