#include "videoedit/mlt_runtime.h"

extern "C" {
#include <libavutil/log.h>
}

#include <dlfcn.h>
#include <framework/mlt.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "videoedit/video_project.h"

#ifndef VIDEOEDIT_MLT_MODULE_DIR
#define VIDEOEDIT_MLT_MODULE_DIR "/usr/lib/x86_64-linux-gnu/mlt-7"
#endif

namespace videoedit {

namespace {

// The module the component uses: the framework's core services (colour
// producer, luma and mix transitions). Pictures and sound are decoded by
// the component's own producers: MLT's FFmpeg module alone would bring
// FFmpeg's filter and device libraries and some eighty more into every
// start, its picture module GTK's.
const char* const kModules[] = {"libmltcore.so"};

// Wipe maps: a grey ramp; the darkest pixels change first.
struct LumaMap {
  int nEffect;
  const char* pszName;
};
const LumaMap kLumaMaps[] = {{kEffectWipeLeft, "wipe_left.pgm"},
                             {kEffectWipeRight, "wipe_right.pgm"},
                             {kEffectWipeUp, "wipe_up.pgm"},
                             {kEffectWipeDown, "wipe_down.pgm"}};
constexpr int kLumaSize = 256;

std::mutex g_mutex;
bool g_bStarted = false;
std::string g_strFolder;
// Which wipe maps are written: only those an export uses, when it is built.
bool g_abLumaWritten[std::size(kLumaMaps)] = {};

bool WriteLumaMap(const std::string& path, int effect) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::fprintf(f, "P5\n%d %d\n255\n", kLumaSize, kLumaSize);
  std::vector<unsigned char> row(kLumaSize);
  bool ok = true;
  for (int y = 0; y < kLumaSize && ok; ++y) {
    for (int x = 0; x < kLumaSize; ++x) {
      int v = 0;
      switch (effect) {
        case kEffectWipeLeft: v = x; break;
        case kEffectWipeRight: v = kLumaSize - 1 - x; break;
        case kEffectWipeUp: v = y; break;
        default: v = kLumaSize - 1 - y; break;
      }
      row[static_cast<size_t>(x)] = static_cast<unsigned char>(v);
    }
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  return std::fclose(f) == 0 && ok;
}

void RemoveFolder() {
  if (g_strFolder.empty()) return;
  for (const char* module : kModules) unlink((g_strFolder + "/" + module).c_str());
  for (const LumaMap& m : kLumaMaps) unlink((g_strFolder + "/" + m.pszName).c_str());
  rmdir(g_strFolder.c_str());
  g_strFolder.clear();
}

bool MakeFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/videoedit-mlt-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) return false;
  g_strFolder = buffer.data();
  for (const char* module : kModules) {
    const std::string source = std::string(VIDEOEDIT_MLT_MODULE_DIR) + "/" + module;
    if (access(source.c_str(), R_OK) != 0 || symlink(source.c_str(), (g_strFolder + "/" + module).c_str()) != 0) {
      RemoveFolder();
      return false;
    }
  }
  return true;
}

void RemoveLumaMaps() {
  if (g_strFolder.empty()) return;
  for (const LumaMap& m : kLumaMaps) unlink((g_strFolder + "/" + m.pszName).c_str());
  rmdir(g_strFolder.c_str());
}

bool Start() {
  if (!MakeFolder()) return false;
  // FFmpeg and MLT report through MLT's log; the component reports its
  // failures through its own results instead.
  mlt_log_set_level(std::getenv("VIDEOEDIT_MLT_LOG") != nullptr ? MLT_LOG_VERBOSE : MLT_LOG_QUIET);
  // MLT closes its factory when the process exits and unloads the modules;
  // kept loaded, their libraries' memory stays theirs to the end (the leak
  // checker then sees it still referenced rather than lost). Functions are
  // bound when first called: binding all of FFmpeg's at once is most of a
  // program's start.
  for (const char* module : kModules) {
    void* handle = dlopen((g_strFolder + "/" + module).c_str(), RTLD_LAZY | RTLD_NODELETE);
    if (handle != nullptr) dlclose(handle);
  }
  const bool ok = mlt_factory_init(g_strFolder.c_str()) != nullptr;
  // The component's own decoding and encoding call FFmpeg directly.
  av_log_set_level(std::getenv("VIDEOEDIT_MLT_LOG") != nullptr ? AV_LOG_VERBOSE : AV_LOG_QUIET);
  // The modules are loaded now; only the wipe maps stay, until the process
  // ends.
  for (const char* module : kModules) unlink((g_strFolder + "/" + module).c_str());
  if (!ok) {
    RemoveFolder();
    return false;
  }
  std::atexit(RemoveLumaMaps);
  return true;
}

}  // namespace

MltRuntimeRef::MltRuntimeRef() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_bStarted) {
    if (!Start()) return;
    g_bStarted = true;
  }
  m_bValid = true;
}

bool LumaMapPath(int effectCode, std::string* path) {
  path->clear();
  std::lock_guard<std::mutex> lock(g_mutex);
  for (size_t i = 0; i < std::size(kLumaMaps); ++i) {
    if (kLumaMaps[i].nEffect != effectCode) continue;
    if (g_strFolder.empty()) return false;
    const std::string file = g_strFolder + "/" + kLumaMaps[i].pszName;
    if (!g_abLumaWritten[i]) {
      if (!WriteLumaMap(file, effectCode)) {
        unlink(file.c_str());
        return false;
      }
      g_abLumaWritten[i] = true;
    }
    *path = file;
    return true;
  }
  return true;
}

const char* MltModuleSourceFolder() { return VIDEOEDIT_MLT_MODULE_DIR; }

}  // namespace videoedit
