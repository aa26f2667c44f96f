/*
 * Stands in for a display: windows are kept as a title and class in a map, the clock and screen
 * size are plain values, and presenting is merely counted. The user-interface thread blocks in
 * WaitForEvents until Wake, an idle step or a time limit ends the wait. Window pixels reach PNG
 * files through Snapshot, called by WindowDestroyed for one window and by WriteSnapshots, which
 * Shutdown runs, for those remaining. m_mutex guards the driver's state and is not recursive, so
 * it is released before Snapshot, idle steps or message posting.
 */
#include "platform/drivers/headless/headless_driver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/core/message_queue.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/png_writer.h"
#include "platform/system/gbk_codec.h"
#include "platform/system/system_time.h"

// Referenced by the link options of this folder; see deps.cmake.
extern "C" {
extern int PlHeadlessDriverAnchor;
int PlHeadlessDriverAnchor = 0;
}

namespace {

std::int64_t RealSteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Local time as milliseconds of a UTC-like count, so that no time zone or
// daylight-saving rule applies to the arithmetic.
std::int64_t RealLocalEpochMs() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // timegm reads the local fields as if they were UTC, so 14:30 local becomes the count for 14:30
  // UTC. A time_t holds whole seconds, so ms % 1000 adds the fraction.
  return static_cast<std::int64_t>(timegm(&tm)) * 1000 + ms % 1000;
}

// Turns a title into a file name: "a/b c" becomes "a_b_c". Bytes from 0x80 up pass unchanged to
// keep multi-byte UTF-8 characters, and leading dots are dropped. The result can be empty, which
// Snapshot handles.
std::string SafeName(const std::string& strUtf8) {
  std::string out;
  for (unsigned char c : strUtf8) {
    const bool bOk = c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                     c == '-' || c == '_' || c == '.';
    out += bOk ? static_cast<char>(c) : '_';
  }
  while (!out.empty() && out.front() == '.') out.erase(out.begin());
  if (out.size() > 120) out.resize(120);
  return out;
}

// The driver constructed last, or null once that one is destroyed; guarded by g_headlessMutex.
HeadlessDriver* g_pHeadless = nullptr;
std::mutex g_headlessMutex;

// Holds g_headlessMutex throughout, so a destructor running on another thread waits until the
// pictures are written. The lock order is g_headlessMutex, then m_mutex.
void SnapshotAtExit() {
  std::lock_guard<std::mutex> lock(g_headlessMutex);
  if (g_pHeadless != nullptr) g_pHeadless->Shutdown();
}

const bool g_bRegistered =
    core::RegisterDriver("headless", []() -> std::unique_ptr<core::Driver> { return std::make_unique<HeadlessDriver>(); });

}  // namespace

HeadlessDriver* CurrentHeadlessDriver() {
  return dynamic_cast<HeadlessDriver*>(core::CurrentDriver());
}

// All clock anchors start at the same reading, so zero time has passed for the free clock, the
// local time and the exit delay alike. A negative exit delay in the environment is ignored and
// leaves -1, which means no exit.
HeadlessDriver::HeadlessDriver() {
  (void)g_bRegistered;
  m_nRealBaseMs = RealSteadyMs();
  m_nFreeBaseMs = 100000;  // any start; GetTickCount is relative
  m_nManualMs = m_nFreeBaseMs;
  m_nLocalEpochMs = RealLocalEpochMs();
  m_nLocalAnchorMs = m_nFreeBaseMs;
  m_nExitBaseMs = m_nFreeBaseMs;
  if (const char* psz = std::getenv("PLATFORM_SNAPSHOT_DIR")) m_strSnapshotDir = psz;
  if (const char* psz = std::getenv("PLATFORM_HEADLESS_EXIT_AFTER_MS")) {
    const long n = std::strtol(psz, nullptr, 10);
    if (n >= 0) m_nExitAfterMs = n;
  }
  // Read and set under g_headlessMutex, so the exit handler is registered once however many
  // drivers are made. The handler looks up g_pHeadless when it runs instead of being tied to one
  // instance.
  static bool s_bAtExit = false;
  std::lock_guard<std::mutex> lock(g_headlessMutex);
  g_pHeadless = this;
  if (!s_bAtExit) {
    s_bAtExit = true;
    std::atexit(SnapshotAtExit);
  }
}

HeadlessDriver::~HeadlessDriver() {
  std::lock_guard<std::mutex> lock(g_headlessMutex);
  // A replacement may be constructed before the old driver is destroyed; the check keeps the old
  // one from clearing the new one's pointer.
  if (g_pHeadless == this) g_pHeadless = nullptr;
}

SIZE HeadlessDriver::ScreenSize() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_size;
}

void HeadlessDriver::SetScreenSize(int nWidth, int nHeight) {
  {
    // The lock ends with this block, before the global SetScreenSize runs: a call from there back
    // into ScreenSize would otherwise deadlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_size = SIZE{nWidth, nHeight};
  }
  ::SetScreenSize(nWidth, nHeight);
}

void HeadlessDriver::WindowCreated(HWND hWnd, const RECT&, DWORD, DWORD) {
  WindowInfo info;
  char szClass[256];
  if (GetClassNameA(hWnd, szClass, sizeof(szClass)) > 0) info.m_strClass = szClass;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_windows[hWnd] = info;
}

// The entry is copied and erased under the lock, and the picture is taken after it, because
// Snapshot locks m_mutex itself. An unknown handle gives no picture.
void HeadlessDriver::WindowDestroyed(HWND hWnd, const Surface* pSurface) {
  WindowInfo info;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_windows.find(hWnd);
    if (it == m_windows.end()) return;
    info = it->second;
    m_windows.erase(it);
  }
  if (pSurface != nullptr) Snapshot(info, *pSurface);
}

void HeadlessDriver::WindowShown(HWND, bool) {}
void HeadlessDriver::WindowMinimized(HWND, bool) {}

bool HeadlessDriver::CanMinimize(HWND) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bWindowManager;
}

void HeadlessDriver::SetWindowManager(bool bPresent) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bWindowManager = bPresent;
}
void HeadlessDriver::WindowMoved(HWND, const RECT&) {}

void HeadlessDriver::WindowTitleChanged(HWND hWnd, const char* pszTitle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_windows.find(hWnd);
  if (it != m_windows.end()) it->second.m_strTitle = pszTitle != nullptr ? pszTitle : "";
}

void HeadlessDriver::WindowIconChanged(HWND, HICON) {}
void HeadlessDriver::WindowStyleChanged(HWND, DWORD, DWORD) {}
void HeadlessDriver::WindowRaised(HWND) {}

void HeadlessDriver::Present(HWND, const Surface&, const Region&) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_nPresents;
}

int HeadlessDriver::PresentCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nPresents;
}

// Each call does one thing: consume a pending wake, take one idle step, or wait. A step or the
// quit message is carried in a local and acted on at the end, after the lock is gone, so that it
// may call back into the driver.
void HeadlessDriver::WaitForEvents(int nTimeoutMs) {
  std::function<void()> step;
  bool bExitNow = false;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The flag stays set until a wait consumes it, so a Wake that comes before the wait is not
    // lost.
    if (m_bWake) {
      m_bWake = false;
      return;
    }
    if (!m_aIdleSteps.empty()) {
      step = std::move(m_aIdleSteps.front());
      m_aIdleSteps.pop_front();
    } else if (m_bManual) {
      // nTimeoutMs is ignored here, since waiting does not move a manual clock; the stall limit
      // counts real time. A step added meanwhile also ends the wait, and the next call runs it.
      const bool bWoken = m_cv.wait_for(lock, std::chrono::milliseconds(m_nStallLimitMs),
                                        [&] { return m_bWake || !m_aIdleSteps.empty(); });
      m_bWake = false;
      if (!bWoken) {
        std::fprintf(stderr,
                     "headless driver: the user-interface thread waited %d ms for an event that never came "
                     "(a message loop with nothing left to do); ending it with WM_QUIT\n",
                     m_nStallLimitMs);
        bExitNow = true;
      }
    } else {
      std::int64_t nWait = nTimeoutMs;
      if (m_nExitAfterMs >= 0 && !m_bExitSent) {
        // With a base of 100000, a delay of 10 and a reading of 100004, 6 ms are left: an endless
        // wait is cut to 6, while a timeout of 3 stays 3.
        const std::int64_t nLeft =
            static_cast<std::int64_t>(m_nExitBaseMs) + m_nExitAfterMs - static_cast<std::int64_t>(NowMsLocked());
        if (nLeft <= 0) {
          // Set before unlocking, so the close messages go out once per SetExitAfterMs. The lock
          // is dropped because posting may lead to Wake, which takes it.
          m_bExitSent = true;
          lock.unlock();
          // Close every top-level window, as a user would.
          for (HWND h : core::GetTopLevelWindows()) PostMessageA(h, WM_CLOSE, 0, 0);
          return;
        }
        if (nWait < 0 || nLeft < nWait) nWait = nLeft;
      }
      auto pred = [&] { return m_bWake || !m_aIdleSteps.empty(); };
      if (nWait < 0) {
        m_cv.wait(lock, pred);
      } else {
        m_cv.wait_for(lock, std::chrono::milliseconds(nWait), pred);
      }
      m_bWake = false;
      return;
    }
  }
  if (step) step();
  if (bExitNow) PostQuitMessage(1);
}

void HeadlessDriver::Wake() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bWake = true;
  }
  m_cv.notify_all();
}

void HeadlessDriver::CaptureChanged(HWND) {}
bool HeadlessDriver::BeginMoveLoop(HWND, POINT) { return false; }
void HeadlessDriver::SetCursorShape(HCURSOR) {}

// The caller must hold m_mutex; the public NowMs would deadlock from inside a locked method.
std::uint64_t HeadlessDriver::NowMsLocked() const {
  if (m_bManual) return m_nManualMs;
  const std::int64_t nElapsed = RealSteadyMs() - m_nRealBaseMs;
  return m_nFreeBaseMs + static_cast<std::uint64_t>(nElapsed < 0 ? 0 : nElapsed);
}

std::uint64_t HeadlessDriver::NowMs() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return NowMsLocked();
}

void HeadlessDriver::LocalTime(SYSTEMTIME* pTime) {
  std::int64_t nMs;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The count is already local, so gmtime_r below splits it without applying a time zone again.
    nMs = m_nLocalEpochMs + static_cast<std::int64_t>(NowMsLocked() - m_nLocalAnchorMs);
  }
  const std::time_t t = static_cast<std::time_t>(nMs / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  SystemTimeFromTm(tm, static_cast<int>(nMs % 1000), pTime);
}

void HeadlessDriver::SetManualClock(bool bManual) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (bManual == m_bManual) return;
  // The reading is taken under the old mode, then stored as the start for both modes. A free clock
  // at 100250 becomes a manual one at 100250, and switching back resumes from the manual reading.
  const std::uint64_t nNow = NowMsLocked();
  m_bManual = bManual;
  m_nManualMs = nNow;
  m_nFreeBaseMs = nNow;
  m_nRealBaseMs = RealSteadyMs();
}

bool HeadlessDriver::IsManualClock() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bManual;
}

void HeadlessDriver::SetNowMs(std::uint64_t nMs) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_bManual || nMs < m_nManualMs) return;  // the clock never runs back
  m_nManualMs = nMs;
}

void HeadlessDriver::SetLocalTime(const SYSTEMTIME& time) {
  std::tm tm = TmFromSystemTime(time);
  const std::int64_t nEpoch = static_cast<std::int64_t>(timegm(&tm)) * 1000 + time.wMilliseconds;
  std::lock_guard<std::mutex> lock(m_mutex);
  // Only the pair of local time and anchor changes, so tick counts and the exit delay are
  // unaffected.
  m_nLocalEpochMs = nEpoch;
  m_nLocalAnchorMs = NowMsLocked();
}

void HeadlessDriver::AddIdleStep(std::function<void()> step) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A thread already waiting is woken by this but does not run the step in that call; its next
    // WaitForEvents does.
    m_aIdleSteps.push_back(std::move(step));
  }
  m_cv.notify_all();
}

void HeadlessDriver::ClearIdleSteps() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_aIdleSteps.clear();
}

size_t HeadlessDriver::IdleStepCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_aIdleSteps.size();
}

void HeadlessDriver::SetStallLimitMs(int nMs) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_nStallLimitMs = nMs;
}

void HeadlessDriver::Snapshot(const WindowInfo& info, const Surface& surface) {
  std::string strDir;
  int n;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_strSnapshotDir.empty() || surface.IsEmpty()) return;
    strDir = m_strSnapshotDir;
    // One counter serves all windows, so equal titles get different files. An empty surface
    // returns before this and uses no number, whereas a failed write does use one.
    n = ++m_nSnapshot;
  }
  std::string strName = SafeName(GbkToUtf8(info.m_strTitle));
  if (strName.empty()) strName = SafeName(info.m_strClass);
  if (strName.empty()) strName = "window";
  const std::string strPath = strDir + "/" + strName + "_" + std::to_string(n) + ".png";
  if (!WritePng(surface, strPath.c_str())) std::fprintf(stderr, "headless driver: cannot write %s\n", strPath.c_str());
}

void HeadlessDriver::WriteSnapshots() {
  std::vector<std::pair<HWND, WindowInfo>> aWindows;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copied first because Snapshot takes m_mutex for each window.
    for (const auto& [h, info] : m_windows) aWindows.emplace_back(h, info);
  }
  for (const auto& [h, info] : aWindows) {
    if (const Surface* pSurface = core::GetWindowSurface(h)) Snapshot(info, *pSurface);
  }
}

void HeadlessDriver::SetSnapshotDir(const char* pszDir) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_strSnapshotDir = pszDir != nullptr ? pszDir : "";
}

void HeadlessDriver::SetExitAfterMs(std::int64_t nMs) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_nExitAfterMs = nMs;
  m_bExitSent = false;
  m_nExitBaseMs = NowMsLocked();
}

void HeadlessDriver::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bShutDown) return;
    // Set before writing, so an explicit Shutdown followed by the one at exit writes the pictures
    // once.
    m_bShutDown = true;
  }
  WriteSnapshots();
}
