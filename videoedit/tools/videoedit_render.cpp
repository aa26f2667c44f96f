// videoedit_render: renders a project given on the command line through the
// video-editing component, the way a program drives it (by DISPID), for
// manual checks and benchmarks.
//
//   videoedit_render [-f FORMAT] [-s WxH] [-r FPS] [-q] -o OUTPUT ITEM...
//   ITEM: video|PATH|START|END       main track
//         bgvideo|PATH|START|END     background track
//         audio|PATH|START|END       audio track
//         bgaudio|PATH|START|END     background audio track
//         effect|CODE|START|END      transition from background to main
//         overlay|PATH|X|Y|START|END picture on top, unscaled
//         fit|N                      ClipFit for the clips that follow
//                                    (0 stretch, 1 contain, 2 contain on
//                                    a blurred copy, 3 cover)
//
// Exits 0 when the export succeeded, 1 when it failed, 2 on a bad command
// line. Numbers are read without the locale.
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/component_registry.h"
#include "platform/system/ui_task.h"
#include "videoedit/video_edit_ids.h"

namespace {

// Turns the command line into a series of calls on one component object and then acts as its
// message loop. The main function sorts options from items, sets the project's properties, and has
// each item parsed into a DISPID with arguments just before it is applied. Once the export is
// started, main runs queued tasks on its own thread until the event sink has seen the finish
// event. The queue, its mutex and the condition variable are the state shared with whatever thread
// posts. The poster has to be installed before the component is created and stay until it is
// destroyed.
std::mutex g_mutex;
std::condition_variable g_wake;
std::deque<UiTask> g_tasks;

// The queue has no size limit, so a post is always accepted. The lock is released before the
// notify, so the woken thread does not run straight into a held mutex.
bool PostTask(UiTask task) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_tasks.push_back(std::move(task));
  }
  g_wake.notify_one();
  return true;
}

// Blocks while the queue is empty. The task is moved out and run by the caller after the lock is
// gone, so a task may post another one without deadlocking on the mutex.
UiTask NextTask() {
  std::unique_lock<std::mutex> lock(g_mutex);
  g_wake.wait(lock, [] { return !g_tasks.empty(); });
  UiTask task = std::move(g_tasks.front());
  g_tasks.pop_front();
  return task;
}

// Empty parts are kept: "a||b" gives three parts, and an empty text gives one empty part, so the
// result always has a first element.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    // For the last part `end` is npos and the count becomes huge; substr cuts it to what is left
    // of the text.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The whole text must be a number: "1.5s" and "" are refused. "1.5s" still leaves 1.5 in `out`, so
// the value counts only when the result is true.
bool ReadDouble(const std::string& s, double* out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && ptr == end;
}

bool ReadLong(const std::string& s, long* out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && ptr == end;
}

// Turns one ITEM into its method call.
bool ItemCall(const std::string& item, DISPID* dispid, std::vector<VARIANT>* args) {
  const std::vector<std::string> f = Split(item, '|');
  double start = 0.0;
  double end = 0.0;
  long a = 0;
  long b = 0;
  const std::string& kind = f[0];
  // The size is tested first, because the reads after it index f[2] and f[3]. A path containing
  // '|' changes the count, so its item is refused.
  if ((kind == "video" || kind == "bgvideo" || kind == "audio" || kind == "bgaudio") && f.size() == 4 &&
      ReadDouble(f[2], &start) && ReadDouble(f[3], &end)) {
    *args = {VariantFromBstr(f[1]), VariantFromR8(start), VariantFromR8(end)};
    // The two picture calls take a fourth argument that the audio calls lack.
    if (kind == "video" || kind == "bgvideo") args->push_back(VariantFromI2(0));
    *dispid = kind == "video"     ? DISPID_VE_AddVideo
              : kind == "bgvideo" ? DISPID_VE_AddBgVideo
              : kind == "audio"   ? DISPID_VE_AddAudio
                                  : DISPID_VE_AddBgAudio;
    return true;
  }
  if (kind == "fit" && f.size() == 2 && ReadLong(f[1], &a)) {
    *dispid = DISPID_VE_ClipFit;
    *args = {VariantFromI4(static_cast<LONG>(a))};
    return true;
  }
  if (kind == "effect" && f.size() == 4 && ReadLong(f[1], &a) && ReadDouble(f[2], &start) && ReadDouble(f[3], &end)) {
    *dispid = DISPID_VE_AddEffect;
    *args = {VariantFromI2(static_cast<SHORT>(a)), VariantFromR8(start), VariantFromR8(end)};
    return true;
  }
  if (kind == "overlay" && f.size() == 6 && ReadLong(f[2], &a) && ReadLong(f[3], &b) && ReadDouble(f[4], &start) &&
      ReadDouble(f[5], &end)) {
    *dispid = DISPID_VE_AddOverlayPicture;
    *args = {VariantFromBstr(f[1]), VariantFromI4(static_cast<LONG>(a)), VariantFromI4(static_cast<LONG>(b)),
             VariantFromR8(start), VariantFromR8(end), VariantFromBool(FALSE)};
    return true;
  }
  // Reached by an unknown kind, a wrong number of fields or an unreadable number alike.
  return false;
}

int Usage() {
  std::fprintf(stderr, "usage: videoedit_render [-f FORMAT] [-s WxH] [-r FPS] [-q] -o OUTPUT ITEM...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long format = 0;
  long width = 352;
  long height = 288;
  double fps = 25.0;
  bool quiet = false;
  std::string output;
  std::vector<std::string> items;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last, without its value, matches no branch below that needs one and ends in
    // Usage, as does an empty argument.
    const bool hasValue = i + 1 < argc;
    if (arg == "-f" && hasValue) {
      if (!ReadLong(argv[++i], &format)) return Usage();
    } else if (arg == "-s" && hasValue) {
      const std::vector<std::string> wh = Split(argv[++i], 'x');
      if (wh.size() != 2 || !ReadLong(wh[0], &width) || !ReadLong(wh[1], &height)) return Usage();
    } else if (arg == "-r" && hasValue) {
      if (!ReadDouble(argv[++i], &fps)) return Usage();
    } else if (arg == "-o" && hasValue) {
      output = argv[++i];
    } else if (arg == "-q") {
      quiet = true;
    } else if (!arg.empty() && arg[0] != '-') {
      items.push_back(arg);
    } else {
      return Usage();
    }
  }
  if (output.empty() || items.empty()) return Usage();

  SetUiTaskPoster(PostTask);
  RegisterVideoEditComponent();
  std::unique_ptr<IDispatchObject> editor = CreateComponent(CLSID_VideoEdit);
  if (!editor) {
    std::fprintf(stderr, "videoedit_render: the component is not available\n");
    return 1;
  }
  bool finished = false;
  int lastPercent = -1;
  // The sink holds references to locals of main, so the editor must be gone before they are.
  editor->SetEventSink([&](DISPID event, const std::vector<VARIANT>& params) {
    if (event == DISPID_VE_ExportFinished) finished = true;
    // A total of zero is skipped, which also keeps the division below valid.
    if (event == DISPID_VE_ExportProgress && !quiet && params.size() == 2 && params[1].dblVal > 0) {
      const int percent = static_cast<int>(params[0].dblVal * 100.0 / params[1].dblVal);
      // Prints only when the tens digit moves on: after 9, 12 prints and 19 does not. The starting
      // -1 divides to 0, so 0 to 9 print nothing.
      if (percent / 10 != lastPercent / 10) std::fprintf(stderr, "%3d%%\n", percent);
      lastPercent = percent;
    }
  });
  const SHORT w = static_cast<SHORT>(width);
  const SHORT h = static_cast<SHORT>(height);
  // The chain stops at the first refused property. One size serves as both frame and output size.
  bool settingsOk = editor->SetProperty(DISPID_VE_ColorDepth, VariantFromI2(24)) &&
                    editor->SetProperty(DISPID_VE_FrameWidth, VariantFromI2(w)) &&
                    editor->SetProperty(DISPID_VE_FrameHeight, VariantFromI2(h)) &&
                    editor->SetProperty(DISPID_VE_OutputWidth, VariantFromI2(w)) &&
                    editor->SetProperty(DISPID_VE_OutputHeight, VariantFromI2(h)) &&
                    editor->SetProperty(DISPID_VE_FrameRate, VariantFromR4(static_cast<float>(fps))) &&
                    editor->SetProperty(DISPID_VE_OutputFormat, VariantFromI4(static_cast<LONG>(format)));
  if (!settingsOk) {
    std::fprintf(stderr, "videoedit_render: settings refused\n");
    return 2;
  }
  editor->Invoke(DISPID_VE_NewProject, {}, nullptr);
  // Command-line order matters, since a fit applies to the clips after it.
  for (const std::string& item : items) {
    DISPID dispid = 0;
    std::vector<VARIANT> args;
    if (!ItemCall(item, &dispid, &args)) return Usage();
    const bool ok =
        dispid == DISPID_VE_ClipFit ? editor->SetProperty(dispid, args[0]) : editor->Invoke(dispid, args, nullptr);
    // A refused item is only reported; the rest are still added and exported.
    if (!ok) std::fprintf(stderr, "videoedit_render: refused: %s\n", item.c_str());
  }
  // The finish event may come during this call, and then no task is run. Otherwise it must come
  // from a task run in the loop, which sleeps until one is posted.
  editor->Invoke(DISPID_VE_ExportVideo, {VariantFromBstr(output)}, nullptr);
  while (!finished) NextTask()();
  VARIANT failed;
  VARIANT error;
  // The outcome is read while the editor still exists.
  editor->Invoke(DISPID_VE_LastExportFailed, {}, &failed);
  editor->Invoke(DISPID_VE_LastExportError, {}, &error);
  editor.reset();
  SetUiTaskPoster(UiTaskPoster());
  if (VariantIsTrue(failed)) {
    std::fprintf(stderr, "videoedit_render: export failed: %s\n", error.bstrVal.c_str());
    return 1;
  }
  return 0;
}
