// End-to-end test program: one window on the real display, driven from
// outside by xdotool.
//
//   x11_e2e_window window TITLE LOG   shows the window (centred), logs its
//                                     input to LOG; 'q' typed ends it
//   x11_e2e_window picture OUT.ppm    paints the same window on the headless
//                                     driver and writes its pixels
//   x11_e2e_window compare SHOT.xwd OUT.ppm [SCALE]
//                                     exit 0 when the screenshot (xwd -id)
//                                     equals the picture (each pixel a
//                                     SCALE x SCALE block) pixel for pixel
//   x11_e2e_window png SHOT.xwd OUT.png  converts a screenshot for viewing
//   x11_e2e_window fake-wm LOG        claims on the root window that a window
//                                     manager with _NET_WM_MOVERESIZE runs,
//                                     logs "moveresize X Y DIRECTION" for the
//                                     first such request (or "no-request"
//                                     after 10 s) and takes the claim back
//   x11_e2e_window bind-keysym HEX     binds the keysym to a spare keycode for
//                                     good, so that xdotool types it without
//                                     the brief remapping whose undoing can
//                                     overtake the key event
//
// The log has one line per event: "painted", "down X Y" (left press, client
// coordinates; a press in the top 20 rows drags the window as a caption
// would), "char N" (each WM_CHAR byte), "command N" (a popup item
// chosen), "popup-cancel", "popup-open" (the right button opens a popup of
// the program's own), "menu-item X Y" (the screen centre of the second item
// of the platform's popup menu, which the middle button opens),
// "menu-closed" (that menu is gone), "moved" (a drag ended).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

#include "platform/controls/menu.h"
#include "platform/core/driver.h"
#include "platform/core/user.h"
#include "platform/drivers/headless/headless_driver.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/png_writer.h"
#include "platform/gdi/surface.h"

namespace {

constexpr int kWidth = 180;
constexpr int kHeight = 110;
constexpr int kPopupItem = 20;

FILE* g_pLog = nullptr;
HWND g_hMain = nullptr;
HWND g_hPopup = nullptr;
HMENU g_hMenu = nullptr;
constexpr UINT_PTR kMenuTimer = 7;

void LogLine(const std::string& str) {
  if (g_pLog == nullptr) return;
  std::fprintf(g_pLog, "%s\n", str.c_str());
  std::fflush(g_pLog);
}

// The picture both drivers show: fills, lines and text in the two sizes of
// "宋体".
void PaintPicture(HDC hdc) {
  RECT rc{0, 0, kWidth, kHeight};
  HBRUSH hbr = CreateSolidBrush(RGB(250, 240, 200));
  FillRect(hdc, &rc, hbr);
  DeleteObject(hbr);
  for (int i = 0; i < 8; ++i) {
    HBRUSH hbrBar = CreateSolidBrush(RGB(30 * i, 240 - 30 * i, 90 + 20 * i));
    RECT rcBar{8 + 20 * i, 78, 8 + 20 * i + 14, 102};
    FillRect(hdc, &rcBar, hbrBar);
    DeleteObject(hbrBar);
  }
  HPEN hPen = CreatePen(PS_SOLID, 1, RGB(0, 0, 160));
  HGDIOBJ hOldPen = SelectObject(hdc, hPen);
  MoveToEx(hdc, 4, 70, nullptr);
  LineTo(hdc, 176, 70);
  SelectObject(hdc, hOldPen);
  DeleteObject(hPen);
  HFONT hBig = CreateFontA(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "\xCB\xCE\xCC\xE5");    // "宋体"
  HFONT hSmall = CreateFontA(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "\xCB\xCE\xCC\xE5");  // "宋体"
  HGDIOBJ hOld = SelectObject(hdc, hBig);
  SetTextColor(hdc, RGB(160, 0, 0));
  TextOutA(hdc, 6, 6, "\xD0\xC2\xBE\xC9\xBD\xDA\xC6\xF8\xC8\xD5\xC0\xFA", 12);  // "新旧节气日历"
  SelectObject(hdc, hSmall);
  SetTextColor(hdc, RGB(0, 0, 0));
  SetBkColor(hdc, RGB(200, 220, 255));
  TextOutA(hdc, 6, 30, "x11 e2e 12:34:56", 16);
  SetBkMode(hdc, TRANSPARENT);
  TextOutA(hdc, 6, 48, "\xC7\xE5\xC3\xF7 abc", 8);  // "清明 abc"
  SelectObject(hdc, hOld);
  DeleteObject(hBig);
  DeleteObject(hSmall);
}

LRESULT PopupProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hWnd, &ps);
      for (int i = 0; i < 3; ++i) {
        RECT rc{0, i * kPopupItem, 80, (i + 1) * kPopupItem};
        HBRUSH hbr = CreateSolidBrush(i % 2 == 0 ? RGB(255, 255, 255) : RGB(230, 230, 230));
        FillRect(hdc, &rc, hbr);
        DeleteObject(hbr);
        const std::string strItem = "item " + std::to_string(i + 1);
        TextOutA(hdc, 4, i * kPopupItem + 4, strItem.c_str(), static_cast<int>(strItem.size()));
      }
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // With the capture every press comes here, inside or not.
      const int x = static_cast<short>(LOWORD(lParam));
      const int y = static_cast<short>(HIWORD(lParam));
      RECT rc;
      GetClientRect(hWnd, &rc);
      if (x >= 0 && y >= 0 && x < rc.right && y < rc.bottom) {
        LogLine("command " + std::to_string(100 + y / kPopupItem));
      } else {
        LogLine("popup-cancel");
      }
      DestroyWindow(hWnd);
      return 0;
    }
    case WM_CANCELMODE:
      LogLine("popup-cancel");
      DestroyWindow(hWnd);
      return 0;
    case WM_DESTROY:
      g_hPopup = nullptr;
      ReleaseCapture();
      return 0;
    default:
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
}

LRESULT MainProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hWnd, &ps);
      PaintPicture(hdc);
      EndPaint(hWnd, &ps);
      LogLine("painted");
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const int x = static_cast<short>(LOWORD(lParam));
      const int y = static_cast<short>(HIWORD(lParam));
      LogLine("down " + std::to_string(x) + " " + std::to_string(y));
      // A drag strip, as Lunadesk's.
      if (y < 20) {
        POINT pt{x, y};
        ClientToScreen(hWnd, &pt);
        PostMessageA(hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
      }
      return 0;
    }
    case WM_EXITSIZEMOVE:
      LogLine("moved");
      return 0;
    case WM_RBUTTONDOWN: {
      if (g_hPopup != nullptr) return 0;
      POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(hWnd, &pt);
      g_hPopup = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "E2EPopup", "", WS_POPUP | WS_VISIBLE, pt.x,
                                 pt.y, 80, 3 * kPopupItem, hWnd, nullptr, nullptr, nullptr);
      if (g_hPopup != nullptr) {
        SetCapture(g_hPopup);
        LogLine("popup-open");
      }
      return 0;
    }
    case WM_MBUTTONDOWN: {
      POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(hWnd, &pt);
      g_hMenu = CreatePopupMenu();
      AppendMenuA(g_hMenu, MF_STRING, 201, "one");
      AppendMenuA(g_hMenu, MF_STRING, 202, "two");
      AppendMenuA(g_hMenu, MF_STRING, 203, "three");
      // The menu runs its own loop; the timer tells where its item is.
      SetTimer(hWnd, kMenuTimer, 50, nullptr);
      TrackPopupMenu(g_hMenu, TPM_LEFTALIGN | TPM_TOPALIGN, pt.x, pt.y, 0, hWnd, nullptr);
      KillTimer(hWnd, kMenuTimer);
      DestroyMenu(g_hMenu);
      g_hMenu = nullptr;
      LogLine("menu-closed");
      return 0;
    }
    case WM_TIMER:
      if (wParam == kMenuTimer) {
        RECT rc;
        if (g_hMenu != nullptr && GetMenuItemRect(hWnd, g_hMenu, 1, &rc)) {
          KillTimer(hWnd, kMenuTimer);
          LogLine("menu-item " + std::to_string((rc.left + rc.right) / 2) + " " +
                  std::to_string((rc.top + rc.bottom) / 2));
        }
      }
      return 0;
    case WM_COMMAND:
      LogLine("command " + std::to_string(LOWORD(wParam)));
      return 0;
    case WM_CHAR:
      LogLine("char " + std::to_string(wParam & 0xFF));
      if (wParam == 'q') DestroyWindow(hWnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
}

void RegisterClasses() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = "E2EMain";
  RegisterClassA(&wc);
  wc.lpfnWndProc = PopupProc;
  wc.lpszClassName = "E2EPopup";
  RegisterClassA(&wc);
}

// Centred on the screen by the program itself, as dialogs are: without a
// window manager nothing else places it.
HWND CreateMain(const char* pszTitle) {
  HWND hWnd = CreateWindowExA(WS_EX_APPWINDOW, "E2EMain", pszTitle, WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                              nullptr, nullptr, nullptr);
  if (hWnd == nullptr) return nullptr;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  SetWindowPos(hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hWnd, SW_SHOW);
  return hWnd;
}

int RunWindow(const char* pszTitle, const char* pszLog) {
  g_pLog = std::fopen(pszLog, "w");
  if (g_pLog == nullptr) return 2;
  RegisterClasses();
  g_hMain = CreateMain(pszTitle);
  if (g_hMain == nullptr) return 2;
  // A safety net: the test script ends it with 'q'.
  SetTimer(g_hMain, 1, 30000, [](HWND hWnd, UINT, UINT_PTR, DWORD) { DestroyWindow(hWnd); });
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  std::fclose(g_pLog);
  return 0;
}

// ---- Pictures ----------------------------------------------------------------

bool WritePpm(const Surface& s, const char* pszPath) {
  std::ofstream out(pszPath, std::ios::binary);
  out << "P6\n" << s.m_nWidth << " " << s.m_nHeight << "\n255\n";
  for (int y = 0; y < s.m_nHeight; ++y) {
    for (int x = 0; x < s.m_nWidth; ++x) {
      const std::uint32_t px = s.At(x, y);
      const char rgb[3] = {static_cast<char>((px >> 16) & 0xFF), static_cast<char>((px >> 8) & 0xFF),
                           static_cast<char>(px & 0xFF)};
      out.write(rgb, 3);
    }
  }
  return static_cast<bool>(out);
}

bool ReadFile(const char* pszPath, std::vector<unsigned char>* pBytes) {
  std::ifstream in(pszPath, std::ios::binary);
  if (!in) return false;
  pBytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool ReadPpm(const char* pszPath, Surface* pOut) {
  std::vector<unsigned char> a;
  if (!ReadFile(pszPath, &a)) return false;
  int nWidth = 0;
  int nHeight = 0;
  int nMax = 0;
  int nUsed = 0;
  if (std::sscanf(reinterpret_cast<const char*>(a.data()), "P6 %d %d %d%n", &nWidth, &nHeight, &nMax, &nUsed) != 3)
    return false;
  const size_t nStart = static_cast<size_t>(nUsed) + 1;
  if (nWidth <= 0 || nHeight <= 0 || a.size() < nStart + static_cast<size_t>(nWidth) * nHeight * 3) return false;
  pOut->Resize(nWidth, nHeight);
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) {
      const unsigned char* p = &a[nStart + (static_cast<size_t>(y) * nWidth + x) * 3];
      pOut->Set(x, y, static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
    }
  return true;
}

// An XWD file (xwd -id): a big-endian header, a colour table, then the
// pixels of a 32-bit TrueColor image.
bool ReadXwd(const char* pszPath, Surface* pOut) {
  std::vector<unsigned char> a;
  if (!ReadFile(pszPath, &a) || a.size() < 100) return false;
  auto Field = [&](int n) {
    const unsigned char* p = &a[static_cast<size_t>(n) * 4];
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
  };
  const std::uint32_t nHeader = Field(0);
  const int nWidth = static_cast<int>(Field(4));
  const int nHeight = static_cast<int>(Field(5));
  const std::uint32_t nByteOrder = Field(7);
  const std::uint32_t nBits = Field(11);
  const std::uint32_t nLine = Field(12);
  const std::uint32_t aMasks[3] = {Field(14), Field(15), Field(16)};
  const std::uint32_t nColors = Field(19);
  if (nBits != 32 || nWidth <= 0 || nHeight <= 0) return false;
  const size_t nStart = nHeader + static_cast<size_t>(nColors) * 12;
  if (a.size() < nStart + static_cast<size_t>(nLine) * nHeight) return false;
  pOut->Resize(nWidth, nHeight);
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) {
      const unsigned char* p = &a[nStart + static_cast<size_t>(y) * nLine + static_cast<size_t>(x) * 4];
      const std::uint32_t v = nByteOrder == 0 ? (static_cast<std::uint32_t>(p[3]) << 24 |
                                                  static_cast<std::uint32_t>(p[2]) << 16 |
                                                  static_cast<std::uint32_t>(p[1]) << 8 | p[0])
                                              : (static_cast<std::uint32_t>(p[0]) << 24 |
                                                  static_cast<std::uint32_t>(p[1]) << 16 |
                                                  static_cast<std::uint32_t>(p[2]) << 8 | p[3]);
      std::uint32_t px = 0;
      for (int c = 0; c < 3; ++c) {
        std::uint32_t m = aMasks[c];
        std::uint32_t n = v & m;
        while (m != 0 && (m & 1) == 0) {
          m >>= 1;
          n >>= 1;
        }
        px = px << 8 | (n & 0xFF);
      }
      pOut->Set(x, y, px);
    }
  return true;
}

int RunPicture(const char* pszOut) {
  core::SetDriver(std::make_unique<HeadlessDriver>());
  RegisterClasses();
  g_hMain = CreateMain("picture");
  if (g_hMain == nullptr) return 2;
  UpdateWindow(g_hMain);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  const Surface* pSurface = core::GetWindowSurface(g_hMain);
  if (pSurface == nullptr || !WritePpm(*pSurface, pszOut)) return 2;
  return 0;
}

int RunCompare(const char* pszXwd, const char* pszPpm, int nScale) {
  if (nScale < 1) return 2;
  Surface shot;
  Surface picture;
  if (!ReadXwd(pszXwd, &shot) || !ReadPpm(pszPpm, &picture)) {
    std::fprintf(stderr, "compare: cannot read the pictures\n");
    return 2;
  }
  if (shot.m_nWidth != picture.m_nWidth * nScale || shot.m_nHeight != picture.m_nHeight * nScale) {
    std::fprintf(stderr, "compare: sizes differ: %dx%d and %dx%d at scale %d\n", shot.m_nWidth, shot.m_nHeight,
                 picture.m_nWidth, picture.m_nHeight, nScale);
    return 1;
  }
  int nWrong = 0;
  int nFirstX = -1;
  int nFirstY = -1;
  for (int y = 0; y < shot.m_nHeight; ++y)
    for (int x = 0; x < shot.m_nWidth; ++x)
      if ((shot.At(x, y) & 0xFFFFFF) != (picture.At(x / nScale, y / nScale) & 0xFFFFFF)) {
        if (nWrong++ == 0) {
          nFirstX = x;
          nFirstY = y;
        }
      }
  if (nWrong != 0) {
    std::fprintf(stderr, "compare: %d pixels differ, the first at (%d, %d): %06X on screen, %06X wanted\n", nWrong,
                 nFirstX, nFirstY, shot.At(nFirstX, nFirstY) & 0xFFFFFF,
                 picture.At(nFirstX / nScale, nFirstY / nScale) & 0xFFFFFF);
    return 1;
  }
  return 0;
}

int RunPng(const char* pszXwd, const char* pszPng) {
  Surface shot;
  if (!ReadXwd(pszXwd, &shot)) return 2;
  return WritePng(shot, pszPng) ? 0 : 2;
}

// ---- A stand-in window manager ----------------------------------------------------

int RunFakeWindowManager(const char* pszLog) {
  Display* pDisplay = XOpenDisplay(nullptr);
  FILE* pLog = std::fopen(pszLog, "w");
  if (pDisplay == nullptr || pLog == nullptr) return 2;
  const Window root = DefaultRootWindow(pDisplay);
  const Atom check = XInternAtom(pDisplay, "_NET_SUPPORTING_WM_CHECK", False);
  const Atom supported = XInternAtom(pDisplay, "_NET_SUPPORTED", False);
  const Atom moveResize = XInternAtom(pDisplay, "_NET_WM_MOVERESIZE", False);
  // The check window names itself, as a running window manager's does.
  const Window checkWindow = XCreateSimpleWindow(pDisplay, root, -1, -1, 1, 1, 0, 0, 0);
  const long nCheck = static_cast<long>(checkWindow);
  XChangeProperty(pDisplay, root, check, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&nCheck), 1);
  XChangeProperty(pDisplay, checkWindow, check, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&nCheck), 1);
  const long nSupported = static_cast<long>(moveResize);
  XChangeProperty(pDisplay, root, supported, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&nSupported), 1);
  // Requests to the window manager go to the root with these masks.
  XSelectInput(pDisplay, root, SubstructureNotifyMask);
  XSync(pDisplay, False);
  std::fprintf(pLog, "ready\n");
  std::fflush(pLog);
  std::string strResult = "no-request";
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (strResult == "no-request" && std::chrono::steady_clock::now() < tEnd) {
    if (XPending(pDisplay) == 0) {
      pollfd fd{ConnectionNumber(pDisplay), POLLIN, 0};
      poll(&fd, 1, 50);
      continue;
    }
    XEvent ev;
    XNextEvent(pDisplay, &ev);
    if (ev.type == ClientMessage && ev.xclient.message_type == moveResize)
      strResult = "moveresize " + std::to_string(ev.xclient.data.l[0]) + " " + std::to_string(ev.xclient.data.l[1]) +
                  " " + std::to_string(ev.xclient.data.l[2]);
  }
  XDeleteProperty(pDisplay, root, check);
  XDeleteProperty(pDisplay, root, supported);
  XDestroyWindow(pDisplay, checkWindow);
  XCloseDisplay(pDisplay);
  std::fprintf(pLog, "%s\n", strResult.c_str());
  std::fclose(pLog);
  return 0;
}

int RunBindKeysym(const char* pszHex) {
  Display* pDisplay = XOpenDisplay(nullptr);
  if (pDisplay == nullptr) return 2;
  const KeySym sym = std::strtoul(pszHex, nullptr, 16);
  int nMin = 0;
  int nMax = 0;
  XDisplayKeycodes(pDisplay, &nMin, &nMax);
  int nPer = 0;
  KeySym* pMap = XGetKeyboardMapping(pDisplay, static_cast<KeyCode>(nMin), nMax - nMin + 1, &nPer);
  int nSpare = 0;
  for (int k = nMax; k >= nMin && nSpare == 0; --k) {
    bool bEmpty = true;
    for (int i = 0; i < nPer; ++i)
      if (pMap[(k - nMin) * nPer + i] != NoSymbol) bEmpty = false;
    if (bEmpty) nSpare = k;
  }
  XFree(pMap);
  if (nSpare == 0) return 1;
  KeySym aSyms[1] = {sym};
  XChangeKeyboardMapping(pDisplay, nSpare, 1, aSyms, 1);
  XSync(pDisplay, False);
  XCloseDisplay(pDisplay);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string strMode = argc > 1 ? argv[1] : "";
  if (strMode == "window" && argc == 4) return RunWindow(argv[2], argv[3]);
  if (strMode == "picture" && argc == 3) return RunPicture(argv[2]);
  if (strMode == "compare" && (argc == 4 || argc == 5))
    return RunCompare(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 1);
  if (strMode == "png" && argc == 4) return RunPng(argv[2], argv[3]);
  if (strMode == "fake-wm" && argc == 3) return RunFakeWindowManager(argv[2]);
  if (strMode == "bind-keysym" && argc == 3) return RunBindKeysym(argv[2]);
  std::fprintf(stderr,
               "usage: %s window TITLE LOG | picture OUT.ppm | compare SHOT.xwd OUT.ppm [SCALE] | png SHOT.xwd OUT.png | "
               "fake-wm LOG | bind-keysym HEX\n",
               argv[0]);
  return 2;
}
