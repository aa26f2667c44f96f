// The host's job folder for a 60-line Chinese song: drawing the lines and
// writing the lyric pictures, apart and as a whole (target: 300 ms).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/job_folder.h"
#include "host/lyric_picture.h"
#include "host/text_encoding.h"

namespace {

const char* const kChars[] = {"月", "亮", "代", "表", "我", "的", "心", "你", "问", "爱", "有", "多", "深",
                              "轻", "吻", "已", "经", "打", "动", "情", "也", "真", "教", "思", "念", "到"};
constexpr int kCharCount = sizeof kChars / sizeof kChars[0];

std::string Line(int i) {
  std::string s;
  for (int j = 0; j < 9 + i % 5; ++j) s += kChars[(i * 7 + j * 3) % kCharCount];
  return s;
}

std::string MakeFolder() {
  std::string base = std::getenv("HOST_BENCH_DIR") ? std::getenv("HOST_BENCH_DIR") : "/tmp";
  std::string tmpl = base + "/host_job_bench_XXXXXX";
  return mkdtemp(tmpl.data()) != nullptr ? tmpl : "";
}

void BM_DrawLines(benchmark::State& state) {
  const host::LyricPictureLayout layout = host::LyricLayoutForFormat(0);
  for (auto _ : state) {
    for (int i = 0; i < 60; ++i) {
      host::LyricLineArt art;
      benchmark::DoNotOptimize(art.Draw(layout, host::Utf8ToGbk(Line(i))));
    }
  }
}
BENCHMARK(BM_DrawLines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeJobFolder(benchmark::State& state) {
  const std::string dir = MakeFolder();
  {
    std::ofstream(dir + "/a.png") << "x";
    std::ofstream lrc(dir + "/song.lrc");
    for (int i = 0; i < 60; ++i) lrc << "[00:" << (i < 10 ? "0" : "") << i << ".00]" << Line(i) << "\n";
  }
  host::Manifest m;
  std::string error;
  host::ParseManifest(R"({"output": "o.mpg", "format": "vcd", "clips": [{"path": "a.png", "start": 0, "end": 60}],
                          "lyrics": {"file": "song.lrc"}})",
                      dir, m, &error);
  for (auto _ : state) {
    // Into an empty folder each time, as the host writes it: overwriting
    // would add the cost of truncating the old pictures.
    state.PauseTiming();
    std::filesystem::remove_all(dir + "/pictures");
    state.ResumeTiming();
    host::JobFolderReport report;
    if (!host::WriteJobFolder(m, dir, report, &error)) state.SkipWithError(error.c_str());
    state.counters["pictures"] = report.nPictures;
  }
  std::system(("rm -rf '" + dir + "'").c_str());
}
BENCHMARK(BM_WholeJobFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
