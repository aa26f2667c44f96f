// DefWindowProcA: the standard handling of every message a window
// procedure passes on.
#include <algorithm>
#include <cstring>

#include "platform/core/core_state.h"
#include "platform/core/input.h"
#include "platform/core/message_queue.h"
#include "platform/core/paint.h"
#include "platform/core/text_copy.h"
#include "platform/core/virtual_keys.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"

namespace core {
namespace {

// A class brush may be a system colour index + 1.
HBRUSH ResolveBrush(HBRUSH hbr) {
  const auto n = reinterpret_cast<std::uintptr_t>(hbr);
  // Values 1 to 31 count as colour indexes, so COLOR_BTNFACE (15), stored as 16, comes back as the
  // brush for colour 15. Null passes through unchanged, which lets the caller see that the class
  // has no brush.
  if (n != 0 && n <= 31) return GetSysColorBrush(static_cast<int>(n - 1));
  return hbr;
}

// Returns 0 when the class has no brush or there is no DC, telling the sender that the background
// is still unpainted.
LRESULT EraseBackground(WindowObject* p, HDC hdc) {
  HBRUSH hbr = ResolveBrush(p->m_pClass->m_hbrBackground);
  if (hbr == nullptr || hdc == nullptr) return 0;
  const RECT rc = p->ClientRect();
  FillRect(hdc, &rc, hbr);
  return 1;
}

// Shared by WM_NCCREATE and WM_SETTEXT; null text is stored as an empty string. The lock covers
// only the assignment, so the driver and the paint code are called without the table mutex held.
LRESULT SetText(WindowObject* p, const char* pszText) {
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    p->m_strText = pszText != nullptr ? pszText : "";
  }
  if (p->IsTopLevel()) {
    if (Driver* pDriver = CurrentDriver()) pDriver->WindowTitleChanged(p->m_hWnd, p->m_strText.c_str());
  }
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a window with
  // just a border shows no title and needs no frame repaint.
  if ((p->m_dwStyle & WS_CAPTION) == WS_CAPTION && IsVisibleChain(p)) {
    p->m_bNcDirty = true;
    UpdatePaintCount(p);
  }
  return TRUE;
}

// Edits and list boxes get the window colour, the other controls the button face. The returned
// brush must match the background colour set in the DC, or the text would stand on patches of
// another colour.
LRESULT CtlColor(UINT uMsg, HDC hdc) {
  const bool bWindow = uMsg == WM_CTLCOLOREDIT || uMsg == WM_CTLCOLORLISTBOX;
  SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(hdc, GetSysColor(bWindow ? COLOR_WINDOW : COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(bWindow ? COLOR_WINDOW : COLOR_BTNFACE));
}

}  // namespace
}  // namespace core

using namespace core;

LRESULT DefWindowProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  WindowRef p = Lookup(hWnd);
  // The cases below use p without further checks, so an unknown or already destroyed window has to
  // leave here.
  if (!p || p->m_bDestroyed) return 0;
  switch (uMsg) {
    case WM_NCCREATE: {
      auto* pcs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // A name can be an ordinal instead of a pointer and must then not be read as a string. The
      // answer is TRUE either way, because FALSE would cancel the creation.
      if (pcs != nullptr && pcs->lpszName != nullptr && !IS_INTRESOURCE(pcs->lpszName)) SetText(p.get(), pcs->lpszName);
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits carry extra information: a caption drag arrives as SC_MOVE | HTCAPTION,
      // 0xF012, and is masked to 0xF010.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          return SendMessageA(hWnd, WM_CLOSE, 0, 0);
        case SC_MINIMIZE:
          ShowWindow(hWnd, SW_MINIMIZE);
          return 0;
        case SC_RESTORE:
          ShowWindow(hWnd, SW_RESTORE);
          return 0;
        case SC_MOVE:
          RunMoveLoop(hWnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
          return 0;
        default:
          return 0;
      }
    case WM_NCLBUTTONDOWN:
      // Frame clicks are sent back to the window as WM_SYSCOMMAND, so its own procedure can step
      // in before the default action. lParam keeps the mouse position that the move loop starts
      // from.
      switch (static_cast<LRESULT>(wParam)) {
        case HTCAPTION:
          return SendMessageA(hWnd, WM_SYSCOMMAND, SC_MOVE | static_cast<WPARAM>(HTCAPTION), lParam);
        case HTCLOSE:
          return SendMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        case HTMINBUTTON:
          return SendMessageA(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
        default:
          return 0;
      }
    case WM_NCHITTEST:
      return NcHitTest(p.get(), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
      DrawFrame(p.get());
      return 0;
    case WM_NCACTIVATE:
      if (p->m_rcInsets.top > p->m_rcInsets.left && IsVisibleChain(p.get())) {
        p->m_bNcDirty = true;
        UpdatePaintCount(p.get());
      }
      return TRUE;
    case WM_NCCALCSIZE:
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty paint validates the update region; without it WM_PAINT would be generated again
      // and again.
      if (BeginPaint(hWnd, &ps) != nullptr) EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return EraseBackground(p.get(), reinterpret_cast<HDC>(wParam));
    case WM_ICONERASEBKGND:
      return 0;
    case WM_SETTEXT:
      return SetText(p.get(), reinterpret_cast<const char*>(lParam));
    case WM_GETTEXT: {
      std::lock_guard<std::mutex> lock(TableMutex());
      return static_cast<LRESULT>(CopyTextToBuffer(p->m_strText, reinterpret_cast<char*>(lParam), wParam));
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(p->m_strText.size());
    case WM_SETFONT:
      p->m_hFont = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) InvalidateRect(hWnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(p->m_hFont);
    case WM_SETICON: {
      HICON& hSlot = wParam == ICON_SMALL ? p->m_hIconSmall : p->m_hIconBig;
      // hSlot is a reference into the window, so the old icon must be copied before the next line
      // overwrites it.
      HICON hOld = hSlot;
      hSlot = reinterpret_cast<HICON>(lParam);
      if (p->IsTopLevel()) {
        // The big icon wins: setting the small one while a big one exists reports the big one
        // again.
        if (Driver* pDriver = CurrentDriver())
          pDriver->WindowIconChanged(hWnd, p->m_hIconBig != nullptr ? p->m_hIconBig : p->m_hIconSmall);
      }
      return reinterpret_cast<LRESULT>(hOld);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(wParam == ICON_SMALL ? p->m_hIconSmall : p->m_hIconBig);
    case WM_QUERYDRAGICON:
      return reinterpret_cast<LRESULT>(p->m_pClass->m_hIcon);
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !p->m_bMinimized) {
        // Focus already on this window or inside it is left alone, so activation does not take it
        // from a child control.
        HWND hFocus = GetFocus();
        if (hFocus != hWnd && (hFocus == nullptr || !IsChild(hWnd, hFocus))) SetFocus(hWnd);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_SETCURSOR:
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) == HTCLIENT && p->m_pClass->m_hCursor != nullptr) {
        SetCursor(p->m_pClass->m_hCursor);
        return TRUE;
      }
      return FALSE;
    case WM_RBUTTONUP: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hWnd, &pt);
      // Casting to WORD keeps negative screen positions: -5 travels as 0xFFFB and GET_X_LPARAM
      // reads it back as -5.
      return SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd),
                          MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      // Each parent that passes the message on to this function sends it one level further up,
      // until a window handles it or a non-child window is reached.
      if (p->IsChild()) return SendMessageA(p->m_pParent->m_hWnd, uMsg, wParam, lParam);
      return 0;
    case WM_KEYUP:
      // The position (-1, -1) tells the receiver that the menu was asked for by key and not with
      // the mouse.
      if (wParam == static_cast<WPARAM>(VK_APPS))
        return SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(0xFFFF, 0xFFFF));
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 in a child control closes the whole top-level window, hence GA_ROOT. The command is
      // posted, so it runs after this key message has been finished.
      if (wParam == static_cast<WPARAM>(VK_F4) && (GetKeyState(VK_MENU) & 0x8000) != 0) {
        PostMessageA(GetAncestor(hWnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hWnd) ReleaseCapture();
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return CtlColor(uMsg, reinterpret_cast<HDC>(wParam));
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
      return TRUE;
    default:
      return 0;
  }
}
