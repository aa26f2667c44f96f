// Any text as a project manifest, read from a folder that holds the media
// files the examples name. What it accepts must hold up: spans within the
// video component's limits, paths that exist, and a job file whose media
// lines Reelwright's reader takes back field for field.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "host/job_folder.h"
#include "host/manifest.h"
#include "reelwright/job_files.h"
#include "videoedit/video_edit_ids.h"

namespace {

// The media the seeds name, relative to the project folder.
const char* const kMediaFiles[] = {"a.png",         "b.png",   "tone.wav",         "song.lrc",
                                   "picture1.png",  "hum.wav", "background.avi",   "song.mp3",
                                   "sea.wav",       "waves.avi", "photos/beach.jpg", "photos/hills.png"};

char g_szProject[64];

void RemoveProject() {
  for (const char* name : kMediaFiles) unlink((std::string(g_szProject) + "/" + name).c_str());
  rmdir((std::string(g_szProject) + "/photos").c_str());
  rmdir(g_szProject);
}

const std::string& ProjectFolder() {
  static const std::string folder = [] {
    std::strcpy(g_szProject, "/tmp/host_manifest_fuzz_XXXXXX");
    if (mkdtemp(g_szProject) == nullptr) std::abort();
    mkdir((std::string(g_szProject) + "/photos").c_str(), 0755);
    for (const char* name : kMediaFiles) std::ofstream(std::string(g_szProject) + "/" + name) << "x";
    std::atexit(RemoveProject);
    return std::string(g_szProject);
  }();
  return folder;
}

void Check(bool bHolds) {
  if (!bHolds) std::abort();
}

bool InRange(double d) { return std::isfinite(d) && d >= 0.0 && d <= kVideoEditMaxSeconds; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  host::Manifest m;
  std::string error;
  if (!host::ParseManifest(text, ProjectFolder(), m, &error)) {
    // One line, and never an empty one.
    Check(!error.empty() && error.find('\n') == std::string::npos);
    return 0;
  }
  Check(error.empty());
  Check(!m.strOutput.empty() && m.strOutput[0] == '/');
  Check(!m.clips.empty() || !m.backgroundClips.empty());
  double dLength = 0.0;
  size_t nSpans = 0;
  for (const auto* list : {&m.clips, &m.backgroundClips, &m.audio, &m.backgroundAudio}) {
    for (const host::MediaSpan& s : *list) {
      Check(InRange(s.dStart) && InRange(s.dEnd) && s.dStart < s.dEnd);
      Check(s.nFlag >= -32768 && s.nFlag <= 32767);
      Check(!s.strPath.empty() && s.strPath[0] == '/' && s.strPath != m.strOutput);
      Check(s.strPath.find_first_of(std::string("|\r\n\0", 4)) == std::string::npos);
      dLength = std::max(dLength, s.dEnd);
      ++nSpans;
    }
  }
  Check(m.Length() == dLength);
  if (m.lyrics) {
    Check(!m.lyrics->bCutMode || m.lyrics->align.has_value());
    if (m.lyrics->align) Check(InRange(m.lyrics->align->dStart) && InRange(m.lyrics->align->dEnd));
  }

  // The job file as Reelwright reads it: six header lines, then one media
  // line per span with the same times (to the written three decimals).
  const std::string job = host::FormatJobFile(m);
  std::vector<std::string> lines;
  for (size_t at = 0; at < job.size();) {
    const size_t end = job.find("\r\n", at);
    Check(end != std::string::npos);
    lines.push_back(job.substr(at, end - at));
    at = end + 2;
  }
  Check(lines.size() == 6 + nSpans);
  size_t nLine = 6;
  for (const auto* list : {&m.clips, &m.backgroundClips, &m.audio, &m.backgroundAudio}) {
    for (const host::MediaSpan& s : *list) {
      MediaLine media;
      Check(ParseMediaLine(CString(lines[nLine].c_str()), media));
      Check(std::fabs(media.dStart - s.dStart) <= 0.0005 && std::fabs(media.dEnd - s.dEnd) <= 0.0005);
      Check(media.strPath.Find('|') < 0);
      const bool bVideo = list == &m.clips || list == &m.backgroundClips;
      const MediaCall call = list == &m.clips             ? MediaCall::AddVideo
                             : list == &m.backgroundClips ? MediaCall::AddBgVideo
                             : list == &m.audio           ? MediaCall::AddAudio
                                                          : MediaCall::AddBgAudio;
      Check(media.call == call);
      Check(media.nFlag == (bVideo ? s.nFlag : 0));
      ++nLine;
    }
  }
  return 0;
}
