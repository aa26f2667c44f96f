// What the shell's tests share: the host's two windows standing in for the
// host (recording the registered messages they get), a recording
// video-editing control under CLSID_VideoEdit, and a job folder as drive C.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/system/component_registry.h"
#include "platform/testing/headless_test_api.h"
#include "platform/controls/message_box.h"
#include "reelwright/export_job.h"
#include "reelwright/host_messages.h"
#include "videoedit/video_edit_ids.h"

namespace reelwright_test {

// A registered message as one of the host's windows got it. (Inside one
// process a send is a call and a post waits in the queue, so only the order
// within each window tells anything.)
struct HostNote {
  std::string strWindow;  // "main" or "export"
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const HostNote&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const HostNote& n) {
  return os << n.strWindow << " (" << n.wParam << ", " << n.lParam << ")";
}

// The host's main window "7204958316-6" and export window "视频导出".
class StandInHost {
 public:
  StandInHost() {
    s_pThis = this;
    static const bool s_bRegistered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &StandInHost::Proc;
      wc.lpszClassName = "ReelwrightTestHost";
      RegisterClassA(&wc);
      return true;
    }();
    (void)s_bRegistered;
    m_hMain = CreateWindowExA(0, "ReelwrightTestHost", kHostMainTitle, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                              nullptr, nullptr);
    m_hExport = CreateWindowExA(0, "ReelwrightTestHost", kHostExportTitle, WS_POPUP, 60, 0, 50, 50, nullptr,
                                nullptr, nullptr, nullptr);
  }
  ~StandInHost() {
    DestroyWindow(m_hMain);
    DestroyWindow(m_hExport);
    s_pThis = nullptr;
  }
  // What one window ("main", "export") got, in order.
  std::vector<HostNote> Notes(const std::string& strWindow) const {
    std::vector<HostNote> out;
    for (const HostNote& n : m_notes) {
      if (n.strWindow == strWindow) out.push_back(n);
    }
    return out;
  }
  std::vector<HostNote> m_notes;
  bool m_bStopOnFirstProgress = false;
  HWND m_hMain = nullptr;
  HWND m_hExport = nullptr;

 private:
  static LRESULT Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (s_pThis != nullptr && uMsg == RegisterWindowMessageA(kLoadAllVcdMessage)) {
      const bool bExport = hWnd == s_pThis->m_hExport;
      s_pThis->m_notes.push_back(HostNote{bExport ? "export" : "main", wParam, lParam});
      // As the host does when its user cancels: ask Reelwright to stop.
      if (bExport && s_pThis->m_bStopOnFirstProgress) {
        s_pThis->m_bStopOnFirstProgress = false;
        PostMessageA(FindWindowA(nullptr, kReelwrightCaption), RegisterWindowMessageA(kControlExitMessage), 0, 0);
      }
      return 1;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
  static inline StandInHost* s_pThis = nullptr;
};

// A video-editing control that records every put and call as text
// ("FrameWidth=352", "AddVideo(C:\\a.avi, 0, 10, 1)") and fires events when
// the test says so.
class RecordingVideoEdit : public IDispatchObject {
 public:
  static inline RecordingVideoEdit* s_pLast = nullptr;
  static inline LONG s_nStatusAfterFinish = VE_EXPORT_SUCCEEDED;
  // Where every control made records (the test's own log).
  static inline std::vector<std::string>* s_pLog = nullptr;
  // Runs after each method call is recorded, with its record.
  static inline std::function<void(const std::string&)> s_fnAfterCall;
  // What LastExportError answers.
  static inline std::string s_strLastError;

  RecordingVideoEdit() { s_pLast = this; }
  ~RecordingVideoEdit() override {
    if (s_pLast == this) s_pLast = nullptr;
  }

  bool SetProperty(DISPID dispid, const VARIANT& value) override {
    Log(Name(dispid) + "=" + Text(value));
    return true;
  }
  bool Invoke(DISPID dispid, const std::vector<VARIANT>& args, VARIANT* result) override {
    if (dispid == DISPID_VE_ExportStatus) {
      if (result != nullptr) *result = VariantFromI4(m_nStatus);
      return true;
    }
    if (dispid == DISPID_VE_LastExportError) {
      if (result != nullptr) *result = VariantFromBstr(s_strLastError);
      return true;
    }
    std::string str = Name(dispid) + "(";
    for (size_t i = 0; i < args.size(); ++i) str += (i ? ", " : "") + Text(args[i]);
    Log(str + ")");
    if (dispid == DISPID_VE_ExportVideo) m_nStatus = VE_EXPORT_RUNNING;
    if (dispid == DISPID_VE_StopExport && m_nStatus == VE_EXPORT_RUNNING) m_nStatus = VE_EXPORT_STOPPED;
    if (result != nullptr) *result = VariantFromBool(TRUE);
    if (s_fnAfterCall) s_fnAfterCall(str + ")");
    return true;
  }
  void SetEventSink(DispatchEventSink sink) override { m_sink = std::move(sink); }

  void FireProgress(double dPosition, double dTotal) {
    if (m_sink) m_sink(DISPID_VE_ExportProgress, {VariantFromR8(dPosition), VariantFromR8(dTotal)});
  }
  void FireFinished() {
    m_nStatus = s_nStatusAfterFinish;
    if (m_sink) m_sink(DISPID_VE_ExportFinished, {});
  }

  LONG m_nStatus = VE_EXPORT_NONE;

 private:
  static void Log(const std::string& str) {
    if (s_pLog != nullptr) s_pLog->push_back(str);
  }
  static std::string Name(DISPID dispid) {
    switch (dispid) {
      case DISPID_VE_LevelA: return "LevelA";
      case DISPID_VE_FrameHeight: return "FrameHeight";
      case DISPID_VE_FrameWidth: return "FrameWidth";
      case DISPID_VE_ColorDepth: return "ColorDepth";
      case DISPID_VE_OutputFormat: return "OutputFormat";
      case DISPID_VE_FrameRate: return "FrameRate";
      case DISPID_VE_SwitchA: return "SwitchA";
      case DISPID_VE_SwitchB: return "SwitchB";
      case DISPID_VE_SwitchC: return "SwitchC";
      case DISPID_VE_OutputWidth: return "OutputWidth";
      case DISPID_VE_OutputHeight: return "OutputHeight";
      case DISPID_VE_SwitchD: return "SwitchD";
      case DISPID_VE_LevelB: return "LevelB";
      case DISPID_VE_ClipFit: return "ClipFit";
      case DISPID_VE_ExportVideo: return "ExportVideo";
      case DISPID_VE_AddAudio: return "AddAudio";
      case DISPID_VE_AddVideo: return "AddVideo";
      case DISPID_VE_AddBgVideo: return "AddBgVideo";
      case DISPID_VE_AddEffect: return "AddEffect";
      case DISPID_VE_NewProject: return "NewProject";
      case DISPID_VE_StopExport: return "StopExport";
      case DISPID_VE_AddBgAudio: return "AddBgAudio";
      case DISPID_VE_AddVideoEx: return "AddVideoEx";
      case DISPID_VE_AddOverlayPicture: return "AddOverlayPicture";
      default: return "dispid" + std::to_string(dispid);
    }
  }
  static std::string Text(const VARIANT& v) {
    char sz[64];
    switch (v.vt) {
      case VT_I2: return std::to_string(v.iVal);
      case VT_I4: return std::to_string(v.lVal);
      case VT_R4: std::snprintf(sz, sizeof sz, "%g", static_cast<double>(v.fltVal)); return sz;
      case VT_R8: std::snprintf(sz, sizeof sz, "%g", v.dblVal); return sz;
      case VT_BOOL: return v.boolVal ? "1" : "0";
      case VT_BSTR: return v.bstrVal;
      default: return "?";
    }
  }
  DispatchEventSink m_sink;
};

// A temporary folder as drive C (the job folder C:\winpldll\ inside it) and
// drive D, the headless driver, the stand-in host and the recording control.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    char tmpl[] = "/tmp/reelwright_shell_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_strDir = tmpl;
    std::filesystem::create_directories(m_strDir + "/c/winpldll");
    std::filesystem::create_directories(m_strDir + "/d");
    setenv("PLATFORM_DRIVE_C", (m_strDir + "/c").c_str(), 1);
    setenv("PLATFORM_DRIVE_D", (m_strDir + "/d").c_str(), 1);
    controls::ClearRecordedMessageBoxes();
    RecordingVideoEdit::s_pLog = &m_log;
    UseRecordingControl();
    m_pHost = std::make_unique<StandInHost>();
    m_pJob = std::make_unique<ExportJob>();
  }
  void TearDown() override {
    m_pHost.reset();
    headless::Reset();
    std::filesystem::remove_all(m_strDir);
    unsetenv("PLATFORM_DRIVE_C");
    unsetenv("PLATFORM_DRIVE_D");
    RecordingVideoEdit::s_nStatusAfterFinish = VE_EXPORT_SUCCEEDED;
    RecordingVideoEdit::s_pLog = nullptr;
    RecordingVideoEdit::s_fnAfterCall = nullptr;
    RecordingVideoEdit::s_strLastError.clear();
  }
  static void UseRecordingControl() {
    RegisterComponent(CLSID_VideoEdit, [] { return std::make_unique<RecordingVideoEdit>(); });
  }

  // Writes a file below the temporary folder ("c/winpldll/lrc.lrc").
  void Write(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = m_strDir + "/" + name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(m_strDir + "/" + name); }

  RecordingVideoEdit& Control() { return *RecordingVideoEdit::s_pLast; }

  // The log from the first entry that starts with prefix on (nothing when
  // there is none).
  std::vector<std::string> LogFrom(const std::string& prefix) const {
    for (size_t i = 0; i < m_log.size(); ++i) {
      if (m_log[i].rfind(prefix, 0) == 0) return {m_log.begin() + static_cast<long>(i), m_log.end()};
    }
    return {};
  }
  std::vector<std::string> m_log;

  std::string m_strDir;
  std::unique_ptr<StandInHost> m_pHost;
  std::unique_ptr<ExportJob> m_pJob;
};

}  // namespace reelwright_test
