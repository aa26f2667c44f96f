// The host's job folder for a 4-minute Chinese song of 60 lines: drawing the
// cues and writing the karaoke pictures, apart and as a whole, with the
// pictures' size on disk (targets on DVD: 300 ms and 60 MB).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

host::LyricCueText CueText(const host::LyricPictureLayout& layout, int i) {
  return host::LayOutCueText(layout, {host::Utf8ToGbk(Line(i))});
}

void BM_DrawLines(benchmark::State& state) {
  const host::LyricPictureLayout layout = host::LyricLayoutForFormat(static_cast<int>(state.range(0)));
  std::vector<host::LyricCueText> texts;
  for (int i = 0; i < 60; ++i) texts.push_back(CueText(layout, i));
  for (auto _ : state) {
    for (const host::LyricCueText& text : texts) {
      host::LyricCueArt art;
      benchmark::DoNotOptimize(art.Draw(layout, text));
    }
  }
}
BENCHMARK(BM_DrawLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

std::uintmax_t FolderBytes(const std::string& dir) {
  std::uintmax_t n = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) n += entry.file_size();
  }
  return n;
}

// Arg: the job file's format code (0 VCD, 1 DVD).
void BM_WholeJobFolder(benchmark::State& state) {
  const std::string dir = MakeFolder();
  {
    std::ofstream(dir + "/a.png") << "x";
    std::ofstream lrc(dir + "/song.lrc");
    // A line every 4 s, sung through.
    for (int i = 0; i < 60; ++i) {
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, "[%02d:%02d.00]", i * 4 / 60, i * 4 % 60);
      lrc << stamp << Line(i) << "\n";
    }
  }
  host::Manifest m;
  std::string error;
  const std::string strFormat = state.range(0) == 0 ? "vcd" : "dvd";
  host::ParseManifest(R"({"output": "o.mpg", "format": ")" + strFormat +
                          R"(", "clips": [{"path": "a.png", "start": 0, "end": 240}], "lyrics": {"file": "song.lrc"}})",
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
  state.counters["MB"] = static_cast<double>(FolderBytes(dir + "/pictures")) / 1e6;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WholeJobFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
