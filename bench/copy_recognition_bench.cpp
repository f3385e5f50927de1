// How fast COPY statements are recognised, alone and with the reading.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fixed_form_source.h"
#include "platform/byte_source.h"
#include "platform/console.h"
#include "scan/fixed_form.h"
#include "scan/record_reader.h"
#include "scan/source_scanner.h"
#include "scan/statement_start.h"
#include "scan/table_ops.h"
#include "scan/word_splitter.h"
#include "support/capturing_console.h"
#include "support/memory_byte_source.h"
#include "support/split_words.h"
#include "support/table_sink.h"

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
      if (is_comment_line(record)) continue;
      copies += classify_line(record, slots).kind == LineKind::kCopy;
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
      if (is_comment_line(record)) continue;
      split_words(record, slots);
      copies += classify_words(slots).kind == LineKind::kCopy;
    }
    benchmark::DoNotOptimize(copies);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source().size()));
}
BENCHMARK(BM_SplitEveryRecord);

// The whole scan of a file held in memory: reading, recognition and the
// member table.
void BM_ScanFile(benchmark::State& state) {
  auto tables = std::make_unique<Tables>();
  auto reader = std::make_unique<RecordReader>();
  CapturingConsole console;
  TableSinkForTest sink(*tables, console);
  const ScanRules rules;  // a program, the patterns apart
  for (auto _ : state) {
    clear_tables(*tables, false);
    TableBuilder(*tables).add_file("PGA.CBL", "PGA.CBL", FileKind::kProgram);
    MemoryByteSource input(source());
    ScanOutcome outcome = scan_file(*reader, input, rules, sink);
    if (!outcome.stopped && outcome.had_copy) TableBuilder(*tables).close_member_run();
    benchmark::DoNotOptimize(tables->files.at(1).last_member);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source().size()));
}
BENCHMARK(BM_ScanFile);

// 2 MB of one kind of line, scanned under the rules of --modern (from the
// first line, names whole, statements over lines): every kind must cost
// about the same per byte. A COPY without its name or with an unclosed
// literal once cost time that grew with the square of the lines.
constexpr const char* kLineKinds[] = {
    "       MOVE A TO B.\n", "       COPY ABC.\n", "       COPY\n",
    "       COPY.\n",        "       COPY \"\n",   "       COPY \"ABC\n",
};

void BM_ScanLinesOfOneKind(benchmark::State& state) {
  const std::string_view kind = kLineKinds[state.range(0)];
  std::string text;
  while (text.size() < (std::size_t{2} << 20)) text += kind;
  auto tables = std::make_unique<Tables>();
  auto reader = std::make_unique<RecordReader>();
  CapturingConsole console;
  TableSinkForTest sink(*tables, console);
  ScanRules rules;
  rules.from_first_line = rules.any_case = rules.sql_include = rules.whole_names = true;
  rules.format = SourceFormat::kAuto;
  rules.directives = rules.statements = true;
  for (auto _ : state) {
    clear_tables(*tables, true);
    TableBuilder(*tables).add_file("PGA.CBL", "PGA.CBL", FileKind::kProgram);
    MemoryByteSource input(text);
    ScanOutcome outcome = scan_file(*reader, input, rules, sink);
    if (!outcome.stopped && outcome.had_copy) TableBuilder(*tables).close_member_run();
    benchmark::DoNotOptimize(tables->files.at(1).last_member);
  }
  state.SetLabel(std::string(kind.substr(7, kind.size() - 8)));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ScanLinesOfOneKind)->DenseRange(0, std::size(kLineKinds) - 1);

}  // namespace
}  // namespace mbrgrid
