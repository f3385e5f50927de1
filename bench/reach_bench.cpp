// The stage after both passes: reach marking, column numbering, the file
// order and every program's row, over members nested 20 levels deep where
// each member copies several members of the next level. Walking every path
// would take fanout^20 steps; each file is to be walked once per program.
//
// Arguments: files in all, members each copy-member file copies.
//
// Release build, 15-core machine under load (medians of 5):
//   files/fanout  entries  mark+number+rows  with the sort
//   75/3             216          39 us           62 us
//   150/3            429          60 us          131 us
//   300/3            858         166 us          586 us
//   300/6           1716         384 us          695 us
//   300/13          3718         835 us         1321 us
// The rows grow with programs times entries reached (0.65 to 0.75 ns per
// file times entry from 300/3 on); the exchange sort adds its fixed
// quadratic cost in the files.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "answer/answer.h"
#include "answer/matrix_row_builder.h"
#include "platform/console.h"
#include "scan/reach_marking.h"
#include "scan/table_ops.h"
#include "support/capturing_console.h"

namespace mbrgrid {
namespace {

constexpr int kLevels = 20;

std::string copy_member_name(int level, int file) {
  char name[16];
  std::snprintf(name, sizeof name, "L%02dF%03d", level, file);
  return name;
}

// 14 copy-member files in 15 spread evenly over the levels, the rest
// programs: 20 programs and 14 files a level for 300 files.
std::unique_ptr<Tables> layered_tables(int files, int fanout) {
  auto tables = std::make_unique<Tables>();
  clear_tables(*tables, false);
  CapturingConsole console;
  const int width = files * 14 / 15 / kLevels;
  const int programs = files - width * kLevels;
  auto scan = [&](const std::string& file_name, bool copy_pass, int level, int first) {
    TableBuilder(*tables).add_file(file_name, file_name,
                                   copy_pass ? FileKind::kCopyMember : FileKind::kProgram);
    if (level > kLevels) return;
    for (int k = 0; k < fanout; ++k) {
      TableBuilder(*tables).record_member(copy_member_name(level, (first + k) % width), 1);
    }
    TableBuilder(*tables).close_member_run();
  };
  for (int p = 0; p < programs; ++p) scan("PGM" + std::to_string(p) + ".CBL", false, 1, p);
  for (int level = 1; level <= kLevels; ++level) {
    for (int f = 0; f < width; ++f) scan(copy_member_name(level, f) + ".CPY", true, level + 1, f);
  }
  return tables;
}

void run_stage(benchmark::State& state, bool sort) {
  const auto tables =
      layered_tables(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto row = std::make_unique<MatrixRow>();
  CapturingConsole console;
  Diagnostics diagnostics(console);
  AnswerRequest request;
  // The stable sort is the one without the exchange sort's quadratic cost.
  request.stable_rows = !sort;
  for (auto _ : state) {
    const Answer answer = build_answer(*tables, request, diagnostics);
    MatrixRowBuilder builder(answer);
    for (std::uint32_t i : answer.rows) {
      builder.build(i, *row);
      benchmark::DoNotOptimize(row->text.data());
    }
  }
  state.counters["files"] = static_cast<double>(tables->file_count());
  state.counters["entries"] = static_cast<double>(tables->member_count());
}

// Reach marking, numbering, the stable row order and every row: linear in
// files times entries.
void BM_MarkNumberAndRows(benchmark::State& state) {
  run_stage(state, false);
}

// The whole stage with the exchange sort, quadratic in the files.
void BM_MarkNumberSortAndRows(benchmark::State& state) {
  run_stage(state, true);
}

void layer_sizes(benchmark::internal::Benchmark* bench) {
  bench->Unit(benchmark::kMicrosecond);
  for (int files : {75, 150, 300}) bench->Args({files, 3});
  for (int fanout : {6, 13}) bench->Args({300, fanout});  // 13: 3718 entries, near full
}

BENCHMARK(BM_MarkNumberAndRows)->Apply(layer_sizes);
BENCHMARK(BM_MarkNumberSortAndRows)->Apply(layer_sizes);

}  // namespace
}  // namespace mbrgrid
