// The X11 driver's windows as another program sees them: properties,
// mapping, pixels, input, window-manager requests, pointer grabs and the
// wait loop.
#include "platform/drivers/x11/tests/x11_test_support.h"
// (after GoogleTest)
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/drivers/x11/x11_window_props.h"
#include "platform/drivers/x11/x11_xutil.h"
#include "platform/testing/gbk_text.h"

namespace {

using x11test::Count;
using x11test::Last;
using x11test::Log;
using x11test::UniqueTitle;

// The same title in GBK and in UTF-8.
const std::string kTitleGbk = Gbk(u8"新旧节气日历");
constexpr const char* kTitleUtf8 = "新旧节气日历";

class X11DriverTest : public x11test::X11Test {
 protected:
  std::vector<long> LongsOf(Window w, Atom property, Atom type) {
    const std::string str = x11::ReadProperty(m_pObserver, w, property, type, 4096);
    std::vector<long> a(str.size() / sizeof(long));
    if (!a.empty()) std::memcpy(a.data(), str.data(), a.size() * sizeof(long));
    return a;
  }
  Atom ObserverAtom(const char* pszName) { return XInternAtom(m_pObserver, pszName, False); }
  // The observer plays a window manager: it owns WM_S<screen> through the
  // window returned, until that window is destroyed.
  Window PlayWindowManager() {
    const Window wm = XCreateSimpleWindow(m_pObserver, DefaultRootWindow(m_pObserver), 0, 0, 1, 1, 0, 0, 0);
    const std::string strSelection = "WM_S" + std::to_string(DefaultScreen(m_pObserver));
    XSetSelectionOwner(m_pObserver, ObserverAtom(strSelection.c_str()), wm, CurrentTime);
    XSync(m_pObserver, False);
    return wm;
  }
  bool HasState(Window w, const char* pszState) {
    for (long n : LongsOf(w, ObserverAtom("_NET_WM_STATE"), XA_ATOM))
      if (static_cast<Atom>(n) == ObserverAtom(pszState)) return true;
    return false;
  }
  void SendToWindow(Window w, XEvent ev, long nMask) {
    XSendEvent(m_pObserver, w, False, nMask, &ev);
    XSync(m_pObserver, False);
  }
  // x, y relative to the window as the server has it now.
  XEvent ButtonEvent(Window w, int nType, unsigned nButton, int x, int y) {
    XEvent ev{};
    ev.xbutton.type = nType;
    ev.xbutton.window = w;
    ev.xbutton.root = DefaultRootWindow(m_pObserver);
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    const POINT pt = RootOf(w, x, y);
    ev.xbutton.x_root = pt.x;
    ev.xbutton.y_root = pt.y;
    ev.xbutton.button = nButton;
    ev.xbutton.state = nType == ButtonRelease ? Button1Mask : 0;
    ev.xbutton.same_screen = True;
    return ev;
  }
  POINT RootOf(Window w, int x, int y) {
    int xr = 0;
    int yr = 0;
    Window child;
    XTranslateCoordinates(m_pObserver, w, DefaultRootWindow(m_pObserver), x, y, &xr, &yr, &child);
    return POINT{xr, yr};
  }
  XEvent MotionEvent(Window w, int x, int y, unsigned nState) {
    XEvent ev{};
    ev.xmotion.type = MotionNotify;
    ev.xmotion.window = w;
    ev.xmotion.x = x;
    ev.xmotion.y = y;
    const POINT pt = RootOf(w, x, y);
    ev.xmotion.x_root = pt.x;
    ev.xmotion.y_root = pt.y;
    ev.xmotion.state = nState;
    ev.xmotion.same_screen = True;
    return ev;
  }
  XEvent KeyEvent(Window w, int nType, KeySym sym) {
    XEvent ev{};
    ev.xkey.type = nType;
    ev.xkey.window = w;
    ev.xkey.root = DefaultRootWindow(m_pObserver);
    ev.xkey.keycode = XKeysymToKeycode(m_pObserver, sym);
    ev.xkey.same_screen = True;
    return ev;
  }
};

TEST_F(X11DriverTest, TitleReachesBothPropertiesInUtf8) {
  const std::string strSuffix = "-" + std::to_string(getpid());
  HWND h = Create(kTitleGbk + strSuffix, WS_POPUP | WS_VISIBLE, WS_EX_APPWINDOW, RECT{10, 10, 110, 60});
  ASSERT_NE(h, nullptr);
  Settle();
  const Window w = m_pDriver->XWindowOf(h);
  EXPECT_EQ(x11::ReadProperty(m_pObserver, w, ObserverAtom("_NET_WM_NAME"), ObserverAtom("UTF8_STRING"), 256),
            kTitleUtf8 + strSuffix);
  // WM_NAME on its own (as older tools read it), in whatever encoding.
  XTextProperty prop{};
  ASSERT_NE(XGetWMName(m_pObserver, w, &prop), 0);
  char** apsz = nullptr;
  int nCount = 0;
  ASSERT_GE(Xutf8TextPropertyToTextList(m_pObserver, &prop, &apsz, &nCount), Success);
  ASSERT_GT(nCount, 0);
  EXPECT_EQ(std::string(apsz[0]), kTitleUtf8 + strSuffix);
  XFreeStringList(apsz);
  XFree(prop.value);
  // A later title replaces it; the platform's marker names the process.
  SetWindowTextA(h, "plain title");
  Settle();
  std::string strTitle;
  ASSERT_TRUE(x11::ReadTitleUtf8(m_pObserver, m_pDriver->GetAtoms(), w, &strTitle));
  EXPECT_EQ(strTitle, "plain title");
  const std::vector<long> aPid = LongsOf(w, ObserverAtom("_PL_WINDOW"), XA_CARDINAL);
  ASSERT_EQ(aPid.size(), 1u);
  EXPECT_EQ(aPid[0], static_cast<long>(getpid()));
}

TEST_F(X11DriverTest, StylesDecideDecorationsTaskbarAndType) {
  struct Case {
    DWORD m_dwStyle;
    DWORD m_dwExStyle;
    long m_nDecorations;
    bool m_bSkipTaskbar;
    const char* m_pszType;
    bool m_bOverride;
  };
  const Case aCases[] = {
      // Lunadesk's main window after it dropped its caption.
      {WS_POPUP | WS_MINIMIZEBOX, WS_EX_APPWINDOW, 0, false, "_NET_WM_WINDOW_TYPE_NORMAL", false},
      {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 1, false, "_NET_WM_WINDOW_TYPE_NORMAL", false},
      {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, 1, true, "_NET_WM_WINDOW_TYPE_UTILITY", false},
      // A menu or dropped list.
      {WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0, true, "_NET_WM_WINDOW_TYPE_POPUP_MENU", true},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.m_dwStyle << " " << c.m_dwExStyle);
    HWND h = Create(UniqueTitle("styles"), c.m_dwStyle, c.m_dwExStyle, RECT{20, 20, 80, 60});
    ASSERT_NE(h, nullptr);
    Settle();
    const Window w = m_pDriver->XWindowOf(h);
    const std::vector<long> aMotif = LongsOf(w, ObserverAtom("_MOTIF_WM_HINTS"), ObserverAtom("_MOTIF_WM_HINTS"));
    ASSERT_EQ(aMotif.size(), 5u);
    EXPECT_EQ(aMotif[2], c.m_nDecorations);
    EXPECT_EQ(HasState(w, "_NET_WM_STATE_SKIP_TASKBAR"), c.m_bSkipTaskbar);
    const std::vector<long> aType = LongsOf(w, ObserverAtom("_NET_WM_WINDOW_TYPE"), XA_ATOM);
    ASSERT_EQ(aType.size(), 1u);
    EXPECT_EQ(static_cast<Atom>(aType[0]), ObserverAtom(c.m_pszType));
    EXPECT_EQ(Attributes(w).override_redirect != 0, c.m_bOverride);
  }
  // Taking the caption away later takes the decorations away too.
  HWND h = Create(UniqueTitle("restyle"), WS_POPUP | WS_CAPTION, WS_EX_APPWINDOW, RECT{20, 20, 80, 60});
  SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(WS_POPUP));
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  Settle();
  const std::vector<long> aMotif =
      LongsOf(m_pDriver->XWindowOf(h), ObserverAtom("_MOTIF_WM_HINTS"), ObserverAtom("_MOTIF_WM_HINTS"));
  ASSERT_EQ(aMotif.size(), 5u);
  EXPECT_EQ(aMotif[2], 0);
}

// The program icon goes to _NET_WM_ICON as ARGB rows; the mask's white is
// transparent.
TEST_F(X11DriverTest, ProgramIconBecomesNetWmIcon) {
  HWND h = Create(UniqueTitle("icon"), WS_POPUP, WS_EX_APPWINDOW, RECT{0, 0, 30, 30});
  const std::uint32_t aColor[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
  const std::uint32_t aMask[4] = {0x000000, 0xFFFFFF, 0x000000, 0x000000};
  ICONINFO info{TRUE, 0, 0, CreateBitmap(2, 2, 1, 32, aMask), CreateBitmap(2, 2, 1, 32, aColor)};
  HICON hIcon = CreateIconIndirect(&info);
  ASSERT_NE(hIcon, nullptr);
  SendMessageA(h, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
  Settle();
  std::vector<std::uint32_t> a;  // 32 bits on the wire
  for (long n : LongsOf(m_pDriver->XWindowOf(h), ObserverAtom("_NET_WM_ICON"), XA_CARDINAL))
    a.push_back(static_cast<std::uint32_t>(n));
  EXPECT_EQ(a, (std::vector<std::uint32_t>{2, 2, 0xFFFF0000u, 0, 0xFF0000FFu, 0xFF123456u}));
  DestroyWindow(h);
  DestroyIcon(hIcon);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
}

// Minimizing asks the window manager to iconify (ICCCM WM_CHANGE_STATE to
// the root, which the test watches as a window manager would).
// A window manager that owns WM_S<screen> is asked to iconify; with none,
// nothing is asked and the window stays as it is, not minimized.
TEST_F(X11DriverTest, MinimizeAsksTheWindowManagerToIconifyOnlyWhenOneRuns) {
  if (m_pDriver->HasWindowManager()) GTEST_SKIP() << "a real window manager runs here";
  XSelectInput(m_pObserver, DefaultRootWindow(m_pObserver), SubstructureNotifyMask);
  XSync(m_pObserver, False);
  HWND h = Create(UniqueTitle("minimize"), WS_POPUP | WS_VISIBLE, WS_EX_APPWINDOW, RECT{10, 10, 90, 70});
  ASSERT_TRUE(WaitViewable(h));
  const Window w = m_pDriver->XWindowOf(h);
  XSelectInput(m_pObserver, w, PropertyChangeMask);
  XSync(m_pObserver, False);
  // Reads what the observer has seen until pred; true when an iconify
  // request for w came first.
  auto askedBefore = [&](auto pred) {
    bool bAsked = false;
    bool bDone = false;
    RunUntil([&] {
      while (!bDone && XPending(m_pObserver) > 0) {
        XEvent ev;
        XNextEvent(m_pObserver, &ev);
        if (ev.type == ClientMessage && ev.xclient.window == w &&
            ev.xclient.message_type == ObserverAtom("WM_CHANGE_STATE") && ev.xclient.data.l[0] == IconicState)
          bAsked = true;
        bDone = pred(ev);
      }
      return bDone;
    });
    return bAsked;
  };

  // Without: the title set afterwards marks the end of what was sent.
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_FALSE(IsIconic(h));
  SetWindowTextA(h, "after minimize");
  EXPECT_FALSE(askedBefore([&](const XEvent& ev) {
    return ev.type == PropertyNotify && ev.xproperty.window == w && ev.xproperty.atom == ObserverAtom("_NET_WM_NAME");
  }));

  // With: the observer plays the window manager.
  const Window wm = PlayWindowManager();
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_TRUE(askedBefore([&](const XEvent& ev) {
    return ev.type == ClientMessage && ev.xclient.window == w &&
           ev.xclient.message_type == ObserverAtom("WM_CHANGE_STATE");
  }));
  XDestroyWindow(m_pObserver, wm);
  XSync(m_pObserver, False);
}

TEST_F(X11DriverTest, ZeroSizedWindowIsOneByOneAndNeverMapped) {
  HWND h = Create(UniqueTitle("zero"), WS_POPUP | WS_VISIBLE, 0, RECT{0, 0, 0, 0});
  ASSERT_NE(h, nullptr);
  Settle();
  const Window w = m_pDriver->XWindowOf(h);
  ASSERT_NE(w, None);
  XWindowAttributes a = Attributes(w);
  EXPECT_EQ(a.width, 1);
  EXPECT_EQ(a.height, 1);
  EXPECT_EQ(a.map_state, IsUnmapped);
  EXPECT_TRUE(IsWindowVisible(h));

  MoveWindow(h, 30, 40, 50, 20, TRUE);
  ASSERT_TRUE(WaitViewable(h));
  a = Attributes(w);
  EXPECT_EQ(a.width, 50);
  EXPECT_EQ(a.height, 20);

  MoveWindow(h, 30, 40, 0, 20, TRUE);
  EXPECT_TRUE(RunUntil([&] { return Attributes(w).map_state == IsUnmapped; }));
}

// What the screen shows is the window's surface, pixel for pixel, whether
// it went through shared memory or XPutImage, and again after another
// window covered part of it.
TEST_F(X11DriverTest, ScreenShowsTheSurfaceAndExposeRestoresIt) {
  for (const bool bShm : {true, false}) {
    SCOPED_TRACE(bShm ? "MIT-SHM" : "XPutImage");
    m_pDriver->GetPresenter().SetShmThreshold(bShm ? 0 : ~size_t{0});
    HFONT hFont = CreateFontA(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, Gbk(u8"宋体").c_str());
    x11test::Painter() = [&](HWND hWnd, HDC hdc) {
      RECT rc;
      GetClientRect(hWnd, &rc);
      HBRUSH hbr = CreateSolidBrush(RGB(250, 240, 200));
      FillRect(hdc, &rc, hbr);
      DeleteObject(hbr);
      for (int i = 0; i < 6; ++i) {
        HBRUSH hbrBar = CreateSolidBrush(RGB(40 * i, 255 - 40 * i, 128));
        RECT rcBar{5 + 18 * i, 50, 5 + 18 * i + 12, 75};
        FillRect(hdc, &rcBar, hbrBar);
        DeleteObject(hbrBar);
      }
      HGDIOBJ hOld = SelectObject(hdc, hFont);
      SetTextColor(hdc, RGB(180, 0, 0));
      TextOutA(hdc, 4, 4, kTitleGbk.c_str(), 12);
      TextOutA(hdc, 4, 26, "Expose 12:34", 12);
      SelectObject(hdc, hOld);
    };
    HWND h = Create(UniqueTitle("pixels"), WS_POPUP | WS_VISIBLE, WS_EX_APPWINDOW, RECT{100, 120, 230, 200});
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(WaitViewable(h));
    ASSERT_TRUE(RunUntil([&] { return Count(h, WM_PAINT) > 0; }));
    Settle();
    const Window w = m_pDriver->XWindowOf(h);
    const Surface* pSurface = core::GetWindowSurface(h);
    ASSERT_NE(pSurface, nullptr);
    auto ScreenMatches = [&] {
      XSync(m_pObserver, False);
      XImage* pImage = XGetImage(m_pObserver, w, 0, 0, 130, 80, AllPlanes, ZPixmap);
      if (pImage == nullptr) return false;
      int nWrong = 0;
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 130; ++x)
          if ((XGetPixel(pImage, x, y) & 0xFFFFFF) != (pSurface->At(x, y) & 0xFFFFFF)) ++nWrong;
      XDestroyImage(pImage);
      return nWrong == 0;
    };
    EXPECT_TRUE(RunUntil(ScreenMatches));

    // Another program's window covers part of it and goes away.
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.background_pixel = 0xFF00FF;
    const Window cover = XCreateWindow(m_pObserver, DefaultRootWindow(m_pObserver), 150, 140, 60, 40, 0,
                                       CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &attrs);
    XMapRaised(m_pObserver, cover);
    XSync(m_pObserver, False);
    Settle();
    XDestroyWindow(m_pObserver, cover);
    XSync(m_pObserver, False);
    EXPECT_TRUE(RunUntil(ScreenMatches));
    DestroyWindow(h);
    DeleteObject(hFont);
  }
  m_pDriver->GetPresenter().SetShmThreshold(16384);
}

TEST_F(X11DriverTest, PointerAndKeysBecomeMessages) {
  HWND h = Create(UniqueTitle("input"), WS_POPUP | WS_VISIBLE, WS_EX_APPWINDOW, RECT{200, 100, 300, 160});
  ASSERT_TRUE(WaitViewable(h));
  const Window w = m_pDriver->XWindowOf(h);
  SendToWindow(w, ButtonEvent(w, ButtonPress, Button1, 15, 20), ButtonPressMask);
  SendToWindow(w, ButtonEvent(w, ButtonRelease, Button1, 15, 20), ButtonReleaseMask);
  ASSERT_TRUE(RunUntil([&] { return Count(h, WM_LBUTTONUP) > 0; }));
  const x11test::Received* pDown = Last(h, WM_LBUTTONDOWN);
  ASSERT_NE(pDown, nullptr);
  EXPECT_EQ(pDown->m_lParam, MAKELPARAM(15, 20));
  POINT pt;
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, 215);
  EXPECT_EQ(pt.y, 120);

  SendToWindow(w, MotionEvent(w, 40, 30, 0), PointerMotionMask);
  ASSERT_TRUE(RunUntil([&] { return Count(h, WM_MOUSEMOVE) > 0; }));
  EXPECT_EQ(Last(h, WM_MOUSEMOVE)->m_lParam, MAKELPARAM(40, 30));

  SetFocus(h);
  for (KeySym sym : {XK_a, XK_Return, XK_Left}) {
    SendToWindow(w, KeyEvent(w, KeyPress, sym), KeyPressMask);
    SendToWindow(w, KeyEvent(w, KeyRelease, sym), KeyReleaseMask);
  }
  ASSERT_TRUE(RunUntil([&] { return Count(h, WM_KEYUP) >= 3; }));
  std::vector<WPARAM> aDown;
  std::vector<WPARAM> aChars;
  for (const x11test::Received& r : Log()) {
    if (r.m_hWnd == h && r.m_uMsg == WM_KEYDOWN) aDown.push_back(r.m_wParam);
    if (r.m_hWnd == h && r.m_uMsg == WM_CHAR) aChars.push_back(r.m_wParam);
  }
  EXPECT_EQ(aDown, (std::vector<WPARAM>{'A', VK_RETURN, VK_LEFT}));
  EXPECT_EQ(aChars, (std::vector<WPARAM>{'a', '\r'}));
}

TEST_F(X11DriverTest, CloseRequestArrivesAsScClose) {
  HWND h = Create(UniqueTitle("close"), WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, RECT{10, 10, 90, 70});
  ASSERT_TRUE(WaitViewable(h));
  const Window w = m_pDriver->XWindowOf(h);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = ObserverAtom("WM_PROTOCOLS");
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(ObserverAtom("WM_DELETE_WINDOW"));
  SendToWindow(w, ev, NoEventMask);
  ASSERT_TRUE(RunUntil([&] { return !IsWindow(h); }));
  bool bScClose = false;
  for (const x11test::Received& r : Log())
    if (r.m_hWnd == h && r.m_uMsg == WM_SYSCOMMAND && (r.m_wParam & 0xFFF0) == SC_CLOSE) bScClose = true;
  EXPECT_TRUE(bScClose);
}

// A window manager (here: the test, setting WM_STATE as one does) restores
// a minimized window when its taskbar button is clicked, and minimizes it.
TEST_F(X11DriverTest, WindowManagerStateMinimizesAndRestores) {
  // Without a window manager nothing would minimize: the observer plays one.
  const Window wm = m_pDriver->HasWindowManager() ? None : PlayWindowManager();
  HWND h = Create(UniqueTitle("iconic"), WS_POPUP | WS_VISIBLE, WS_EX_APPWINDOW, RECT{10, 10, 90, 70});
  ASSERT_TRUE(WaitViewable(h));
  const Window w = m_pDriver->XWindowOf(h);
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  auto SetWmState = [&](long nState) {
    long aState[2] = {nState, 0};
    XChangeProperty(m_pObserver, w, ObserverAtom("WM_STATE"), ObserverAtom("WM_STATE"), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(aState), 2);
    XSync(m_pObserver, False);
  };
  SetWmState(NormalState);
  ASSERT_TRUE(RunUntil([&] { return !IsIconic(h); }));
  EXPECT_NE(Last(h, WM_SIZE), nullptr);
  EXPECT_EQ(Last(h, WM_SIZE)->m_wParam, static_cast<WPARAM>(SIZE_RESTORED));
  SetWmState(IconicState);
  EXPECT_TRUE(RunUntil([&] { return IsIconic(h) != FALSE; }));
  if (wm != None) XDestroyWindow(m_pObserver, wm);
  XSync(m_pObserver, False);
}

TEST_F(X11DriverTest, PopupGrabsThePointerAndAClickOutsideCancelsIt) {
  HWND hMain = Create(UniqueTitle("owner"), WS_POPUP | WS_VISIBLE, WS_EX_APPWINDOW, RECT{10, 10, 200, 200});
  ASSERT_TRUE(WaitViewable(hMain));
  HWND hPopup = Create(UniqueTitle("menu"), WS_POPUP | WS_BORDER | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                       RECT{50, 50, 120, 110}, hMain);
  ASSERT_TRUE(WaitViewable(hPopup));
  const Window w = m_pDriver->XWindowOf(hPopup);
  EXPECT_TRUE(Attributes(w).override_redirect);
  auto ObserverCanGrab = [&] {
    const int n = XGrabPointer(m_pObserver, DefaultRootWindow(m_pObserver), False, ButtonPressMask, GrabModeAsync,
                               GrabModeAsync, None, None, CurrentTime);
    XUngrabPointer(m_pObserver, CurrentTime);
    XSync(m_pObserver, False);
    return n == GrabSuccess;
  };
  EXPECT_TRUE(RunUntil([&] { return !ObserverCanGrab(); }));
  // Outside every window of the program (the grab reports it to the popup).
  SendToWindow(w, ButtonEvent(w, ButtonPress, Button1, 600, 500), ButtonPressMask);
  EXPECT_TRUE(RunUntil([&] { return Count(hPopup, WM_CANCELMODE) > 0; }));
  ShowWindow(hPopup, SW_HIDE);
  EXPECT_TRUE(RunUntil(ObserverCanGrab));

  // The capture grabs it as well, for as long as it is held.
  SetCapture(hMain);
  EXPECT_TRUE(RunUntil([&] { return !ObserverCanGrab(); }));
  ReleaseCapture();
  EXPECT_TRUE(RunUntil(ObserverCanGrab));
}

// Without a window manager the platform moves the window itself while the
// button is held after a WM_NCLBUTTONDOWN with HTCAPTION.
TEST_F(X11DriverTest, CaptionDragMovesTheWindowWithoutAWindowManager) {
  if (m_pDriver->HasWindowManager()) GTEST_SKIP() << "a window manager runs the move here";
  HWND h = Create(UniqueTitle("drag"), WS_POPUP | WS_VISIBLE, WS_EX_APPWINDOW, RECT{100, 100, 300, 200});
  ASSERT_TRUE(WaitViewable(h));
  x11test::Answerer() = [](HWND hWnd, UINT uMsg, WPARAM, LPARAM lParam, LRESULT*) {
    if (uMsg == WM_LBUTTONDOWN) {
      POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(hWnd, &pt);
      PostMessageA(hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
    }
    return false;
  };
  const Window w = m_pDriver->XWindowOf(h);
  // Pressed, moved 30 right and 20 down, released there: all queued before
  // the move loop starts, as a quick drag would be.
  SendToWindow(w, ButtonEvent(w, ButtonPress, Button1, 10, 10), ButtonPressMask);
  SendToWindow(w, MotionEvent(w, 40, 30, Button1Mask), PointerMotionMask);
  SendToWindow(w, ButtonEvent(w, ButtonRelease, Button1, 40, 30), ButtonReleaseMask);
  ASSERT_TRUE(RunUntil([&] { return Count(h, WM_EXITSIZEMOVE) > 0; }));
  RECT rc;
  GetWindowRect(h, &rc);
  EXPECT_EQ(rc.left, 130);
  EXPECT_EQ(rc.top, 120);
  EXPECT_TRUE(RunUntil([&] {
    int x = 0;
    int y = 0;
    Window child;
    XTranslateCoordinates(m_pObserver, w, DefaultRootWindow(m_pObserver), 0, 0, &x, &y, &child);
    return x == 130 && y == 120;
  }));
}

// Waits until thread nTid sleeps in the kernel (its wait for events), or a
// ceiling passes; the post that follows then has to wake it.
void WaitUntilAsleep(pid_t nTid) {
  const std::string strPath = "/proc/self/task/" + std::to_string(nTid) + "/stat";
  for (int i = 0; i < 200000; ++i) {
    std::ifstream in(strPath);
    std::string strStat;
    std::getline(in, strStat);
    const size_t n = strStat.rfind(')');
    if (n == std::string::npos || n + 2 >= strStat.size() || strStat[n + 2] == 'S') return;
    std::this_thread::yield();
  }
}

TEST_F(X11DriverTest, PostsFromOtherThreadsAndTimersEndTheWait) {
  HWND h = Create(UniqueTitle("wake"), WS_POPUP, 0, RECT{0, 0, 10, 10});
  ASSERT_NE(h, nullptr);
  Settle();
  const pid_t nUiThread = static_cast<pid_t>(syscall(SYS_gettid));
  std::thread poster([h, nUiThread] {
    WaitUntilAsleep(nUiThread);
    PostMessageA(h, WM_USER + 7, 1, 2);
  });
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  poster.join();
  EXPECT_EQ(msg.message, WM_USER + 7);

  // The timer never fires early; the ceiling (a generous multiple of its
  // period) only keeps a lost timer from passing unnoticed.
  SetTimer(h, 5, 30, nullptr);
  const auto t1 = std::chrono::steady_clock::now();
  do {
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  } while (msg.message != WM_TIMER);
  const auto nTimerMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t1).count();
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_GE(nTimerMs, 25);
  EXPECT_LT(nTimerMs, 10000);
  KillTimer(h, 5);
}

}  // namespace
