// Driver registration and choice.
#include "platform/core/driver.h"

#include <atomic>
#include <cerrno>  // program_invocation_short_name
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/system/system_time.h"

namespace core {
namespace {

// m_mutex guards every field here. m_pCurrent owns the driver in use, while g_pCurrent repeats its
// address for readers that do not take the lock.
struct Registry {
  std::mutex m_mutex;
  std::vector<std::pair<std::string, DriverFactory>> m_aFactories;
  std::vector<std::unique_ptr<Driver>> m_aRetired;  // kept: other threads may still hold them
  std::unique_ptr<Driver> m_pCurrent;
};
// Created on first use, so RegisterDriver can be called from static initialisers in any order, and
// never freed.
Registry& TheRegistry() {
  static Registry* s_p = new Registry;
  return *s_p;
}
std::atomic<Driver*> g_pCurrent{nullptr};

// Used only when no driver is linked in: real time, no screen.
class NullDriver final : public Driver {
 public:
  const char* Name() const override { return "null"; }
  SIZE ScreenSize() override { return SIZE{1024, 768}; }
  void WindowCreated(HWND, const RECT&, DWORD, DWORD) override {}
  void WindowDestroyed(HWND, const Surface*) override {}
  void WindowShown(HWND, bool) override {}
  void WindowMinimized(HWND, bool) override {}
  void WindowMoved(HWND, const RECT&) override {}
  void WindowTitleChanged(HWND, const char*) override {}
  void WindowIconChanged(HWND, HICON) override {}
  void WindowStyleChanged(HWND, DWORD, DWORD) override {}
  void WindowRaised(HWND) override {}
  void Present(HWND, const Surface&, const Region&) override {}
  // A negative timeout waits without limit. The flag is cleared on the way out, so several wakes
  // before one wait count as a single one.
  void WaitForEvents(int nTimeoutMs) override {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto pred = [&] { return m_bWake; };
    if (nTimeoutMs < 0) {
      m_cv.wait(lock, pred);
    } else {
      m_cv.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), pred);
    }
    m_bWake = false;
  }
  void Wake() override {
    {
      // Setting the flag under the mutex means a wake cannot slip in between the waiter's test and
      // its sleep; a wake that comes before the wait is remembered.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_bWake = true;
    }
    m_cv.notify_all();
  }
  void CaptureChanged(HWND) override {}
  bool BeginMoveLoop(HWND, POINT) override { return false; }
  void SetCursorShape(HCURSOR) override {}
  std::uint64_t NowMs() override {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
  }
  void LocalTime(SYSTEMTIME* pTime) override { GetRealLocalTime(pTime); }
  void Shutdown() override {}

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_bWake = false;
};

// The caller holds the registry mutex, so a factory must not call GetDriver while no driver is
// installed, or it would lock up. If a factory gives null, the next one registered under the same
// name is tried.
std::unique_ptr<Driver> Make(Registry& r, const char* pszName) {
  for (auto& [strName, pfn] : r.m_aFactories) {
    if (strName == pszName) {
      std::unique_ptr<Driver> p = pfn();
      if (p) return p;
    }
  }
  return nullptr;
}

// Needs the mutex held and a non-null p. The old driver is retired, not deleted, and the new one
// is stored before its address is published. The screen size is passed to the drawing code each
// time, since drivers may differ in it.
void Install(Registry& r, std::unique_ptr<Driver> p) {
  if (r.m_pCurrent) r.m_aRetired.push_back(std::move(r.m_pCurrent));
  r.m_pCurrent = std::move(p);
  g_pCurrent.store(r.m_pCurrent.get(), std::memory_order_release);
  const SIZE size = r.m_pCurrent->ScreenSize();
  SetScreenSize(size.cx, size.cy);
}

bool IsRegistered(Registry& r, const char* pszName) {
  for (auto& [strName, pfn] : r.m_aFactories)
    if (strName == pszName) return true;
  return false;
}

}  // namespace

bool RegisterDriver(const char* pszName, DriverFactory pfnFactory) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.m_mutex);
  r.m_aFactories.emplace_back(pszName, pfnFactory);
  return true;
}

// The headless driver runs only when asked for or when no display is named:
// a windowed program that silently ran invisible over a broken connection
// would leave its user with nothing on the screen and no error.
Driver& GetDriver() {
  if (Driver* p = g_pCurrent.load(std::memory_order_acquire)) return *p;
  Registry& r = TheRegistry();
  std::string strError;
  {
    std::lock_guard<std::mutex> lock(r.m_mutex);
    // Another thread may have installed a driver while this one waited for the lock.
    if (r.m_pCurrent) return *r.m_pCurrent;
    std::unique_ptr<Driver> p;
    const char* pszWanted = std::getenv("PLATFORM_DRIVER");
    const char* pszDisplay = std::getenv("DISPLAY");
    const bool bDisplayNamed = pszDisplay != nullptr && pszDisplay[0] != '\0';
    if (pszWanted != nullptr && pszWanted[0] != '\0') {
      p = Make(r, pszWanted);
      // Only an unknown name gets this message. A registered driver that fails to start leaves
      // strError empty and is reported below as a display that cannot be opened.
      if (!p && !IsRegistered(r, pszWanted))
        strError = std::string("no display driver named \"") + pszWanted + "\"";
    } else if (bDisplayNamed && IsRegistered(r, "x11")) {
      p = Make(r, "x11");
    } else {
      // Also reached when a display is named but no "x11" driver is registered. NullDriver steps
      // in if "headless" is not registered or its factory fails.
      p = Make(r, "headless");
      if (!p) p = std::make_unique<NullDriver>();
    }
    if (p) {
      Install(r, std::move(p));
      return *r.m_pCurrent;
    }
    if (strError.empty()) strError = std::string("cannot open display \"") + (bDisplayNamed ? pszDisplay : "") + "\"";
  }
  // The lock has been released by now, so exit handlers that use the registry do not block.
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, strError.c_str());
  std::exit(EXIT_FAILURE);
}

// Null is ignored and leaves the present driver in place. References obtained earlier from
// GetDriver stay valid, because the replaced driver is kept.
void SetDriver(std::unique_ptr<Driver> pDriver) {
  if (!pDriver) return;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.m_mutex);
  Install(r, std::move(pDriver));
}

// Unlike GetDriver, this never creates a driver, so callers must expect null until one has been
// installed.
Driver* CurrentDriver() { return g_pCurrent.load(std::memory_order_acquire); }

}  // namespace core
