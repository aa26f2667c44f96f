// Speed of lunarcal's iCalendar export: the 150-year file with days, terms
// and festivals (about 60,000 events, 12 MB). Target: at most 200 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "calendar_engine/tools/ics_export.h"

namespace {

constexpr CivilDate kFirst{1901, 1, 1};
constexpr CivilDate kLast{2050, 12, 31};
constexpr IcsContent kAll{true, true, true};

// Building the file in memory, as the tool does before its one write.
void BM_IcsWholeRange(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    WriteLunarIcs(kFirst, kLast, kAll, "20231114T221320Z", &out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_IcsWholeRange)->Unit(benchmark::kMillisecond);

// The same and its write to a file, as `lunarcal --ics ... > file` does.
void BM_IcsWholeRangeToFile(benchmark::State& state) {
  std::FILE* file = std::tmpfile();
  if (!file) {
    state.SkipWithError("no temporary file");
    return;
  }
  for (auto _ : state) {
    std::string out;
    WriteLunarIcs(kFirst, kLast, kAll, "20231114T221320Z", &out);
    std::rewind(file);
    if (std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fflush(file) != 0) {
      state.SkipWithError("write failed");
      break;
    }
  }
  std::fclose(file);
}
BENCHMARK(BM_IcsWholeRangeToFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
