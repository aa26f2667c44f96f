/*
 * Creates the host's two windows and turns the progress messages sent to them into state, a
 * painted bar and callbacks. Create stores the object in each window's user data, where both
 * window procedures find it again; they hand the registered message to Receive, which records the
 * note and updates the percent and flags before it calls onNote. State changes only invalidate the
 * export window, and Paint draws from the members later. The procedures run on the thread that
 * created the windows, so that thread has to dispatch messages.
 */
#include "host/host_windows.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/user.h"
#include "platform/gdi/gdi.h"

namespace host {

namespace {

constexpr char kMainClass[] = "PhotoloomHostMain";
constexpr char kExportClass[] = "PhotoloomHostExport";
// "正在导出视频" in GBK.
constexpr char kExporting[] = "\xD5\xFD\xD4\xDA\xB5\xBC\xB3\xF6\xCA\xD3\xC6\xB5";

// Null until Create has stored the object and again once Destroy has cleared it, so both
// procedures test the result and fall back to DefWindowProcA.
HostWindows* FromWindow(HWND hWnd) { return reinterpret_cast<HostWindows*>(GetWindowLongPtrA(hWnd, GWL_USERDATA)); }

}  // namespace

ProgressLayout GetProgressLayout() {
  ProgressLayout l;
  l.client = {360, 96};
  l.rcHeading = {12, 10, 348, 26};
  l.rcBar = {12, 34, 348, 58};
  l.rcStatus = {12, 68, 348, 84};
  return l;
}

// The fill keeps 2 pixels clear of the bar's edge: the bar spans 12 to 348, the inside 14 to 346,
// which is 332 pixels. At 50 the right edge is 14 + 166 = 180; at 99 it is 14 + 328 = 342, 4
// pixels short of the end; at 0 the rectangle is empty.
RECT ProgressLayout::FillRect(int nPercent) const {
  const int p = std::clamp(nPercent, 0, 100);
  RECT rc{rcBar.left + 2, rcBar.top + 2, rcBar.right - 2, rcBar.bottom - 2};
  rc.right = rc.left + (rc.right - rc.left) * p / 100;
  return rc;
}

HostWindows::~HostWindows() { Destroy(); }

bool HostWindows::Create(bool bShowExport) {
  // A second registration fails harmlessly: the procedures are the same.
  WNDCLASSA wc{};
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpfnWndProc = &MainProc;
  wc.lpszClassName = kMainClass;
  RegisterClassA(&wc);
  wc.lpfnWndProc = &ExportProc;
  wc.lpszClassName = kExportClass;
  RegisterClassA(&wc);
  m_uProgressMessage = RegisterWindowMessageA(kProgressMessage);
  // The main window only listens: zero-sized, hidden, no taskbar button.
  m_hMain = CreateWindowExA(WS_EX_TOOLWINDOW, kMainClass, kMainWindowTitle, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            nullptr, nullptr);
  if (m_hMain == nullptr) return false;
  // Set only after creation: messages sent while CreateWindowExA runs find no object and get the
  // default handling.
  SetWindowLongPtrA(m_hMain, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));

  const ProgressLayout l = GetProgressLayout();
  RECT rc{0, 0, l.client.cx, l.client.cy};
  const DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // Grows the client rectangle to the outer one; left and top can go negative, so the size is
  // taken as differences.
  AdjustWindowRectEx(&rc, dwStyle, FALSE, WS_EX_APPWINDOW);
  m_hExport = CreateWindowExA(WS_EX_APPWINDOW, kExportClass, kExportWindowTitle, dwStyle, 80, 80,
                              rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, nullptr, nullptr);
  if (m_hExport == nullptr) {
    Destroy();
    return false;
  }
  SetWindowLongPtrA(m_hExport, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_hFont = CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "\xCB\xCE\xCC\xE5");
  // Shown last, as UpdateWindow sends WM_PAINT at once and Paint needs the object pointer and the
  // font.
  if (bShowExport) {
    ShowWindow(m_hExport, SW_SHOW);
    UpdateWindow(m_hExport);
  }
  return true;
}

void HostWindows::Destroy() {
  if (m_hExport != nullptr) {
    // Cleared before DestroyWindow, so that the messages it sends no longer reach this object,
    // which may be in its destructor.
    SetWindowLongPtrA(m_hExport, GWL_USERDATA, 0);
    DestroyWindow(m_hExport);
    m_hExport = nullptr;
  }
  if (m_hMain != nullptr) {
    SetWindowLongPtrA(m_hMain, GWL_USERDATA, 0);
    DestroyWindow(m_hMain);
    m_hMain = nullptr;
  }
  if (m_hFont != nullptr) {
    DeleteObject(m_hFont);
    m_hFont = nullptr;
  }
}

void HostWindows::SetStatusText(const std::string& strGbk) {
  // An unchanged text causes no repaint; a new one invalidates the status row alone.
  if (strGbk == m_strStatus) return;
  m_strStatus = strGbk;
  const RECT rcStatus = GetProgressLayout().rcStatus;
  if (m_hExport != nullptr) InvalidateRect(m_hExport, &rcStatus, TRUE);
}

void HostWindows::SetHeadingText(const std::string& strGbk) {
  m_strHeading = strGbk;
  if (m_hExport != nullptr) InvalidateRect(m_hExport, nullptr, TRUE);
}

void HostWindows::ShowVerdict(bool bSucceeded) {
  m_bSucceeded = bSucceeded;
  if (m_hExport != nullptr) InvalidateRect(m_hExport, nullptr, FALSE);
}

// Without a good verdict a percent of 100 gives 99; with one, even a last note of 40 gives 100.
int HostWindows::ShownPercent() const { return m_bSucceeded ? 100 : std::min(m_nPercent, 99); }

void HostWindows::Receive(bool bExport, WPARAM wParam, LPARAM lParam) {
  const HostNote note{bExport, wParam, lParam};
  m_notes.push_back(note);
  if (bExport) {
    const int nPercent = static_cast<int>(wParam);
    // A repeated percent is kept as a note but causes no repaint; a changed one may also be lower
    // than the last.
    if (nPercent != m_nPercent) {
      m_nPercent = std::clamp(nPercent, 0, 100);
      if (m_hExport != nullptr) InvalidateRect(m_hExport, nullptr, FALSE);
    }
  } else if (wParam == 838 && lParam == 838) {
    m_bFinished = true;
    m_nPercent = 100;
    if (m_hExport != nullptr) InvalidateRect(m_hExport, nullptr, FALSE);
  } else if (wParam == 100 && lParam == 0) {
    m_bStopped = true;
  }
  if (onNote) onNote(note);
}

// Draws the whole client area each time, background included; BeginPaint has clipped the DC to the
// invalid part, so a new status text changes its row alone.
void HostWindows::Paint(HDC hdc) {
  const ProgressLayout l = GetProgressLayout();
  HGDIOBJ hOldFont = SelectObject(hdc, m_hFont);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(0, 0, 0));

  RECT rcClient{0, 0, l.client.cx, l.client.cy};
  // A system brush, which must not be deleted, unlike the three created below.
  HBRUSH hFace = GetSysColorBrush(COLOR_BTNFACE);
  ::FillRect(hdc, &rcClient, hFace);

  std::string strHeading = m_strHeading;
  if (strHeading.empty()) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s  %d%%", kExporting, ShownPercent());
    strHeading = buffer;
  }
  RECT rc = l.rcHeading;
  DrawTextA(hdc, strHeading.c_str(), -1, &rc, DT_LEFT | DT_SINGLELINE | DT_VCENTER);

  HBRUSH hFrame = CreateSolidBrush(kBarFrameColor);
  HBRUSH hTrough = CreateSolidBrush(kBarTroughColor);
  HBRUSH hFill = CreateSolidBrush(kBarFillColor);
  ::FillRect(hdc, &l.rcBar, hTrough);
  FrameRect(hdc, &l.rcBar, hFrame);
  const RECT rcFill = l.FillRect(ShownPercent());
  if (rcFill.right > rcFill.left) ::FillRect(hdc, &rcFill, hFill);
  DeleteObject(hFrame);
  DeleteObject(hTrough);
  DeleteObject(hFill);

  rc = l.rcStatus;
  DrawTextA(hdc, m_strStatus.c_str(), -1, &rc, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  // Takes m_hFont out of the DC again, so that Destroy can delete it.
  SelectObject(hdc, hOldFont);
}

LRESULT HostWindows::MainProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  HostWindows* pSelf = FromWindow(hWnd);
  // RegisterWindowMessageA returns 0 on failure, and 0 is WM_NULL; the second test keeps such
  // messages from counting as notes.
  if (pSelf != nullptr && uMsg == pSelf->m_uProgressMessage && uMsg != 0) {
    pSelf->Receive(false, wParam, lParam);
    return 0;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

LRESULT HostWindows::ExportProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  HostWindows* pSelf = FromWindow(hWnd);
  if (pSelf != nullptr) {
    if (uMsg == pSelf->m_uProgressMessage && uMsg != 0) {
      pSelf->Receive(true, wParam, lParam);
      return 0;
    }
    switch (uMsg) {
      case WM_ERASEBKGND:
        // Reports the background as erased, since Paint fills it itself; erasing it first would
        // make the bar flicker.
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hWnd, &ps);
        pSelf->Paint(hdc);
        EndPaint(hWnd, &ps);
        return 0;
      }
      case WM_CLOSE:
        // Closing the window asks the export to stop; the window stays until
        // Reelwright has answered.
        if (pSelf->onCloseRequested) pSelf->onCloseRequested();
        // Not passed on, as DefWindowProcA would destroy the window.
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}  // namespace host
