// The member table under --no-limits: one program that names N distinct
// members, each a new entry, then every name once more as a repeat. Each
// statement is to cost the same however long the file's run has grown, so
// the time per name stays flat from 25,000 names to 1,000,000.
//
// With libraries declared every name is kept with the library it names;
// the same program with every COPY naming a library (COPY X OF LIB1) costs
// the same per statement.
//
// Target: 1,000,000 distinct names in one file under two seconds on one core.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "scan/table_ops.h"

namespace mbrgrid {
namespace {

void DistinctNamesInOneFile(benchmark::State& state, bool libraries) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) names.push_back("MEMBER-" + std::to_string(i));
  auto tables = std::make_unique<Tables>();
  const std::string_view library = libraries ? "LIB1" : "";
  for (auto _ : state) {
    clear_tables(*tables, true,
                 libraries ? std::vector<std::string>{"LIB1"} : std::vector<std::string>{});
    TableBuilder build(*tables);
    build.add_file("BIG.CBL", "BIG.CBL", FileKind::kProgram);
    std::uint32_t line = 0;
    for (const std::string& name : names) build.record_member(name, ++line, library);
    for (const std::string& name : names) build.record_member(name, ++line, library);
    build.close_member_run();
    benchmark::DoNotOptimize(tables->member_count());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2 * count));
}
BENCHMARK_CAPTURE(DistinctNamesInOneFile, NoLimits, false)
    ->Arg(25000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DistinctNamesInOneFile, Libraries, true)
    ->Arg(25000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mbrgrid
