// The host's two windows, which Reelwright finds by their titles:
// "7204958316-6", the main window (hidden), told when the export finished
// (838, 838) or stopped (100, 0); and "视频导出", the export window, which
// gets the percent done and shows it as a progress bar. Every
// "PL_MSG_LOADALLVCD" either receives is kept in order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace host {

// The titles in GBK.
constexpr char kMainWindowTitle[] = "7204958316-6";
constexpr char kExportWindowTitle[] = "\xCA\xD3\xC6\xB5\xB5\xBC\xB3\xF6";  // 视频导出
constexpr char kReelwrightTitle[] = "7204958316-EXE1";
constexpr char kProgressMessage[] = "PL_MSG_LOADALLVCD";
constexpr char kExitRequestMessage[] = "PL_MSG_LOADPLCONTROLEXIT";

// The export window's client area and what it shows where.
struct ProgressLayout {
  SIZE client;
  RECT rcHeading;  // "正在导出视频" and the percent
  RECT rcBar;      // the bar's frame; the fill is inside it
  RECT rcStatus;   // elapsed and remaining time
  // The filled part of the bar for a percent (clamped to 0..100).
  RECT FillRect(int nPercent) const;
};
ProgressLayout GetProgressLayout();

constexpr COLORREF kBarFillColor = RGB(0, 96, 192);
constexpr COLORREF kBarFrameColor = RGB(64, 64, 64);
constexpr COLORREF kBarTroughColor = RGB(255, 255, 255);

struct HostNote {
  bool bExportWindow;  // to "视频导出", else to the main window
  WPARAM wParam;
  LPARAM lParam;
};

class HostWindows {
 public:
  HostWindows() = default;
  ~HostWindows();
  HostWindows(const HostWindows&) = delete;
  HostWindows& operator=(const HostWindows&) = delete;

  // Creates both windows; the export window is shown when bShowExport.
  bool Create(bool bShowExport);
  void Destroy();
  HWND MainWindow() const { return m_hMain; }
  HWND ExportWindow() const { return m_hExport; }

  const std::vector<HostNote>& Notes() const { return m_notes; }
  int Percent() const { return m_nPercent; }
  bool Finished() const { return m_bFinished; }  // (838, 838) came
  bool Stopped() const { return m_bStopped; }    // (100, 0) came

  // The export window's second line (GBK), e.g. the time left.
  void SetStatusText(const std::string& strGbk);
  // The heading once the export is over (GBK).
  void SetHeadingText(const std::string& strGbk);
  // The host's verdict: only an export that succeeded shows a whole bar.
  // Until then the bar stops at 99 %, whatever the notes said: Reelwright
  // sends its finish note, and may reach 100 %, for a failed export too.
  void ShowVerdict(bool bSucceeded);
  int ShownPercent() const;

  // Called after each note; and when the user closes the export window.
  std::function<void(const HostNote&)> onNote;
  std::function<void()> onCloseRequested;

 private:
  static LRESULT MainProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  static LRESULT ExportProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  void Receive(bool bExport, WPARAM wParam, LPARAM lParam);
  void Paint(HDC hdc);

  HWND m_hMain = nullptr;
  HWND m_hExport = nullptr;
  HFONT m_hFont = nullptr;
  UINT m_uProgressMessage = 0;
  std::vector<HostNote> m_notes;
  int m_nPercent = 0;
  bool m_bFinished = false;
  bool m_bStopped = false;
  bool m_bSucceeded = false;
  std::string m_strStatus;
  std::string m_strHeading;
};

}  // namespace host
