// The "Static" class: text (left, centred, right, wrapped or not) and icon
// statics, the labels and pictures of About boxes. Its parent chooses the
// colours through WM_CTLCOLORSTATIC.
#include <string>

#include "platform/controls/classic_draw.h"
#include "platform/controls/control_classes.h"
#include "platform/controls/control_defs.h"
#include "platform/controls/control_paint.h"
#include "platform/core/resources.h"
#include "platform/core/user.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

// Per-window data of a static. The text and the style stay with the window itself, so only the
// icon needs a place here. The handle is borrowed: nothing in this code destroys it, and
// STM_SETICON gives the previous one back to its sender.
struct StaticState {
  HICON m_hIcon = nullptr;
};

// The type is a number in the low bits of the style, not a set of flags, so it has to be masked
// out and compared as a whole. SS_CENTER | SS_NOPREFIX, for example, gives SS_CENTER.
DWORD TypeOf(HWND hWnd) { return static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)) & SS_TYPEMASK; }

// Asks for the background brush and, as a side effect, lets the parent set the text colour on the
// same DC. It therefore has to run before PaintText draws. A null answer falls back to the button
// face colour. The brush remains its owner's and is not deleted here.
HBRUSH ParentBrush(HWND hWnd, HDC hdc) {
  HWND hParent = GetParent(hWnd);
  LRESULT r = 0;
  if (hParent != nullptr) {
    r = SendMessageA(hParent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hWnd));
  } else {
    r = DefWindowProcA(hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hWnd));
  }
  auto hBrush = reinterpret_cast<HBRUSH>(r);
  return hBrush != nullptr ? hBrush : GetSysColorBrush(COLOR_BTNFACE);
}

void PaintText(HWND hWnd, HDC hdc, const RECT& rc, DWORD nType) {
  // Longer text is cut to 1023 bytes and the closing null.
  char szText[1024];
  const int n = GetWindowTextA(hWnd, szText, sizeof(szText));
  if (n <= 0) return;
  const DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
  UINT nFormat = DT_EXPANDTABS;
  switch (nType) {
    case SS_CENTER:
      nFormat |= DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      nFormat |= DT_RIGHT | DT_WORDBREAK;
      break;
    case SS_SIMPLE:
    // These two types keep to one line, while the others wrap at word ends. Only one-line text can
    // be centred vertically, because DT_VCENTER works with DT_SINGLELINE alone. So SS_CENTERIMAGE
    // leaves wrapped text at the top.
    case SS_LEFTNOWORDWRAP:
      nFormat |= DT_LEFT | DT_SINGLELINE;
      break;
    default:
      nFormat |= DT_LEFT | DT_WORDBREAK;
      break;
  }
  if ((dwStyle & SS_NOPREFIX) != 0) nFormat |= DT_NOPREFIX;
  if ((dwStyle & SS_CENTERIMAGE) != 0 && (nFormat & DT_SINGLELINE) != 0) nFormat |= DT_VCENTER;
  HGDIOBJ hOldFont = SelectObject(hdc, ControlFont(hWnd));
  // Without this the text would be drawn on boxes of the DC's background colour, over the parent's
  // brush that Paint has just filled in.
  SetBkMode(hdc, TRANSPARENT);
  RECT rcText = rc;
  if (!IsWindowEnabled(hWnd)) {
    // Disabled text is embossed, as on buttons.
    RECT rcLight = rc;
    // The light copy goes down first, one pixel right and down, and the grey text is drawn over
    // it. In the other order the highlight would cover the grey. Both colours replace the one the
    // parent chose.
    OffsetRect(&rcLight, 1, 1);
    SetTextColor(hdc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextA(hdc, szText, n, &rcLight, nFormat);
    SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  }
  DrawTextA(hdc, szText, n, &rcText, nFormat);
  SelectObject(hdc, hOldFont);
}

// Rectangles, frames and etched lines use fixed system colours and return early, so they never
// send WM_CTLCOLORSTATIC. Only text and icon types go on to the parent's brush.
void Paint(HWND hWnd, HDC hdc, const StaticState& state) {
  RECT rc;
  GetClientRect(hWnd, &rc);
  const DWORD nType = TypeOf(hWnd);
  switch (nType) {
    case SS_BLACKRECT:
      FillSysColor(hdc, rc, COLOR_3DDKSHADOW);
      return;
    case SS_GRAYRECT:
      FillSysColor(hdc, rc, COLOR_3DSHADOW);
      return;
    case SS_WHITERECT:
      FillSysColor(hdc, rc, COLOR_3DHILIGHT);
      return;
    case SS_BLACKFRAME:
      FrameRect(hdc, &rc, GetSysColorBrush(COLOR_3DDKSHADOW));
      return;
    case SS_GRAYFRAME:
      FrameRect(hdc, &rc, GetSysColorBrush(COLOR_3DSHADOW));
      return;
    case SS_WHITEFRAME:
      FrameRect(hdc, &rc, GetSysColorBrush(COLOR_3DHILIGHT));
      return;
    case SS_ETCHEDHORZ: {
      // The line is two pixels thick, a dark row above a light one, and sits at the top edge
      // however tall the control is.
      const RECT rcDark{rc.left, rc.top, rc.right, rc.top + 1};
      const RECT rcLight{rc.left, rc.top + 1, rc.right, rc.top + 2};
      FillSysColor(hdc, rcDark, COLOR_3DSHADOW);
      FillSysColor(hdc, rcLight, COLOR_3DHILIGHT);
      return;
    }
    case SS_ETCHEDVERT: {
      const RECT rcDark{rc.left, rc.top, rc.left + 1, rc.bottom};
      const RECT rcLight{rc.left + 1, rc.top, rc.left + 2, rc.bottom};
      FillSysColor(hdc, rcDark, COLOR_3DSHADOW);
      FillSysColor(hdc, rcLight, COLOR_3DHILIGHT);
      return;
    }
    case SS_ETCHEDFRAME:
      // Two rings with their colours swapped, the second one pixel further in, look like a groove
      // cut into the surface.
      DrawEdgeRing(hdc, rc, COLOR_3DSHADOW, COLOR_3DHILIGHT);
      InflateRect(&rc, -1, -1);
      DrawEdgeRing(hdc, rc, COLOR_3DHILIGHT, COLOR_3DSHADOW);
      return;
    default:
      break;
  }
  // WM_ERASEBKGND paints nothing, so this fill is what removes the previous text or icon.
  FillRect(hdc, &rc, ParentBrush(hWnd, hdc));
  if (nType == SS_ICON) {
    if (state.m_hIcon != nullptr) {
      int x = 0, y = 0;
      if ((GetWindowLongA(hWnd, GWL_STYLE) & SS_CENTERIMAGE) != 0) {
        // A client area of 64 by 48 with 32 by 32 icons puts the icon at 16, 8. In an area smaller
        // than the icon the offset turns negative and the icon is cropped on both sides.
        x = (rc.right - GetSystemMetrics(SM_CXICON)) / 2;
        y = (rc.bottom - GetSystemMetrics(SM_CYICON)) / 2;
      }
      DrawIcon(hdc, x, y, state.m_hIcon);
    }
    return;
  }
  PaintText(hWnd, hdc, rc, nType);
}

// An icon static takes the icon's size unless it centres its picture.
void FitToIcon(HWND hWnd) {
  if ((GetWindowLongA(hWnd, GWL_STYLE) & SS_CENTERIMAGE) != 0) return;
  SetWindowPos(hWnd, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// An icon static of a dialog template names its icon resource in its text:
// "#128" or "128".
HICON IconFromText(HWND hWnd) {
  // An empty text or a lone "#" gives no icon, and so does any character that is not a digit.
  // "#128" is read as 1, 12, 128. The size check before each multiplication keeps the number from
  // overflowing.
  char sz[32];
  const int n = GetWindowTextA(hWnd, sz, sizeof(sz));
  const char* p = sz;
  if (n > 0 && *p == '#') ++p;
  if (*p == '\0') return nullptr;
  unsigned long nId = 0;
  for (; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || nId > 0xFFFF) return nullptr;
    nId = nId * 10 + static_cast<unsigned long>(*p - '0');
  }
  // The icon is looked up in the module the control was created for.
  auto hInstance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hWnd, GWL_HINSTANCE));
  return LoadIconA(hInstance, MAKEINTRESOURCEA(nId));
}

LRESULT OnMessage(HWND hWnd, StaticState* p, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE:
      if (TypeOf(hWnd) == SS_ICON) {
        // Going through STM_SETICON makes an icon from the template resize the control just as one
        // set later does.
        if (HICON hIcon = IconFromText(hWnd)) StaticProc(hWnd, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0);
      }
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // Statics let the mouse through to their parent unless they notify.
      if ((GetWindowLongA(hWnd, GWL_STYLE) & SS_NOTIFY) == 0) return HTTRANSPARENT;
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    case WM_LBUTTONDOWN:
      if ((GetWindowLongA(hWnd, GWL_STYLE) & SS_NOTIFY) != 0) NotifyParent(hWnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if ((GetWindowLongA(hWnd, GWL_STYLE) & SS_NOTIFY) != 0) NotifyParent(hWnd, STN_DBLCLK);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased, because Paint fills it. Erasing here as well would make
      // the control flicker.
      return 1;
    case WM_PAINT:
      return controls::PaintControl(hWnd, [&](HDC hdc) { Paint(hWnd, hdc, *p); });
    case WM_SETTEXT: {
      // The default procedure stores the text, and PaintText reads it back from the window at the
      // next paint.
      const LRESULT r = DefWindowProcA(hWnd, uMsg, wParam, lParam);
      InvalidateRect(hWnd, nullptr, FALSE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hWnd, nullptr, FALSE);
      return 0;
    case STM_SETICON: {
      HICON hOld = p->m_hIcon;
      p->m_hIcon = reinterpret_cast<HICON>(wParam);
      // Taking the icon away (a null handle) leaves the size as it is.
      if (TypeOf(hWnd) == SS_ICON && p->m_hIcon != nullptr) FitToIcon(hWnd);
      InvalidateRect(hWnd, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(hOld);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(p->m_hIcon);
    default:
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
}

}  // namespace

// Window procedure of the class. RunWithState supplies the window's StaticState, and OnMessage
// does the work with it.
LRESULT StaticProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return RunWithState<StaticState>(hWnd, uMsg, wParam, lParam,
                                   [&](StaticState* p) { return OnMessage(hWnd, p, uMsg, wParam, lParam); });
}

}  // namespace controls
