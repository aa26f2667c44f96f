// Reading lyric files: a 10,000-line file whose stamps are in order, and
// two hostile ones of about 1 MB (random stamp characters; 100,000 stamps
// on one line alternating between two times). Each must load in well under
// a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

#include "reelwright/lyric_file.h"

namespace {

// A temporary drive T: holding lrc.lrc with the given bytes.
class LyricBenchFile {
 public:
  explicit LyricBenchFile(const std::string& bytes) {
    char tmpl[] = "/tmp/lyric_bench_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return;
    m_strDir = tmpl;
    setenv("PLATFORM_DRIVE_T", tmpl, 1);
    std::ofstream out(m_strDir + "/lrc.lrc", std::ios::binary);
    out << bytes;
  }
  ~LyricBenchFile() {
    if (m_strDir.empty()) return;
    unlink((m_strDir + "/lrc.lrc").c_str());
    rmdir(m_strDir.c_str());
  }
  bool Ok() const { return !m_strDir.empty(); }

 private:
  std::string m_strDir;
};

void LoadLoop(benchmark::State& state, const std::string& bytes) {
  LyricBenchFile file(bytes);
  if (!file.Ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    CLyricFile lyrics;
    if (!lyrics.Load("T:\\lrc.lrc")) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(lyrics.GetCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_LoadLyricFile10000Lines(benchmark::State& state) {
  std::string bytes = "[ti:bench]\r\n[ar:someone]\r\n[offset:0]\r\n";
  for (int i = 0; i < 10000; ++i) {
    char line[96];
    int ms = i * 2370;
    // Text of GBK characters, some with the trail byte 0x5D.
    std::snprintf(line, sizeof line, "[%02d:%02d.%02d]\xD6\xD0\xCE\xC4\xB9\x5D lyric line %d\r\n", ms / 60000,
                  (ms / 1000) % 60, (ms / 10) % 100, i);
    bytes += line;
  }
  LoadLoop(state, bytes);
}
BENCHMARK(BM_LoadLyricFile10000Lines)->Unit(benchmark::kMillisecond);

void BM_LoadRandomStampCharacters1MB(benchmark::State& state) {
  std::mt19937 random(7);
  const char kChars[] = "[]:.0123456789\n";
  std::string bytes(1 << 20, ' ');
  for (char& c : bytes) c = kChars[random() % (sizeof kChars - 1)];
  LoadLoop(state, bytes);
}
BENCHMARK(BM_LoadRandomStampCharacters1MB)->Unit(benchmark::kMillisecond);

void BM_LoadAlternatingStampsOnOneLine(benchmark::State& state) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += i % 2 ? "[00:01]" : "[00:02]";
  bytes += "x\n";
  LoadLoop(state, bytes);
}
BENCHMARK(BM_LoadAlternatingStampsOnOneLine)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
