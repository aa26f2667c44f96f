// The X11 driver: windows, presenting, the wait loop and the driver's
// other services. Events are handled in x11_driver_events.cpp.
#include "platform/drivers/x11/x11_driver.h"

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include "platform/drivers/x11/x11_xutil.h"
#include <X11/cursorfont.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/styles.h"
#include "platform/core/window.h"
#include "platform/system/system_time.h"

// Referenced by the link options of this folder; see deps.cmake.
extern "C" {
extern int PlX11DriverAnchor;
int PlX11DriverAnchor = 0;
}

namespace {

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask |
                            EnterWindowMask | LeaveWindowMask;

const bool g_bRegistered = core::RegisterDriver("x11", []() -> std::unique_ptr<core::Driver> {
  return X11Driver::Open();
});

int Width(const RECT& rc) { return static_cast<int>(rc.right - rc.left); }
int Height(const RECT& rc) { return static_cast<int>(rc.bottom - rc.top); }

// Opens the input method in a UTF-8 locale when the program runs in the
// plain C locale, so that input methods can deliver any character; the
// program's own locale is put back afterwards (Xlib keeps what it needs).
XIM OpenInputMethod(Display* pDisplay) {
  const char* pszNow = std::setlocale(LC_CTYPE, nullptr);
  const std::string strOld = pszNow != nullptr ? pszNow : "C";
  const bool bPlain = strOld == "C" || strOld == "POSIX";
  if (bPlain) {
    const char* pszSet = std::setlocale(LC_CTYPE, "");
    if (pszSet == nullptr || std::strcmp(pszSet, "C") == 0 || std::strcmp(pszSet, "POSIX") == 0)
      std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  XIM xim = nullptr;
  if (XSupportsLocale()) {
    XSetLocaleModifiers("");
    xim = XOpenIM(pDisplay, nullptr, nullptr, nullptr);
    if (xim == nullptr) {
      XSetLocaleModifiers("@im=none");
      xim = XOpenIM(pDisplay, nullptr, nullptr, nullptr);
    }
  }
  if (bPlain) std::setlocale(LC_CTYPE, strOld.c_str());
  return xim;
}

// The X font cursor that shows each standard cursor (LoadCursorA's handle
// of a standard cursor is its IDC_ resource number).
struct StandardCursorShape {
  LPCSTR m_pszStandard;
  unsigned m_nXShape;
};

// The arrow (IDC_ARROW) and any cursor not listed show as XC_left_ptr.
unsigned CursorShapeOf(HCURSOR hCursor) {
  static const StandardCursorShape kShapes[] = {
      {IDC_IBEAM, XC_xterm},     {IDC_WAIT, XC_watch},    {IDC_CROSS, XC_crosshair}, {IDC_UPARROW, XC_sb_up_arrow},
      {IDC_SIZEALL, XC_fleur},   {IDC_NO, XC_X_cursor},   {IDC_HAND, XC_hand2},
  };
  for (const StandardCursorShape& shape : kShapes) {
    if (reinterpret_cast<LPCSTR>(hCursor) == shape.m_pszStandard) return shape.m_nXShape;
  }
  return XC_left_ptr;
}

}  // namespace

X11Driver* CurrentX11Driver() { return dynamic_cast<X11Driver*>(core::CurrentDriver()); }

std::unique_ptr<X11Driver> X11Driver::Open(const char* pszDisplay) {
  (void)g_bRegistered;
  XInitThreads();
  std::unique_ptr<X11Driver> p(new X11Driver);
  if (!p->Init(pszDisplay)) return nullptr;
  return p;
}

bool X11Driver::Init(const char* pszDisplay) {
  m_pDisplay = XOpenDisplay(pszDisplay);
  if (m_pDisplay == nullptr) return false;
  x11::InstallErrorHandler();
  m_nWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (m_nWakeFd < 0) return false;
  m_nScreen = DefaultScreen(m_pDisplay);
  m_root = RootWindow(m_pDisplay, m_nScreen);
  x11::InternAtoms(m_pDisplay, &m_atoms);
  m_scale = x11::Scale(x11::ChooseScale(m_pDisplay));
  m_pPresenter = std::make_unique<x11::Presenter>(m_pDisplay, m_nScreen);
  m_pPresenter->SetScale(m_scale.Factor());
  m_pMessaging = std::make_unique<x11::Messaging>(m_pDisplay, m_atoms, static_cast<x11::Messaging::Host&>(*this));
  // Held keys repeat as presses only, as on Windows.
  Bool bSupported = False;
  XkbSetDetectableAutoRepeat(m_pDisplay, True, &bSupported);
  // The input method (which reads the locale's whole Compose table) waits
  // until the first paint is on the screen: see EnsureInputMethod.
  DetectWindowManager();
  XFlush(m_pDisplay);
  return true;
}

X11Driver::~X11Driver() {
  if (m_pDisplay != nullptr) {
    for (auto& [h, w] : m_windows) {
      if (w.m_xic != nullptr) XDestroyIC(w.m_xic);
      XDestroyWindow(m_pDisplay, w.m_xid);
    }
    for (auto& [h, c] : m_cursors) XFreeCursor(m_pDisplay, c);
    m_pMessaging.reset();
    m_pPresenter.reset();
    if (m_xim != nullptr) XCloseIM(m_xim);
    XCloseDisplay(m_pDisplay);
  }
  if (m_nWakeFd >= 0) close(m_nWakeFd);
}

bool X11Driver::SupportingWmCheckHolds() {
  const std::string strCheck =
      x11::ReadProperty(m_pDisplay, m_root, m_atoms.m_netSupportingWmCheck, XA_WINDOW, sizeof(long));
  if (strCheck.size() < sizeof(long)) return false;
  long nWindow = 0;
  std::memcpy(&nWindow, strCheck.data(), sizeof(long));
  // The check window names itself while its window manager runs.
  const std::string strSelf = x11::ReadProperty(m_pDisplay, static_cast<Window>(nWindow),
                                                m_atoms.m_netSupportingWmCheck, XA_WINDOW, sizeof(long));
  long nSelf = 0;
  if (strSelf.size() >= sizeof(long)) std::memcpy(&nSelf, strSelf.data(), sizeof(long));
  return nWindow != 0 && nSelf == nWindow;
}

bool X11Driver::WindowManagerRunning() {
  const std::string strSelection = "WM_S" + std::to_string(m_nScreen);
  if (XGetSelectionOwner(m_pDisplay, XInternAtom(m_pDisplay, strSelection.c_str(), False)) != None) return true;
  return SupportingWmCheckHolds();
}

bool X11Driver::CanMinimize(HWND) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return WindowManagerRunning();
}

void X11Driver::DetectWindowManager() {
  m_bWindowManager = false;
  if (!SupportingWmCheckHolds()) return;
  const std::string strSupported =
      x11::ReadProperty(m_pDisplay, m_root, m_atoms.m_netSupported, XA_ATOM, 4096 * sizeof(long));
  for (size_t i = 0; i + sizeof(long) <= strSupported.size(); i += sizeof(long)) {
    long nAtom = 0;
    std::memcpy(&nAtom, strSupported.data() + i, sizeof(long));
    if (static_cast<Atom>(nAtom) == m_atoms.m_netWmMoveResize) m_bWindowManager = true;
  }
}

SIZE X11Driver::ScreenSize() {
  return SIZE{m_scale.ToProgram(DisplayWidth(m_pDisplay, m_nScreen)),
              m_scale.ToProgram(DisplayHeight(m_pDisplay, m_nScreen))};
}

X11Driver::Win* X11Driver::FindLocked(HWND hWnd) {
  auto it = m_windows.find(hWnd);
  return it == m_windows.end() ? nullptr : &it->second;
}

X11Driver::Win* X11Driver::FindByXidLocked(Window window) {
  auto it = m_byXid.find(window);
  return it == m_byXid.end() ? nullptr : FindLocked(it->second);
}

Window X11Driver::XWindowOf(HWND hWnd) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  Win* p = FindLocked(hWnd);
  return p != nullptr ? p->m_xid : None;
}

bool X11Driver::IsMapped(HWND hWnd) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  Win* p = FindLocked(hWnd);
  return p != nullptr && p->m_bMapped;
}

HWND X11Driver::LocalWindowOf(Window window) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  auto it = m_byXid.find(window);
  return it == m_byXid.end() ? nullptr : it->second;
}

Window X11Driver::OwnerXid(HWND hWnd) {
  HWND hOwner = GetWindow(hWnd, GW_OWNER);
  if (hOwner == nullptr) return None;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  Win* p = FindLocked(hOwner);
  return p != nullptr ? p->m_xid : None;
}

void X11Driver::EnsureInputMethod() {
  if (m_bImOpened) return;
  m_bImOpened = true;
  m_xim = OpenInputMethod(m_pDisplay);
  if (m_xim == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  for (auto& [h, w] : m_windows) InputContextFor(w);
}

// Null until the input method is open.
XIC X11Driver::InputContextFor(Win& w) {
  if (w.m_xic == nullptr && m_xim != nullptr) {
    w.m_xic = XCreateIC(m_xim, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w.m_xid,
                        XNFocusWindow, w.m_xid, nullptr);
    if (w.m_xic != nullptr) {
      unsigned long nFilter = 0;
      if (XGetICValues(w.m_xic, XNFilterEvents, &nFilter, nullptr) == nullptr && (nFilter & ~kEventMask) != 0)
        XSelectInput(m_pDisplay, w.m_xid, kEventMask | static_cast<long>(nFilter));
      if (w.m_bHasFocus) XSetICFocus(w.m_xic);
    }
  }
  return w.m_xic;
}

void X11Driver::WindowCreated(HWND hWnd, const RECT& rcWindow, DWORD dwStyle, DWORD dwExStyle) {
  char szClass[256] = {};
  GetClassNameA(hWnd, szClass, sizeof(szClass));
  const Window owner = OwnerXid(hWnd);
  const x11::StyleHints hints = x11::HintsForStyles(m_atoms, dwStyle, dwExStyle, owner != None);
  XSetWindowAttributes attrs{};
  attrs.background_pixmap = None;  // what shows is always the surface
  attrs.bit_gravity = NorthWestGravity;
  attrs.event_mask = kEventMask;
  attrs.override_redirect = hints.m_bOverride ? True : False;
  attrs.cursor = m_cursor;
  const RECT rcX = m_scale.ToScreen(rcWindow);
  const Window xid = XCreateWindow(m_pDisplay, m_root, rcX.left, rcX.top,
                                   static_cast<unsigned>(std::max(1, Width(rcX))),
                                   static_cast<unsigned>(std::max(1, Height(rcX))), 0, CopyFromParent,
                                   InputOutput, CopyFromParent,
                                   CWBackPixmap | CWBitGravity | CWEventMask | CWOverrideRedirect |
                                       (m_cursor != None ? CWCursor : 0),
                                   &attrs);
  x11::SetBaseProperties(m_pDisplay, m_atoms, xid, szClass);
  x11::SetStyleProperties(m_pDisplay, m_atoms, xid, hints, owner, false);
  x11::SetSizeHints(m_pDisplay, xid, rcX, (dwStyle & WS_THICKFRAME) != 0);
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  Win& w = m_windows[hWnd];
  w.m_hWnd = hWnd;
  w.m_xid = xid;
  w.m_rc = rcWindow;
  w.m_dwStyle = dwStyle;
  w.m_dwExStyle = dwExStyle;
  w.m_bOverride = hints.m_bOverride;
  m_byXid[xid] = hWnd;
  InputContextFor(w);
  XFlush(m_pDisplay);
}

void X11Driver::WindowDestroyed(HWND hWnd, const Surface*) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  Win* p = FindLocked(hWnd);
  if (p == nullptr) return;
  if (p->m_xic != nullptr) XDestroyIC(p->m_xic);
  if (m_grabbed == p->m_xid) {
    XUngrabPointer(m_pDisplay, CurrentTime);
    m_grabbed = None;
  }
  XDestroyWindow(m_pDisplay, p->m_xid);
  m_byXid.erase(p->m_xid);
  m_windows.erase(hWnd);
  if (m_hCapture == hWnd) m_hCapture = nullptr;
  UpdateGrab();
  XFlush(m_pDisplay);
}

// Mapped while the platform shows it and it has an area; a zero-sized
// window stays an unmapped 1 x 1 window (X has no empty windows).
void X11Driver::UpdateMapping(Win& w) {
  const bool bShould = w.m_bWanted && Width(w.m_rc) > 0 && Height(w.m_rc) > 0;
  if (bShould && !w.m_bMapped) {
    if (!w.m_bOverride) x11::SetInitialState(m_pDisplay, w.m_xid, w.m_bMinimized);
    XMapRaised(m_pDisplay, w.m_xid);
    w.m_bMapped = true;
  } else if (!bShould && w.m_bMapped) {
    if (w.m_bOverride) {
      XUnmapWindow(m_pDisplay, w.m_xid);
    } else {
      XWithdrawWindow(m_pDisplay, w.m_xid, m_nScreen);
    }
    w.m_bMapped = false;
    w.m_bViewable = false;
    w.m_bFocusWanted = false;
    w.m_rgnExposed.SetEmpty();
    UpdateGrab();
  }
}

void X11Driver::WindowShown(HWND hWnd, bool bVisible) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  Win* p = FindLocked(hWnd);
  if (p == nullptr) return;
  p->m_bWanted = bVisible;
  UpdateMapping(*p);
  XFlush(m_pDisplay);
}

void X11Driver::WindowMinimized(HWND hWnd, bool bMinimized) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  Win* p = FindLocked(hWnd);
  if (p == nullptr || p->m_bMinimized == bMinimized) return;
  p->m_bMinimized = bMinimized;
  if (p->m_bMapped && !p->m_bOverride) {
    if (bMinimized) {
      XIconifyWindow(m_pDisplay, p->m_xid, m_nScreen);
    } else {
      // Mapping an iconic window asks the window manager to restore it.
      XMapRaised(m_pDisplay, p->m_xid);
    }
  }
  XFlush(m_pDisplay);
}

void X11Driver::WindowMoved(HWND hWnd, const RECT& rcWindow) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  Win* p = FindLocked(hWnd);
  if (p == nullptr) return;
  // The window manager's own move came back through the platform: the
  // window is there already.
  if (std::memcmp(&p->m_rc, &rcWindow, sizeof(RECT)) == 0) return;
  p->m_rc = rcWindow;
  const RECT rcX = m_scale.ToScreen(rcWindow);
  x11::SetSizeHints(m_pDisplay, p->m_xid, rcX, (p->m_dwStyle & WS_THICKFRAME) != 0);
  XMoveResizeWindow(m_pDisplay, p->m_xid, rcX.left, rcX.top, static_cast<unsigned>(std::max(1, Width(rcX))),
                    static_cast<unsigned>(std::max(1, Height(rcX))));
  UpdateMapping(*p);
  XFlush(m_pDisplay);
}

void X11Driver::WindowTitleChanged(HWND hWnd, const char* pszTitle) {
  const Window xid = XWindowOf(hWnd);
  if (xid == None) return;
  x11::SetTitle(m_pDisplay, m_atoms, xid, pszTitle != nullptr ? pszTitle : "");
  XFlush(m_pDisplay);
}

void X11Driver::WindowIconChanged(HWND hWnd, HICON hIcon) {
  const Window xid = XWindowOf(hWnd);
  if (xid == None) return;
  x11::SetIcon(m_pDisplay, m_atoms, xid, hIcon);
  XFlush(m_pDisplay);
}

void X11Driver::ApplyStyles(Win& w) {
  const Window owner = OwnerXid(w.m_hWnd);
  const x11::StyleHints hints = x11::HintsForStyles(m_atoms, w.m_dwStyle, w.m_dwExStyle, owner != None);
  // Override-redirect can change only while the window is unmapped.
  if (!w.m_bMapped && hints.m_bOverride != w.m_bOverride) {
    XSetWindowAttributes attrs{};
    attrs.override_redirect = hints.m_bOverride ? True : False;
    XChangeWindowAttributes(m_pDisplay, w.m_xid, CWOverrideRedirect, &attrs);
    w.m_bOverride = hints.m_bOverride;
  }
  x11::SetStyleProperties(m_pDisplay, m_atoms, w.m_xid, hints, owner, w.m_bMapped);
  x11::SetSizeHints(m_pDisplay, w.m_xid, m_scale.ToScreen(w.m_rc), (w.m_dwStyle & WS_THICKFRAME) != 0);
}

void X11Driver::WindowStyleChanged(HWND hWnd, DWORD dwStyle, DWORD dwExStyle) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  Win* p = FindLocked(hWnd);
  if (p == nullptr) return;
  p->m_dwStyle = dwStyle;
  p->m_dwExStyle = dwExStyle;
  ApplyStyles(*p);
  XFlush(m_pDisplay);
}

void X11Driver::FocusIfWanted(Win& w) {
  if (!w.m_bFocusWanted || !w.m_bViewable) return;
  w.m_bFocusWanted = false;
  XSetInputFocus(m_pDisplay, w.m_xid, RevertToParent, CurrentTime);
}

void X11Driver::WindowRaised(HWND hWnd) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  Win* p = FindLocked(hWnd);
  if (p == nullptr || !p->m_bMapped) return;
  XRaiseWindow(m_pDisplay, p->m_xid);
  if (!p->m_bOverride) {
    // Keys reach a window only once it has the input focus.
    p->m_bFocusWanted = true;
    FocusIfWanted(*p);
    if (m_bWindowManager) {
      XEvent ev{};
      ev.xclient.type = ClientMessage;
      ev.xclient.window = p->m_xid;
      ev.xclient.message_type = m_atoms.m_netActiveWindow;
      ev.xclient.format = 32;
      ev.xclient.data.l[0] = 1;  // from a normal application
      ev.xclient.data.l[1] = CurrentTime;
      XSendEvent(m_pDisplay, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    }
  }
  XFlush(m_pDisplay);
}

void X11Driver::Present(HWND hWnd, const Surface& surface, const Region& rgnDirty) {
  Window xid = None;
  std::vector<RECT> aChanged;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Win* p = FindLocked(hWnd);
    if (p == nullptr) return;
    if (!p->m_bMapped) {
      // The expose after mapping puts it all.
      p->m_shown.Forget();
      return;
    }
    xid = p->m_xid;
    // A repaint that changed no pixel sends nothing.
    aChanged = p->m_shown.Update(surface, rgnDirty.Rects());
  }
  m_bPresented = true;
  if (aChanged.empty()) return;
  m_pPresenter->Put(xid, surface, aChanged);
  XFlush(m_pDisplay);
}

// Exposed areas show the surface again: it holds the window's last
// painted pixels, so no repaint is needed.
bool X11Driver::FlushExposes() {
  std::vector<std::pair<HWND, Region>> aExposed;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto& [h, w] : m_windows) {
      if (w.m_rgnExposed.IsEmpty()) continue;
      if (w.m_bMapped) aExposed.emplace_back(h, w.m_rgnExposed);
      w.m_rgnExposed.SetEmpty();
    }
  }
  for (const auto& [h, rgn] : aExposed) {
    const Surface* pSurface = core::GetWindowSurface(h);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Win* p = FindLocked(h);
    if (pSurface == nullptr || p == nullptr) continue;
    m_pPresenter->Put(p->m_xid, *pSurface, rgn.Rects());
    p->m_shown.Update(*pSurface, rgn.Rects());
  }
  return !aExposed.empty();
}

bool X11Driver::IsReaderThread() {
  const std::thread::id self = std::this_thread::get_id();
  if (!m_bReaderSet.load()) {
    m_readerThread = self;
    m_bReaderSet = true;
  }
  return m_readerThread.load() == self;
}

void X11Driver::WaitForEvents(int nTimeoutMs) {
  // The user-interface thread reads the connection.
  m_readerThread = std::this_thread::get_id();
  m_bReaderSet = true;
  ProcessEvents(nTimeoutMs);
}

bool X11Driver::PumpEvents(int nTimeoutMs) {
  if (!IsReaderThread()) return false;
  ProcessEvents(nTimeoutMs);
  return true;
}

void X11Driver::PollEvents() {
  if (IsReaderThread()) ProcessEvents(0);
}

// Every Xlib call that looks for events also tries to read the connection.
// An idle wake-up reads nothing: when no request went out since the last
// pass, nothing waits to be sent and no reply can have brought events along,
// so what Xlib holds and what poll() sees on the socket is all there is.
void X11Driver::ProcessEvents(int nTimeoutMs) {
  FlushExposes();
  // The first paint went up and the program waits: time for the input method.
  if (m_bPresented && !m_bImOpened) EnsureInputMethod();
  int nQueued = XNextRequest(m_pDisplay) != m_nRequestsChecked ? XEventsQueued(m_pDisplay, QueuedAfterFlush)
                                                               : XEventsQueued(m_pDisplay, QueuedAlready);
  if (nQueued == 0) {
    pollfd aFds[2] = {{ConnectionNumber(m_pDisplay), POLLIN, 0}, {m_nWakeFd, POLLIN, 0}};
    poll(aFds, 2, nTimeoutMs < 0 ? -1 : nTimeoutMs);
    if ((aFds[1].revents & POLLIN) != 0) {
      std::uint64_t n = 0;
      while (read(m_nWakeFd, &n, sizeof(n)) > 0) {
      }
    }
    if ((aFds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) nQueued = XEventsQueued(m_pDisplay, QueuedAfterReading);
  }
  const bool bEvents = nQueued > 0;
  while (nQueued > 0) {
    XEvent ev;
    XNextEvent(m_pDisplay, &ev);
    if (!XFilterEvent(&ev, None)) DispatchEvent(ev);  // else the input method took it
    nQueued = XEventsQueued(m_pDisplay, QueuedAlready);
    if (nQueued == 0) nQueued = XEventsQueued(m_pDisplay, QueuedAfterReading);
  }
  // Requests the events made go out now; an idle pass has none.
  if (FlushExposes() || bEvents) XFlush(m_pDisplay);
  m_nRequestsChecked = XNextRequest(m_pDisplay);
}

void X11Driver::Wake() {
  const std::uint64_t n = 1;
  // A full counter still wakes the reader; nothing else can go wrong.
  [[maybe_unused]] const ssize_t r = write(m_nWakeFd, &n, sizeof(n));
}

void X11Driver::WakeReader() {
  if (!IsReaderThread()) Wake();
}

void X11Driver::CaptureChanged(HWND hWnd) {
  HWND hTop = hWnd != nullptr ? GetAncestor(hWnd, GA_ROOT) : nullptr;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_hCapture = hTop;
  UpdateGrab();
  XFlush(m_pDisplay);
}

// The pointer is grabbed for the window holding the capture, else for the
// front-most open popup, so that presses outside the program's windows
// reach it too. owner_events keeps the program's other windows getting
// their own events.
void X11Driver::UpdateGrab() {
  Window want = None;
  if (m_hCapture != nullptr) {
    if (Win* p = FindLocked(m_hCapture); p != nullptr && p->m_bViewable) want = p->m_xid;
  }
  if (want == None) {
    for (const auto& [h, w] : m_windows)
      if (w.m_bOverride && w.m_bViewable) want = w.m_xid;
  }
  if (want == m_grabbed) return;
  if (want == None) {
    XUngrabPointer(m_pDisplay, CurrentTime);
    m_grabbed = None;
    return;
  }
  const int nResult = XGrabPointer(m_pDisplay, want, True,
                                   ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                       LeaveWindowMask,
                                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  m_grabbed = nResult == GrabSuccess ? want : None;
}

bool X11Driver::BeginMoveLoop(HWND hWnd, POINT ptScreen) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  DetectWindowManager();
  Win* p = FindLocked(hWnd);
  if (!m_bWindowManager || p == nullptr || !p->m_bViewable || p->m_bOverride) return false;
  // The window manager needs the pointer for itself.
  XUngrabPointer(m_pDisplay, CurrentTime);
  m_grabbed = None;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = p->m_xid;
  ev.xclient.message_type = m_atoms.m_netWmMoveResize;
  ev.xclient.format = 32;
  const POINT ptX = m_scale.ToScreen(ptScreen);
  ev.xclient.data.l[0] = ptX.x;
  ev.xclient.data.l[1] = ptX.y;
  ev.xclient.data.l[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
  ev.xclient.data.l[3] = Button1;
  ev.xclient.data.l[4] = 1;  // from a normal application
  XSendEvent(m_pDisplay, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  XFlush(m_pDisplay);
  // The release goes to the window manager; the next event without the
  // button tells the platform.
  m_bMoveResize = true;
  return true;
}

void X11Driver::SetCursorShape(HCURSOR hCursor) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  auto it = m_cursors.find(hCursor);
  if (it == m_cursors.end()) it = m_cursors.emplace(hCursor, XCreateFontCursor(m_pDisplay, CursorShapeOf(hCursor))).first;
  if (it->second == m_cursor) return;
  m_cursor = it->second;
  for (const auto& [h, w] : m_windows) XDefineCursor(m_pDisplay, w.m_xid, m_cursor);
  XFlush(m_pDisplay);
}

std::uint64_t X11Driver::NowMs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

void X11Driver::LocalTime(SYSTEMTIME* pTime) { GetRealLocalTime(pTime); }

void X11Driver::Shutdown() { XFlush(m_pDisplay); }

HWND X11Driver::FindForeignWindow(const char* pszTitle) {
  return pszTitle != nullptr ? m_pMessaging->FindWindow(pszTitle) : nullptr;
}

BOOL X11Driver::IsForeignWindow(HWND hWnd) { return m_pMessaging->Exists(hWnd) ? TRUE : FALSE; }

BOOL X11Driver::PostToForeign(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return m_pMessaging->Post(hWnd, uMsg, wParam, lParam);
}

LRESULT X11Driver::SendToForeign(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return m_pMessaging->Send(hWnd, uMsg, wParam, lParam);
}
