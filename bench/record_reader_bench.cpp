// How fast the reader turns source bytes into 80-column records.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "fixed_form_source.h"
#include "platform/byte_source.h"
#include "scan/record_reader.h"
#include "support/memory_byte_source.h"

namespace mbrgrid {
namespace {

constexpr std::size_t kLines = 200000;

void read_every_record(benchmark::State& state, const std::string& source) {
  auto reader = std::make_unique<RecordReader>();
  std::size_t records = 0;
  for (auto _ : state) {
    MemoryByteSource input(source);
    reader->start(input);
    while (reader->next() == ReadOutcome::kRecord) {
      benchmark::DoNotOptimize(reader->record()[7]);
      ++records;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["records"] = static_cast<double>(records / state.iterations());
}

// As the scanner reads: the plain lines in runs, where they stand in the
// buffer, and every other record through next().
void take_every_line(benchmark::State& state, const std::string& source) {
  auto reader = std::make_unique<RecordReader>();
  std::size_t records = 0;
  for (auto _ : state) {
    MemoryByteSource input(source);
    reader->start(input);
    for (;;) {
      reader->take_plain_lines([&](const char* line, std::size_t) {
        benchmark::DoNotOptimize(line[7]);
        ++records;
        return true;
      });
      if (reader->next() != ReadOutcome::kRecord) break;
      benchmark::DoNotOptimize(reader->record()[7]);
      ++records;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["records"] = static_cast<double>(records / state.iterations());
}

// The common case: lines of 80 columns or fewer ended by LF.
void BM_ReadPlainLines(benchmark::State& state) {
  static const std::string source = fixed_form_source(kLines);
  read_every_record(state, source);
}
BENCHMARK(BM_ReadPlainLines);

void BM_ReadCrLfLines(benchmark::State& state) {
  static const std::string source = fixed_form_source(kLines, LineEnd::kCarriageReturnLineFeed);
  read_every_record(state, source);
}
BENCHMARK(BM_ReadCrLfLines);

// Most lines start with a tab, which takes the byte-by-byte path.
void BM_ReadTabbedLines(benchmark::State& state) {
  static const std::string source = fixed_form_source(kLines, LineEnd::kLineFeed, true);
  read_every_record(state, source);
}
BENCHMARK(BM_ReadTabbedLines);

// One line without an end, cut into records.
void BM_ReadOneEndlessLine(benchmark::State& state) {
  static const std::string source(16 * 1024 * 1024, 'A');
  read_every_record(state, source);
}
BENCHMARK(BM_ReadOneEndlessLine);

void BM_TakePlainLines(benchmark::State& state) {
  static const std::string source = fixed_form_source(kLines);
  take_every_line(state, source);
}
BENCHMARK(BM_TakePlainLines);

void BM_TakeCrLfLines(benchmark::State& state) {
  static const std::string source = fixed_form_source(kLines, LineEnd::kCarriageReturnLineFeed);
  take_every_line(state, source);
}
BENCHMARK(BM_TakeCrLfLines);

// Lines that the runs of plain lines leave to next(), one by one.
void BM_TakeTabbedLines(benchmark::State& state) {
  static const std::string source = fixed_form_source(kLines, LineEnd::kLineFeed, true);
  take_every_line(state, source);
}
BENCHMARK(BM_TakeTabbedLines);

// NUL bytes without a line end, as in a file of zeros: control bytes that
// are ordinary characters.
void BM_ReadNulBytes(benchmark::State& state) {
  static const std::string source(16 * 1024 * 1024, '\0');
  read_every_record(state, source);
}
BENCHMARK(BM_ReadNulBytes);

}  // namespace
}  // namespace mbrgrid
