// The member table under --no-limits: one program that names N distinct
// members, each a new entry, then every name once more as a repeat. Each
// statement is to cost the same however long the file's run has grown, so
// the time per name stays flat from 25,000 names to 1,000,000.
//
// Target: 1,000,000 distinct names in one file under two seconds on one core.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "scan/table_ops.h"

namespace mbrgrid {
namespace {

void DistinctNamesInOneFile(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) names.push_back("MEMBER-" + std::to_string(i));
  auto tables = std::make_unique<Tables>();
  for (auto _ : state) {
    clear_tables(*tables, true);
    TableBuilder build(*tables);
    build.add_file("BIG.CBL", "BIG.CBL", FileKind::kProgram);
    std::uint32_t line = 0;
    for (const std::string& name : names) build.record_member(name, ++line);
    for (const std::string& name : names) build.record_member(name, ++line);
    build.close_member_run();
    benchmark::DoNotOptimize(tables->member_count());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2 * count));
}
BENCHMARK(DistinctNamesInOneFile)
    ->Arg(25000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mbrgrid
