// Speed of the lunar conversion over the whole supported range.
#include <benchmark/benchmark.h>

#include <vector>

#include "calendar_engine/calendar_engine.h"

namespace {

// Builds the list of calendar days before timing starts, then converts the whole list in each
// iteration, so the loop holds no date generation.
struct Day {
  std::uint16_t y, m, d;
};

std::vector<Day> AllDays() {
  std::vector<Day> days;
  // Both end years are included: 150 years with 37 leap days make 54,787 entries.
  for (int y = 1901; y <= 2050; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= GetDaysInMonth(y, m); ++d)
        days.push_back({static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(d)});
  return days;
}

// One iteration converts every day of 1901-2050; the rate is per conversion.
void BM_SolarToLunarWholeRange(benchmark::State& state) {
  const std::vector<Day> days = AllDays();
  for (auto _ : state) {
    for (const Day& day : days) {
      std::uint16_t ly, lm, ld;
      benchmark::DoNotOptimize(SolarToLunar(day.y, day.m, day.d, &ly, &lm, &ld));
      benchmark::DoNotOptimize(ld);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(days.size()));
  // The rate flag divides the count by elapsed time and the invert flag flips it to seconds per
  // conversion: 1,000,000 in 0.05 s gives 5e-8.
  state.counters["ns_per_conversion"] = benchmark::Counter(
      static_cast<double>(state.iterations() * days.size()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SolarToLunarWholeRange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
