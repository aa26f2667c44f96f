// The non-client area: the classic frame, caption and caption buttons that
// DefWindowProcA draws, and hit testing against them.
#include <algorithm>

#include "platform/core/core_state.h"
#include "platform/core/edge_ring.h"
#include "platform/core/message_queue.h"
#include "platform/core/paint.h"
#include "platform/core/rect_ops.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"

namespace core {
namespace {

constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 14;

// The left inset serves as the thickness on each side, and it includes any client or static edge.
int FrameWidth(const WindowObject* p) { return p->m_rcInsets.left; }
// WS_CAPTION is two style bits, so both must be set. The top inset must also exceed the left one,
// or there is no height left for a bar.
bool HasCaption(const WindowObject* p) { return (p->m_dwStyle & WS_CAPTION) == WS_CAPTION && p->m_rcInsets.top > p->m_rcInsets.left; }

// The caption bar in window coordinates (empty without a caption).
RECT CaptionRect(const WindowObject* p) {
  if (!HasCaption(p)) return RECT{0, 0, 0, 0};
  const int b = FrameWidth(p);
  // With insets of 3 at the left and 22 at the top and a width of 200 this is {3, 3, 197, 21}. Row
  // 21 is left out: DrawFrame fills it as a line between bar and client area.
  return RECT{b, b, p->Width() - b, p->m_rcInsets.top - 1};
}

// 0: close, 1: minimize. Empty when the window has no such button.
RECT CaptionButtonRect(const WindowObject* p, int nWhich) {
  const RECT rc = CaptionRect(p);
  if (rc.right <= rc.left || (p->m_dwStyle & WS_SYSMENU) == 0) return RECT{0, 0, 0, 0};
  if (nWhich == 1 && (p->m_dwStyle & WS_MINIMIZEBOX) == 0) return RECT{0, 0, 0, 0};
  // For a bar of {3, 3, 197, 21} the top is 3 + (18 - 14) / 2 = 5 and the close button spans 179
  // to 195. The minimize button moves left by its width and a gap of 2, to 161 to 177.
  const int top = rc.top + (rc.bottom - rc.top - kButtonHeight) / 2;
  int right = rc.right - 2;
  if (nWhich == 1) right -= kButtonWidth + 2;
  return RECT{right - kButtonWidth, top, right, top + kButtonHeight};
}

// Right and bottom are exclusive, so an empty rectangle holds no point. NcHitTest counts on that
// for a missing caption or button.
bool Inside(const RECT& rc, int x, int y) { return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom; }

HFONT CaptionFont() {
  // Created once and shared by the captions drawn, so DrawFrame deselects it but must not delete
  // it.
  static HFONT s_hFont = CreateFontA(12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "\xcb\xce\xcc\xe5");  // 宋体
  return s_hFont;
}

void DrawCaptionButton(HDC hdc, const RECT& rc, int nWhich) {
  if (rc.right <= rc.left) return;
  FillRect(hdc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdgeRing(hdc, rc, COLOR_3DHILIGHT, COLOR_3DDKSHADOW);
  RECT inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
  DrawEdgeRing(hdc, inner, COLOR_3DLIGHT, COLOR_3DSHADOW);
  HBRUSH hBlack = GetSysColorBrush(COLOR_BTNTEXT);
  const int cx = (rc.left + rc.right) / 2;
  const int cy = (rc.top + rc.bottom) / 2;
  if (nWhich == 0) {
    // A small cross, two pixels thick.
    for (int i = -3; i <= 3; ++i) {
      // Row i holds a two-pixel run on each diagonal: at i = -3 they cover cx - 4 to cx - 2 and cx
      // + 2 to cx + 4, and at i = 0 they coincide.
      RECT a{cx + i - 1, cy + i, cx + i + 1, cy + i + 1};
      RECT b{cx - i - 1, cy + i, cx - i + 1, cy + i + 1};
      FillRect(hdc, &a, hBlack);
      FillRect(hdc, &b, hBlack);
    }
  } else {
    RECT bar{cx - 4, cy + 2, cx + 2, cy + 4};
    FillRect(hdc, &bar, hBlack);
  }
}

}  // namespace

// Turns the point into window coordinates, then tries the client area, the caption and the sizing
// frame in that order; what none of them claims is plain border.
LRESULT NcHitTest(WindowObject* p, POINT ptScreen) {
  RECT rc = p->m_rcWindow;
  POINT ptOrigin{rc.left, rc.top};
  // A child's m_rcWindow is relative to its parent's client area, so the parent's client origin
  // has to be added to reach screen coordinates.
  if (p->IsChild()) {
    const POINT pt = ClientOriginOnScreen(p->m_pParent);
    ptOrigin.x += pt.x;
    ptOrigin.y += pt.y;
  }
  const int x = ptScreen.x - ptOrigin.x;
  const int y = ptScreen.y - ptOrigin.y;
  if (x < 0 || y < 0 || x >= p->Width() || y >= p->Height()) return HTNOWHERE;
  const RECT& ins = p->m_rcInsets;
  if (Inside(RECT{ins.left, ins.top, p->Width() - ins.right, p->Height() - ins.bottom}, x, y)) return HTCLIENT;
  if (Inside(CaptionRect(p), x, y)) {
    if (Inside(CaptionButtonRect(p, 0), x, y)) return HTCLOSE;
    if (Inside(CaptionButtonRect(p, 1), x, y)) return HTMINBUTTON;
    return HTCAPTION;
  }
  if ((p->m_dwStyle & WS_THICKFRAME) != 0) {
    const int b = FrameWidth(p);
    const bool bLeft = x < b, bRight = x >= p->Width() - b, bTop = y < b, bBottom = y >= p->Height() - b;
    // Top and bottom are tried before the sides so that corners win: with b = 4 the point (2, 2)
    // gives HTTOPLEFT, not HTLEFT.
    if (bTop) return bLeft ? HTTOPLEFT : bRight ? HTTOPRIGHT : HTTOP;
    if (bBottom) return bLeft ? HTBOTTOMLEFT : bRight ? HTBOTTOMRIGHT : HTBOTTOM;
    if (bLeft) return HTLEFT;
    if (bRight) return HTRIGHT;
  }
  return HTBORDER;
}

void PaintNonClient(WindowObject* p) {
  // Cleared before the window procedure runs, so that a frame invalidated during WM_NCPAINT stays
  // marked. The pending count has to follow at once.
  p->m_bNcDirty = false;
  UpdatePaintCount(p);
  const RECT& ins = p->m_rcInsets;
  if (ins.left == 0 && ins.top == 0 && ins.right == 0 && ins.bottom == 0) return;
  CallProc(p, WM_NCPAINT, 1, 0);
}

// The frame as DefWindowProcA draws it on WM_NCPAINT.
void DrawFrame(WindowObject* p) {
  HDC hdc = GetWindowDC(p->m_hWnd);
  if (hdc == nullptr) return;
  const int w = p->Width();
  const int h = p->Height();
  const RECT& ins = p->m_rcInsets;
  RECT rc{0, 0, w, h};
  int nEdge = ins.left;
  const bool bClientEdge = (p->m_dwExStyle & WS_EX_CLIENTEDGE) != 0;
  const bool bStaticEdge = (p->m_dwExStyle & WS_EX_STATICEDGE) != 0;
  // What remains is the outer frame alone: an inset of 5 with a client edge leaves 3.
  if (bClientEdge) nEdge -= 2;
  if (bStaticEdge) nEdge -= 1;
  if (nEdge >= 3) {
    // Raised dialog frame.
    DrawEdgeRing(hdc, rc, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    InflateRect(&rc, -1, -1);
    DrawEdgeRing(hdc, rc, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    InflateRect(&rc, -1, -1);
    for (int i = 2; i < nEdge; ++i) {
      DrawEdgeRing(hdc, rc, COLOR_BTNFACE, COLOR_BTNFACE);
      InflateRect(&rc, -1, -1);
    }
  } else if (nEdge == 1) {
    FrameRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&rc, -1, -1);
  }
  if (HasCaption(p)) {
    const RECT rcCaption = CaptionRect(p);
    const bool bActive = GetActiveWindow() == p->m_hWnd;
    FillRect(hdc, &rcCaption, GetSysColorBrush(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT rcLine{rcCaption.left, rcCaption.bottom, rcCaption.right, rcCaption.bottom + 1};
    FillRect(hdc, &rcLine, GetSysColorBrush(COLOR_BTNFACE));
    RECT rcText = rcCaption;
    rcText.left += 3;
    const RECT rcMin = CaptionButtonRect(p, 1);
    const RECT rcClose = CaptionButtonRect(p, 0);
    if (rcMin.right > rcMin.left) {
      rcText.right = rcMin.left - 2;
    } else if (rcClose.right > rcClose.left) {
      rcText.right = rcClose.left - 2;
    }
    HGDIOBJ hOld = SelectObject(hdc, CaptionFont());
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawTextA(hdc, p->m_strText.c_str(), -1, &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, hOld);
    DrawCaptionButton(hdc, rcClose, 0);
    DrawCaptionButton(hdc, rcMin, 1);
    rc.top = rcCaption.bottom + 1;
  }
  if (bClientEdge) {
    // The sunken edge takes the two pixels just outside the client area: with a left inset of 5
    // its rings lie at columns 3 and 4.
    RECT r{ins.left - 2, ins.top - 2, w - ins.right + 2, h - ins.bottom + 2};
    DrawEdgeRing(hdc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    InflateRect(&r, -1, -1);
    DrawEdgeRing(hdc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  if (bStaticEdge) {
    RECT r{ins.left - 1, ins.top - 1, w - ins.right + 1, h - ins.bottom + 1};
    DrawEdgeRing(hdc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT);
  }
  // Releasing also marks the window's visible area dirty, which is how the frame reaches the next
  // PresentAll.
  ReleaseDC(p->m_hWnd, hdc);
}

}  // namespace core
