// The "Button" class: push buttons (plain, default, flat) and owner-drawn
// buttons. A click is a press and a release inside the button; it reaches
// the parent as WM_COMMAND with BN_CLICKED.
#include <string>

#include "platform/controls/classic_draw.h"
#include "platform/controls/control_classes.h"
#include "platform/controls/control_defs.h"
#include "platform/controls/control_paint.h"
#include "platform/controls/dialog_manager.h"
#include "platform/core/user.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

// State of one button window, handed to OnMessage by RunWithState. The mouse press and the space
// key press are tracked apart, because each ends in its own way, while both show through the same
// BST_PUSHED bit.
struct ButtonState {
  UINT m_nState = 0;        // BST_PUSHED, BST_FOCUS, BST_CHECKED
  bool m_bTracking = false;  // the left button went down on it and is held
  // Set by space going down and cleared by its release or by losing the focus. A key release
  // clicks only while this is set, so a space pressed in another window and released here does
  // nothing.
  bool m_bSpaceDown = false;
};

DWORD TypeOf(HWND hWnd) { return static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)) & BS_TYPEMASK; }

// Decides which buttons report focus changes to the dialog manager. Owner-drawn buttons are not
// among them.
bool IsPushType(DWORD nType) {
  return nType == BS_PUSHBUTTON || nType == BS_DEFPUSHBUTTON || nType == BS_USERBUTTON;
}

void Redraw(HWND hWnd) { InvalidateRect(hWnd, nullptr, FALSE); }

// Repaints only when the bit really changes, so a held press can call this on each mouse move
// without flicker.
void SetPushed(HWND hWnd, ButtonState* pState, bool bPushed) {
  const UINT nOld = pState->m_nState;
  if (bPushed) {
    pState->m_nState |= BST_PUSHED;
  } else {
    pState->m_nState &= ~BST_PUSHED;
  }
  if (nOld != pState->m_nState) Redraw(hWnd);
}

// The coordinates are read as signed because a captured mouse also reports points left of or above
// the button: a low word of 0xFFFF is x = -1, which is outside.
bool PointInside(HWND hWnd, LPARAM lParam) {
  RECT rc;
  GetClientRect(hWnd, &rc);
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&rc, pt) != FALSE;
}

// Sends BN_CLICKED; the parent may destroy the button while handling it.
void Click(HWND hWnd) { NotifyParent(hWnd, BN_CLICKED); }

// ---- Painting ---------------------------------------------------------------------

void DrawCaption(HDC hdc, HWND hWnd, RECT rc, bool bEnabled) {
  // A caption is cut to 511 characters and the terminator.
  char szText[512];
  const int n = GetWindowTextA(hWnd, szText, sizeof(szText));
  if (n <= 0) return;
  HGDIOBJ hOldFont = SelectObject(hdc, ControlFont(hWnd));
  SetBkMode(hdc, TRANSPARENT);
  const UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (!bEnabled) {
    // Disabled text is embossed: a highlight copy one pixel down-right,
    // the shadow colour on top.
    RECT rcLight = rc;
    OffsetRect(&rcLight, 1, 1);
    SetTextColor(hdc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextA(hdc, szText, n, &rcLight, nFormat);
    SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  } else {
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  }
  DrawTextA(hdc, szText, n, &rc, nFormat);
  SelectObject(hdc, hOldFont);
}

// Works from the outside in: rcFace starts as the client area and shrinks past each ring drawn. A
// raised default button of 75 by 23 goes from 0,0,75,23 to 1,1,74,22 after the black ring and to
// 3,3,72,20 after the two edge rings.
void PaintPushButton(HWND hWnd, HDC hdc, const ButtonState& state) {
  RECT rc;
  GetClientRect(hWnd, &rc);
  const DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
  const bool bDefault = (dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  const bool bPushed = (state.m_nState & BST_PUSHED) != 0;
  const bool bFocus = (state.m_nState & BST_FOCUS) != 0;
  const bool bEnabled = IsWindowEnabled(hWnd) != FALSE;
  const bool bFlat = (dwStyle & BS_FLAT) != 0;

  FillSysColor(hdc, rc, COLOR_BTNFACE);
  RECT rcFace = rc;
  if (bDefault) {
    // The default button wears a black ring outside its edges.
    FrameRect(hdc, &rcFace, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&rcFace, -1, -1);
  }
  // The flat look comes first, so a flat button shows its press as a shadow ring inside the frame,
  // default or not. It also gives up two pixels a side, as the other looks do.
  if (bFlat) {
    FrameRect(hdc, &rcFace, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&rcFace, -1, -1);
    if (bPushed) FrameRect(hdc, &rcFace, GetSysColorBrush(COLOR_3DSHADOW));
    InflateRect(&rcFace, -1, -1);
  } else if (bPushed && bDefault) {
    // A pressed default button: one shadow ring, the face flat inside.
    FrameRect(hdc, &rcFace, GetSysColorBrush(COLOR_3DSHADOW));
    // Two pixels although only one ring was drawn: the face then has the size of the raised one,
    // and the focus rectangle does not jump when the button goes down.
    InflateRect(&rcFace, -2, -2);
  } else if (bPushed) {
    // The colour pairs of DrawRaisedFrame in reverse order, which turns the raised edge into a
    // sunken one.
    DrawEdgeRing(hdc, rcFace, COLOR_3DDKSHADOW, COLOR_3DHILIGHT);
    const RECT inner{rcFace.left + 1, rcFace.top + 1, rcFace.right - 1, rcFace.bottom - 1};
    DrawEdgeRing(hdc, inner, COLOR_3DSHADOW, COLOR_3DLIGHT);
    InflateRect(&rcFace, -2, -2);
  } else {
    DrawRaisedFrame(hdc, rcFace);
    InflateRect(&rcFace, -2, -2);
  }
  RECT rcText = rcFace;
  // Only the caption moves with the press. The focus rectangle is taken from rcFace and stays in
  // place.
  if (bPushed) OffsetRect(&rcText, 1, 1);
  DrawCaption(hdc, hWnd, rcText, bEnabled);
  if (bFocus) {
    RECT rcFocus = rcFace;
    InflateRect(&rcFocus, -1, -1);
    DrawDottedFocusRect(hdc, rcFocus);
  }
}

// Describes the button in a DRAWITEMSTRUCT and has the parent draw it. The struct lives on this
// stack, which is enough because SendMessageA returns only after the parent has handled the
// message. Without a parent nothing is drawn.
void PaintOwnerDraw(HWND hWnd, HDC hdc, const ButtonState& state, UINT nAction) {
  HWND hParent = GetParent(hWnd);
  if (hParent == nullptr) return;
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hWnd));
  dis.itemAction = nAction;
  if ((state.m_nState & BST_PUSHED) != 0) dis.itemState |= ODS_SELECTED;
  if (GetFocus() == hWnd) dis.itemState |= ODS_FOCUS;
  if (!IsWindowEnabled(hWnd)) dis.itemState |= ODS_DISABLED;
  dis.hwndItem = hWnd;
  dis.hDC = hdc;
  GetClientRect(hWnd, &dis.rcItem);
  SendMessageA(hParent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// Every type but BS_OWNERDRAW gets the push button look.
void Paint(HWND hWnd, HDC hdc, const ButtonState& state) {
  if (TypeOf(hWnd) == BS_OWNERDRAW) {
    PaintOwnerDraw(hWnd, hdc, state, ODA_DRAWENTIRE);
  } else {
    PaintPushButton(hWnd, hdc, state);
  }
}

LRESULT DlgCode(HWND hWnd) {
  switch (TypeOf(hWnd)) {
    case BS_PUSHBUTTON:
    case BS_USERBUTTON:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
      return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
      return DLGC_STATIC;
    // Owner-drawn buttons end up here and so carry neither of the default-button flags.
    default:
      return DLGC_BUTTON;
  }
}

// ---- Press tracking ------------------------------------------------------------
// A press takes the capture and the focus and shows the button pushed; while
// it is held the button shows pushed only with the pointer over it; the
// release over it clicks. Losing the capture ends the press without a click.

// Returns without touching the state when a handler destroyed the button.
void BeginPress(HWND hWnd, ButtonState* pState, bool bDoubleClick) {
  // A double click is a second press; only BS_NOTIFY buttons say so.
  if (bDoubleClick && (GetWindowLongA(hWnd, GWL_STYLE) & BS_NOTIFY) != 0) {
    NotifyParent(hWnd, BN_DOUBLECLICKED);
    if (!IsWindow(hWnd)) return;
  }
  // Set before the capture and focus calls, since these can run other handlers: if one of them
  // takes the capture away, CancelPress must find a press to end.
  pState->m_bTracking = true;
  SetCapture(hWnd);
  if (GetFocus() != hWnd) SetFocus(hWnd);
  if (!IsWindow(hWnd)) return;
  // The focus change may have ended the press (or replaced the state).
  pState = StateOf<ButtonState>(hWnd);
  if (pState != nullptr && pState->m_bTracking) SetPushed(hWnd, pState, true);
}

void TrackPress(HWND hWnd, ButtonState* pState, LPARAM lParam) {
  // Without a press, moves over the button leave the pushed look alone, also while the space key
  // holds it down.
  if (pState->m_bTracking) SetPushed(hWnd, pState, PointInside(hWnd, lParam));
}

// The order matters. Tracking ends first, so the WM_CAPTURECHANGED caused by ReleaseCapture finds
// no press in CancelPress. The pushed bit is read before it is cleared. The click comes last,
// because the parent may destroy the button and pState with it.
void EndPress(HWND hWnd, ButtonState* pState, LPARAM lParam) {
  if (!pState->m_bTracking) return;
  pState->m_bTracking = false;
  const bool bInside = PointInside(hWnd, lParam) && (pState->m_nState & BST_PUSHED) != 0;
  SetPushed(hWnd, pState, false);
  if (GetCapture() == hWnd) ReleaseCapture();
  if (bInside && IsWindow(hWnd)) Click(hWnd);
}

void CancelPress(HWND hWnd, ButtonState* pState) {
  if (!pState->m_bTracking) return;
  pState->m_bTracking = false;
  SetPushed(hWnd, pState, false);
}

// ---- Messages ---------------------------------------------------------------------

LRESULT OnMessage(HWND hWnd, ButtonState* pState, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_GETDLGCODE:
      return DlgCode(hWnd);
    case WM_ERASEBKGND:
      // Push buttons paint their whole face; owner-drawn ones leave it to
      // their owner, who may erase here first.
      return TypeOf(hWnd) == BS_OWNERDRAW ? DefWindowProcA(hWnd, uMsg, wParam, lParam) : 1;
    case WM_PAINT:
      return controls::PaintControl(hWnd, [&](HDC hdc) { Paint(hWnd, hdc, *pState); });
    case WM_SETTEXT: {
      // The default handling stores the text; DrawCaption reads it back with GetWindowTextA at the
      // next paint.
      const LRESULT r = DefWindowProcA(hWnd, uMsg, wParam, lParam);
      Redraw(hWnd);
      return r;
    }
    case WM_ENABLE:
      if (!wParam) pState->m_bTracking = false;
      Redraw(hWnd);
      return 0;
    case WM_SETFOCUS:
      pState->m_nState |= BST_FOCUS;
      Redraw(hWnd);
      if (IsPushType(TypeOf(hWnd))) OnDialogFocusChange(GetParent(hWnd), hWnd);
      if ((GetWindowLongA(hWnd, GWL_STYLE) & BS_NOTIFY) != 0) NotifyParent(hWnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      pState->m_nState &= ~BST_FOCUS;
      pState->m_bSpaceDown = false;
      // Losing the focus ends a space press without a click, so the button comes up. A mouse press
      // stays, as it lives by the capture and not by the focus.
      if ((pState->m_nState & BST_PUSHED) != 0 && !pState->m_bTracking) pState->m_nState &= ~BST_PUSHED;
      Redraw(hWnd);
      // For WM_KILLFOCUS, wParam is the window that gets the focus, so the dialog manager learns
      // where it went.
      if (IsPushType(TypeOf(hWnd))) OnDialogFocusChange(GetParent(hWnd), reinterpret_cast<HWND>(wParam));
      if (IsWindow(hWnd) && (GetWindowLongA(hWnd, GWL_STYLE) & BS_NOTIFY) != 0) NotifyParent(hWnd, BN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      BeginPress(hWnd, pState, uMsg == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      TrackPress(hWnd, pState, lParam);
      return 0;
    case WM_LBUTTONUP:
      EndPress(hWnd, pState, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture. When it is this button, nothing was lost and the
      // press goes on.
      if (reinterpret_cast<HWND>(lParam) != hWnd) CancelPress(hWnd, pState);
      return 0;
    case WM_KEYDOWN:
      // Space is left to the default handling during a mouse press, so one push cannot click
      // twice. Auto-repeat lands here again without effect, as the bit is already set.
      if (wParam == static_cast<WPARAM>(VK_SPACE) && !pState->m_bTracking) {
        pState->m_bSpaceDown = true;
        SetPushed(hWnd, pState, true);
        return 0;
      }
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    case WM_KEYUP:
      if (wParam == static_cast<WPARAM>(VK_SPACE) && pState->m_bSpaceDown) {
        // Cleared before Click, after which pState may be gone.
        pState->m_bSpaceDown = false;
        SetPushed(hWnd, pState, false);
        Click(hWnd);
        return 0;
      }
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    case BM_GETSTATE:
      return static_cast<LRESULT>(pState->m_nState);
    case BM_SETSTATE:
      // Changes the look only; no click is sent.
      SetPushed(hWnd, pState, wParam != 0);
      return 0;
    case BM_GETCHECK:
      return static_cast<LRESULT>(pState->m_nState & (BST_CHECKED | BST_INDETERMINATE));
    case BM_SETCHECK:
      // Replaces the two check bits and keeps the rest. With the usual values, a focused and
      // checked state of 9 and a wParam of 2 give (9 & ~3) | 2 = 10.
      pState->m_nState = (pState->m_nState & ~(BST_CHECKED | BST_INDETERMINATE)) |
                         (static_cast<UINT>(wParam) & (BST_CHECKED | BST_INDETERMINATE));
      Redraw(hWnd);
      return 0;
    case BM_SETSTYLE: {
      const DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
      // The button styles sit in the low word and the window styles in the high word, which must
      // survive: 0x50010000 with a wParam of 1 becomes 0x50010001.
      const DWORD dwNew = (dwStyle & 0xFFFF0000u) | (static_cast<DWORD>(wParam) & 0xFFFFu);
      if (dwNew != dwStyle) {
        SetWindowLongA(hWnd, GWL_STYLE, static_cast<LONG>(dwNew));
        if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) Redraw(hWnd);
      }
      return 0;
    }
    case BM_CLICK:
      if (!IsWindowEnabled(hWnd)) return 0;
      SetPushed(hWnd, pState, true);
      SetPushed(hWnd, pState, false);
      // Last again, since the parent may destroy the button here.
      Click(hWnd);
      return 0;
    default:
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
}

}  // namespace

LRESULT ButtonProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return RunWithState<ButtonState>(hWnd, uMsg, wParam, lParam,
                                   [&](ButtonState* p) { return OnMessage(hWnd, p, uMsg, wParam, lParam); });
}

}  // namespace controls
