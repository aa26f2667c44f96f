// The headless driver: top-level windows live only in memory. Its clock is
// virtual: it starts at the real local time and then either follows real
// time (a program run without a display) or moves only when told (tests).
//
// With PLATFORM_SNAPSHOT_DIR set it writes a PNG of each top-level window
// when the window is destroyed and, for those still there, when the program
// ends: <title or class>_<n>.png, the title in UTF-8 with unsafe characters
// replaced. PLATFORM_HEADLESS_EXIT_AFTER_MS=n closes every top-level window
// (WM_CLOSE) once n clock milliseconds have passed, so that a program can be
// run, pictured and ended without a display.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/driver.h"

class HeadlessDriver final : public core::Driver {
 public:
  HeadlessDriver();
  ~HeadlessDriver() override;

  const char* Name() const override { return "headless"; }
  bool RecordsMessageBoxes() const override { return true; }
  SIZE ScreenSize() override;
  void WindowCreated(HWND hWnd, const RECT& rcWindow, DWORD dwStyle, DWORD dwExStyle) override;
  void WindowDestroyed(HWND hWnd, const Surface* pSurface) override;
  void WindowShown(HWND hWnd, bool bVisible) override;
  void WindowMinimized(HWND hWnd, bool bMinimized) override;
  bool CanMinimize(HWND hWnd) override;
  void WindowMoved(HWND hWnd, const RECT& rcWindow) override;
  void WindowTitleChanged(HWND hWnd, const char* pszTitle) override;
  void WindowIconChanged(HWND hWnd, HICON hIcon) override;
  void WindowStyleChanged(HWND hWnd, DWORD dwStyle, DWORD dwExStyle) override;
  void WindowRaised(HWND hWnd) override;
  void Present(HWND hWnd, const Surface& surface, const Region& rgnDirty) override;
  void WaitForEvents(int nTimeoutMs) override;
  void Wake() override;
  void CaptureChanged(HWND hWnd) override;
  bool BeginMoveLoop(HWND hWnd, POINT ptScreen) override;
  void SetCursorShape(HCURSOR hCursor) override;
  std::uint64_t NowMs() override;
  void LocalTime(SYSTEMTIME* pTime) override;
  void Shutdown() override;

  // ---- Controls for tests --------------------------------------------------
  // A manual clock moves only through SetNowMs/AdvanceMs; a free one follows
  // real time. Switching keeps the current reading.
  void SetManualClock(bool bManual);
  bool IsManualClock() const;
  void SetNowMs(std::uint64_t nMs);
  // The local time at the current clock reading.
  void SetLocalTime(const SYSTEMTIME& time);
  void SetScreenSize(int nWidth, int nHeight);
  // Plays a display with or without a window manager (with one by
  // default): without, windows cannot be minimized.
  void SetWindowManager(bool bPresent);
  // Steps run, one per wait, when the user-interface thread has nothing to
  // do (inside any message loop, modal ones included).
  void AddIdleStep(std::function<void()> step);
  void ClearIdleSteps();
  size_t IdleStepCount() const;
  // With a manual clock and no idle step, a wait that nothing ends gives up
  // after this much real time, reports it and posts WM_QUIT, so that a test
  // with a forgotten modal loop fails instead of hanging.
  void SetStallLimitMs(int nMs);
  int PresentCount() const;
  // As PLATFORM_SNAPSHOT_DIR and PLATFORM_HEADLESS_EXIT_AFTER_MS (-1: never)
  // set them; the exit time counts from this call.
  void SetSnapshotDir(const char* pszDir);
  void SetExitAfterMs(std::int64_t nMs);
  // Writes snapshots of the windows still there (as at program end).
  void WriteSnapshots();

 private:
  struct WindowInfo {
    std::string m_strTitle;
    std::string m_strClass;
  };
  std::uint64_t NowMsLocked() const;
  void Snapshot(const WindowInfo& info, const Surface& surface);

  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_bWake = false;
  bool m_bManual = false;
  std::uint64_t m_nManualMs = 0;
  std::uint64_t m_nFreeBaseMs = 0;   // clock reading when free running began
  std::int64_t m_nRealBaseMs = 0;    // real steady time then
  std::int64_t m_nLocalEpochMs = 0;  // local time (as seconds since 1970, local) at m_nLocalAnchorMs
  std::uint64_t m_nLocalAnchorMs = 0;
  SIZE m_size{1024, 768};
  bool m_bWindowManager = true;
  std::deque<std::function<void()>> m_aIdleSteps;
  int m_nStallLimitMs = 5000;
  int m_nPresents = 0;
  std::map<HWND, WindowInfo> m_windows;
  std::string m_strSnapshotDir;
  int m_nSnapshot = 0;
  std::int64_t m_nExitAfterMs = -1;
  std::uint64_t m_nExitBaseMs = 0;
  bool m_bExitSent = false;
  bool m_bShutDown = false;
};

// The headless driver in use, or null when another driver runs.
HeadlessDriver* CurrentHeadlessDriver();
