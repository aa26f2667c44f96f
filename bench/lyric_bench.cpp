// Reading a 10,000-line lyric file whose stamps are in order.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "reelwright/lyric_file.h"

namespace {

void BM_LoadLyricFile10000Lines(benchmark::State& state) {
  char tmpl[] = "/tmp/lyric_bench_XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("PLATFORM_DRIVE_T", tmpl, 1);
  std::string path = std::string(tmpl) + "/lrc.lrc";
  {
    std::ofstream out(path, std::ios::binary);
    out << "[ti:bench]\r\n[ar:someone]\r\n[offset:0]\r\n";
    for (int i = 0; i < 10000; ++i) {
      char line[96];
      int ms = i * 2370;
      // Text of GBK characters, some with the trail byte 0x5D.
      std::snprintf(line, sizeof line, "[%02d:%02d.%02d]\xD6\xD0\xCE\xC4\xB9\x5D lyric line %d\r\n", ms / 60000,
                    (ms / 1000) % 60, (ms / 10) % 100, i);
      out << line;
    }
  }
  for (auto _ : state) {
    CLyricFile lyrics;
    if (!lyrics.Load("T:\\lrc.lrc")) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(lyrics.GetCount());
  }
  unlink(path.c_str());
  rmdir(tmpl);
}
BENCHMARK(BM_LoadLyricFile10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
