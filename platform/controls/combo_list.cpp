// The dropped list of a combo box: a top-level popup under the combo box
// that holds the mouse capture while it is open. It highlights the item
// under the pointer, takes the item released on, shows a scroll bar when
// the items do not fit, and closes without a choice on a press anywhere
// outside it.
#include <algorithm>

#include "platform/controls/classic_draw.h"
#include "platform/controls/combobox.h"
#include "platform/controls/control_classes.h"
#include "platform/controls/control_defs.h"
#include "platform/controls/control_paint.h"
#include "platform/core/user.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

// The part of the scroll bar on which the button went down. It stays in m_nScrollPart until the
// release and decides what mouse moves do meanwhile.
enum ScrollPart { kNone = 0, kLineUp, kLineDown, kPageUp, kPageDown, kThumb };

// The list window's first extra slot holds the combo box's handle, stored by ComboListProc during
// WM_NCCREATE.
HWND ComboOf(HWND hList) { return reinterpret_cast<HWND>(GetWindowLongPtrA(hList, 0)); }

ComboState* ComboStateOf(HWND hList) {
  HWND hCombo = ComboOf(hList);
  auto* p = StateOf<ComboState>(hCombo);
  // The link must hold in both directions. While the combo box does not name this window as its
  // list, the result is null and ComboListProc leaves the message to default handling.
  return p != nullptr && p->m_hList == hList ? p : nullptr;
}

// Never below 1, because row counts and hit tests divide by it.
int ItemHeight(const ComboState* p) { return std::max(1, p->m_nItemHeight); }

int Rows(HWND hList, const ComboState* p) {
  RECT rc;
  GetClientRect(hList, &rc);
  // Counts whole rows only: a client height of 100 with items of 16 gives 6. Paint still draws the
  // cut-off seventh.
  return std::max(1, static_cast<int>(rc.bottom) / ItemHeight(p));
}

// A combo box with WS_VSCROLL shows a scroll bar when its items do not fit
// (always with CBS_DISABLENOSCROLL); without it the list scrolls by keys.
bool HasScrollBar(HWND hList, const ComboState* p) {
  const DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(ComboOf(hList), GWL_STYLE));
  if ((dwStyle & WS_VSCROLL) == 0) return false;
  return p->Count() > Rows(hList, p) || (dwStyle & CBS_DISABLENOSCROLL) != 0;
}

// All in the list's client coordinates. The track is the stretch between the two arrow buttons,
// within which the thumb moves.
struct ScrollGeometry {
  RECT m_rcBar, m_rcUp, m_rcDown, m_rcThumb;
  int m_nTrackTop = 0, m_nTrackBottom = 0;
};

ScrollGeometry Geometry(HWND hList, const ComboState* p) {
  RECT rc;
  GetClientRect(hList, &rc);
  ScrollGeometry g{};
  const int w = GetSystemMetrics(SM_CXVSCROLL);
  g.m_rcBar = RECT{std::max(rc.left, rc.right - w), rc.top, rc.right, rc.bottom};
  // In a very low list the arrows shrink to half the height each, so they do not overlap.
  const int nArrow = std::min(GetSystemMetrics(SM_CYVSCROLL), static_cast<int>(rc.bottom) / 2);
  g.m_rcUp = RECT{g.m_rcBar.left, rc.top, rc.right, rc.top + nArrow};
  g.m_rcDown = RECT{g.m_rcBar.left, rc.bottom - nArrow, rc.right, rc.bottom};
  g.m_nTrackTop = g.m_rcUp.bottom;
  g.m_nTrackBottom = g.m_rcDown.top;
  const int nTrack = g.m_nTrackBottom - g.m_nTrackTop;
  const int nRows = Rows(hList, p);
  const int nRange = std::max(1, p->Count() - nRows);
  // The thumb takes the visible share of the track: 100 pixels, 5 rows and 20 items give 25. It is
  // at least 8 pixels high unless the track itself is shorter, which also keeps the lower clamp
  // bound from exceeding the upper one.
  const int nThumb = std::clamp(nTrack * nRows / std::max(1, p->Count()), std::min(8, nTrack), nTrack);
  // Maps the first visible item to the free part of the track. In the same example nRange is 15,
  // so m_nTop 6 puts the thumb 75 * 6 / 15 = 30 pixels below the track's top.
  const int nTop = g.m_nTrackTop + (nTrack - nThumb) * std::clamp(p->m_nTop, 0, nRange) / nRange;
  g.m_rcThumb = RECT{g.m_rcBar.left, nTop, rc.right, nTop + nThumb};
  return g;
}

void ScrollTo(HWND hList, ComboState* p, int nTop) {
  // The last page is the limit, so scrolling leaves no blank rows at the end; a list whose items
  // all fit stays at 0.
  nTop = std::clamp(nTop, 0, std::max(0, p->Count() - Rows(hList, p)));
  if (nTop == p->m_nTop) return;
  p->m_nTop = nTop;
  InvalidateRect(hList, nullptr, FALSE);
}

// The item at a client point of the list, or -1 (scroll bar, outside).
int ItemAt(HWND hList, const ComboState* p, POINT pt) {
  RECT rc;
  GetClientRect(hList, &rc);
  if (HasScrollBar(hList, p)) rc.right = Geometry(hList, p).m_rcBar.left;
  if (!PtInRect(&rc, pt)) return -1;
  // With m_nTop 3 and items of 16, a point at y 40 is item 3 + 2 = 5. The space below the last
  // item yields -1.
  const int n = p->m_nTop + pt.y / ItemHeight(p);
  return n < p->Count() ? n : -1;
}

// ---- Painting -------------------------------------------------------------------

void DrawTrack(HDC hdc, const RECT& rc) {
  // The classic track: a fine checkerboard of white and the button face.
  FillSysColor(hdc, rc, COLOR_BTNFACE);
  const COLORREF crLight = GetSysColor(COLOR_3DHILIGHT);
  // Each row starts one pixel off from the row before. The pattern follows client coordinates, so
  // it stays in place between repaints.
  for (int y = rc.top; y < rc.bottom; ++y)
    for (int x = rc.left + ((rc.left + y) & 1); x < rc.right; x += 2) SetPixelV(hdc, x, y, crLight);
}

void PaintScrollBar(HWND hList, HDC hdc, const ComboState* p) {
  const ScrollGeometry g = Geometry(hList, p);
  DrawTrack(hdc, RECT{g.m_rcBar.left, g.m_nTrackTop, g.m_rcBar.right, g.m_nTrackBottom});
  DrawArrowButton(hdc, g.m_rcUp, false, p->m_nScrollPart == kLineUp, true);
  DrawArrowButton(hdc, g.m_rcDown, true, p->m_nScrollPart == kLineDown, true);
  if (g.m_rcThumb.bottom > g.m_rcThumb.top) DrawRaisedFrame(hdc, g.m_rcThumb);
}

void DrawItem(HWND hList, HDC hdc, const ComboState* p, int nIndex, const RECT& rcItem) {
  HWND hCombo = ComboOf(hList);
  const bool bHot = nIndex == p->m_nHot;
  const DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(hCombo, GWL_STYLE));
  // Owner-drawn items are painted by the combo box's parent. The structure names the combo box,
  // not this popup, as the control, and the DC is the list's own.
  if ((dwStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0) {
    HWND hParent = GetParent(hCombo);
    if (hParent == nullptr) return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hCombo));
    dis.itemID = static_cast<UINT>(nIndex);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = bHot ? ODS_SELECTED | ODS_FOCUS : 0;
    dis.hwndItem = hCombo;
    dis.hDC = hdc;
    dis.rcItem = rcItem;
    dis.itemData = p->m_aItems[static_cast<size_t>(nIndex)].m_nData;
    SendMessageA(hParent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  FillSysColor(hdc, rcItem, bHot ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const std::string& s = p->m_aItems[static_cast<size_t>(nIndex)].m_strText;
  SetTextColor(hdc, GetSysColor(bHot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT rcText = rcItem;
  rcText.left += 2;
  // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next letter.
  DrawTextA(hdc, s.c_str(), static_cast<int>(s.size()), &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void Paint(HWND hList, HDC hdc, const ComboState* p) {
  RECT rc;
  GetClientRect(hList, &rc);
  const bool bScroll = HasScrollBar(hList, p);
  RECT rcItems = rc;
  // Items end where the bar begins, so neither their text nor the highlight runs under it.
  if (bScroll) rcItems.right = Geometry(hList, p).m_rcBar.left;
  FillSysColor(hdc, rcItems, COLOR_WINDOW);
  HGDIOBJ hOld = SelectObject(hdc, ControlFont(ComboOf(hList)));
  SetBkMode(hdc, TRANSPARENT);
  const int h = ItemHeight(p);
  for (int i = p->m_nTop, y = 0; i < p->Count() && y < rc.bottom; ++i, y += h)
    DrawItem(hList, hdc, p, i, RECT{rcItems.left, y, rcItems.right, y + h});
  SelectObject(hdc, hOld);
  if (bScroll) PaintScrollBar(hList, hdc, p);
}

// ---- Mouse ---------------------------------------------------------------------

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

bool InsideClient(HWND hWnd, POINT pt) {
  RECT rc;
  GetClientRect(hWnd, &rc);
  return PtInRect(&rc, pt) != FALSE;
}

void SetHot(HWND hList, ComboState* p, int nIndex) {
  // Off the items the last highlight stays, so moving the pointer out of the list does not clear
  // it.
  if (nIndex < 0 || nIndex == p->m_nHot) return;
  p->m_nHot = nIndex;
  InvalidateRect(hList, nullptr, FALSE);
}

// Arrows and thumb are tested first; what remains is the track, where a press above the thumb
// pages up and one below pages down. Each press scrolls once, by one item or by the visible rows.
void PressScrollBar(HWND hList, ComboState* p, POINT pt) {
  const ScrollGeometry g = Geometry(hList, p);
  const int nRows = Rows(hList, p);
  if (PtInRect(&g.m_rcUp, pt)) {
    p->m_nScrollPart = kLineUp;
    ScrollTo(hList, p, p->m_nTop - 1);
  } else if (PtInRect(&g.m_rcDown, pt)) {
    p->m_nScrollPart = kLineDown;
    ScrollTo(hList, p, p->m_nTop + 1);
  } else if (PtInRect(&g.m_rcThumb, pt)) {
    p->m_nScrollPart = kThumb;
    // Remembers where on the thumb it was gripped, so that DragThumb does not make it jump to the
    // pointer.
    p->m_nThumbGrab = pt.y - g.m_rcThumb.top;
  } else if (pt.y < g.m_rcThumb.top) {
    p->m_nScrollPart = kPageUp;
    ScrollTo(hList, p, p->m_nTop - nRows);
  } else {
    p->m_nScrollPart = kPageDown;
    ScrollTo(hList, p, p->m_nTop + nRows);
  }
  // Needed even when ScrollTo changed nothing: at either end of the list the arrow must still be
  // drawn pressed.
  InvalidateRect(hList, nullptr, FALSE);
}

void DragThumb(HWND hList, ComboState* p, POINT pt) {
  const ScrollGeometry g = Geometry(hList, p);
  const int nThumb = g.m_rcThumb.bottom - g.m_rcThumb.top;
  const int nSpan = (g.m_nTrackBottom - g.m_nTrackTop) - nThumb;
  // The thumb fills the track, so there is nowhere to drag it, and the division below would have a
  // zero divisor.
  if (nSpan <= 0) return;
  const int nRange = std::max(0, p->Count() - Rows(hList, p));
  const int nOffset = std::clamp(static_cast<int>(pt.y) - p->m_nThumbGrab - g.m_nTrackTop, 0, nSpan);
  // Reverses the mapping in Geometry, rounding to the nearest item: offset 30 of a span of 75 with
  // a range of 15 gives (450 + 37) / 75 = 6.
  ScrollTo(hList, p, (nOffset * nRange + nSpan / 2) / nSpan);
}

void OnButtonDown(HWND hList, ComboState* p, POINT pt) {
  HWND hCombo = ComboOf(hList);
  if (!InsideClient(hList, pt)) {
    // A press outside closes the list; it does not reach what lies there.
    CloseList(hCombo, CloseReason::kCancel);
    return;
  }
  if (HasScrollBar(hList, p) && pt.x >= Geometry(hList, p).m_rcBar.left) {
    PressScrollBar(hList, p, pt);
    return;
  }
  // Records that the press began on the list, which lets the release in OnButtonUp choose an item.
  p->m_bListPress = true;
  SetHot(hList, p, ItemAt(hList, p, pt));
}

void OnButtonUp(HWND hList, ComboState* p, POINT pt) {
  HWND hCombo = ComboOf(hList);
  // A release that ends a scroll bar press does not choose an item, even when the pointer has
  // since moved over one.
  if (p->m_nScrollPart != kNone) {
    p->m_nScrollPart = kNone;
    InvalidateRect(hList, nullptr, FALSE);
    return;
  }
  const int nItem = ItemAt(hList, p, pt);
  // Chooses after a press in the list, or when the press that opened the list is dragged onto an
  // item and released there.
  if (nItem >= 0 && (p->m_bListPress || p->m_bPressHeld)) {
    // Set directly, since a release can arrive without a mouse move that would have updated the
    // highlight.
    p->m_nHot = nItem;
    CloseList(hCombo, CloseReason::kChoose);
    return;
  }
  // The press that opened the list ended elsewhere: the list stays open.
  p->m_bListPress = false;
  if (p->m_bPressHeld || p->m_bButtonDown) {
    p->m_bPressHeld = false;
    p->m_bButtonDown = false;
    InvalidateRect(hCombo, nullptr, FALSE);
  }
}

}  // namespace

int ListVisibleRows(HWND hList) {
  const ComboState* p = ComboStateOf(hList);
  return p != nullptr ? Rows(hList, p) : 1;
}

void ListEnsureVisible(HWND hCombo, int nIndex) {
  auto* p = StateOf<ComboState>(hCombo);
  // A closed list has no window to measure or scroll.
  if (p == nullptr || !p->Dropped()) return;
  HWND hList = p->m_hList;
  const int nRows = Rows(hList, p);
  int nTop = p->m_nTop;
  if (nIndex >= 0) {
    // Scrolls only as far as needed: with 5 rows from item 0, index 7 moves the top to 7 - 5 + 1 =
    // 3. An index already in view, or a negative one, keeps the top.
    if (nIndex < nTop) nTop = nIndex;
    if (nIndex >= nTop + nRows) nTop = nIndex - nRows + 1;
  }
  p->m_nTop = -1;  // forces the repaint
  ScrollTo(hList, p, nTop);
  InvalidateRect(hList, nullptr, FALSE);
}

// The combo box is passed twice: as the popup's owner and as the creation parameter that
// ComboListProc stores for ComboOf.
HWND CreateComboList(HWND hCombo, const RECT& rcScreen) {
  // Hidden at first: the combo box records it before it shows.
  return CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WC_COMBOLBOXA, "", WS_POPUP | WS_BORDER, rcScreen.left,
                         rcScreen.top, rcScreen.right - rcScreen.left, rcScreen.bottom - rcScreen.top, hCombo,
                         nullptr, nullptr, hCombo);
}

LRESULT ComboListProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Must come before the state lookup, which depends on the handle stored here.
  if (uMsg == WM_NCCREATE) {
    auto* pcs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hWnd, 0, reinterpret_cast<LONG_PTR>(pcs != nullptr ? pcs->lpCreateParams : nullptr));
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
  ComboState* p = ComboStateOf(hWnd);
  if (p == nullptr) return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  HWND hCombo = ComboOf(hWnd);
  switch (uMsg) {
    case WM_MOUSEACTIVATE:
      // A click on the list must not activate the popup, which would take activation away from the
      // window holding the combo box.
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return controls::PaintControl(hWnd, [&](HDC hdc) { Paint(hWnd, hdc, p); });
    case WM_MOUSEMOVE: {
      const POINT pt = PointOf(lParam);
      // While an arrow or the track is held, moves neither scroll nor change the highlight.
      if (p->m_nScrollPart == kThumb) {
        DragThumb(hWnd, p, pt);
      } else if (p->m_nScrollPart == kNone) {
        SetHot(hWnd, p, ItemAt(hWnd, p, pt));
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    // A quick second press counts as an ordinary one, so fast clicks on an arrow each scroll.
    case WM_LBUTTONDBLCLK:
      OnButtonDown(hWnd, p, PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(hWnd, p, PointOf(lParam));
      return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // The mouse capture also delivers presses made outside the list. Inside it these buttons do
      // nothing.
      if (!InsideClient(hWnd, PointOf(lParam))) CloseList(hCombo, CloseReason::kCancel);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse: the list cannot stay open.
      if (reinterpret_cast<HWND>(lParam) != hWnd) CloseList(hCombo, CloseReason::kCancel);
      return 0;
    default:
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
}

}  // namespace controls
