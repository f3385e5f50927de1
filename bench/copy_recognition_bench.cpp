// How fast COPY statements are recognised, alone and with the reading.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "fixed_form_source.h"
#include "platform/byte_source.h"
#include "platform/console.h"
#include "platform/record_reader.h"
#include "run/run_state.h"
#include "scan/source_scanner.h"
#include "scan/table_ops.h"
#include "scan/word_splitter.h"
#include "support/capturing_console.h"
#include "support/memory_byte_source.h"

namespace mbrgrid {
namespace {

constexpr std::size_t kLines = 200000;

const std::string& source() {
  static const std::string text = fixed_form_source(kLines);
  return text;
}

// The source's records, 80 columns each, one after another.
const std::string& records() {
  static const std::string text = [] {
    std::string all;
    auto reader = std::make_unique<RecordReader>();
    MemoryByteSource input(source());
    reader->start(input);
    while (reader->next() == ReadOutcome::kRecord) all.append(reader->record(), kRecordWidth);
    return all;
  }();
  return text;
}

// Classification of records already read: comment lines skipped, the quick
// test on the rest, the split only where COPY or DATA leads.
void BM_ClassifyRecords(benchmark::State& state) {
  const std::string& all = records();
  WordSlots slots;
  for (auto _ : state) {
    std::size_t copies = 0;
    for (std::size_t at = 0; at < all.size(); at += kRecordWidth) {
      const char* record = all.data() + at;
      if (record[kScannedAreaStart] == '*') continue;
      copies += classify_line(record, slots) == LineKind::kCopy;
    }
    benchmark::DoNotOptimize(copies);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source().size()));
}
BENCHMARK(BM_ClassifyRecords);

// The same with the full split of every line, for comparison.
void BM_SplitEveryRecord(benchmark::State& state) {
  const std::string& all = records();
  WordSlots slots;
  for (auto _ : state) {
    std::size_t copies = 0;
    for (std::size_t at = 0; at < all.size(); at += kRecordWidth) {
      const char* record = all.data() + at;
      if (record[kScannedAreaStart] == '*') continue;
      split_words(record, slots);
      copies += classify_words(slots) == LineKind::kCopy;
    }
    benchmark::DoNotOptimize(copies);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source().size()));
}
BENCHMARK(BM_SplitEveryRecord);

// The whole scan of a file held in memory: reading, recognition and the
// member table.
void BM_ScanFile(benchmark::State& state) {
  auto run = std::make_unique<RunState>();
  run->pass_pattern = "*.CBL";
  run->copy_pattern = "*.CPY";
  CapturingConsole console;
  for (auto _ : state) {
    run->tables.file_count = 0;
    run->tables.member_count = 0;
    clear_tables(run->tables);
    add_file_entry(run->tables, "PGA.CBL", false);
    MemoryByteSource input(source());
    scan_file(*run, console, input);
    benchmark::DoNotOptimize(run->tables.files.at(1).last_member);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source().size()));
}
BENCHMARK(BM_ScanFile);

}  // namespace
}  // namespace mbrgrid
