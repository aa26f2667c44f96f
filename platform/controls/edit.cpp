// The "Edit" class, single-line: typing (GBK double-byte characters as one
// unit), caret and selection by mouse and keyboard, horizontal scrolling,
// and EN_UPDATE/EN_CHANGE after every change of the text, including one
// made by WM_SETTEXT. It asks for no Enter, Tab or Esc, so those reach the
// dialog.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/controls/classic_draw.h"
#include "platform/controls/control_classes.h"
#include "platform/controls/control_defs.h"
#include "platform/controls/control_paint.h"
#include "platform/controls/edit_text.h"
#include "platform/core/text_copy.h"
#include "platform/core/user.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

constexpr int kMargin = 1;
constexpr int kDefaultLimit = 30000;
// One below the largest int, so the limit and positions up to it fit in an int.
constexpr int kMaxLimit = 0x7FFFFFFE;

// Everything one edit remembers. Positions are byte indices that should sit on character
// boundaries, so that no double-byte character is split. RunWithState deletes this object on
// WM_NCDESTROY, so after any call that may notify the parent, check IsWindow before touching it
// again.
struct EditState {
  EditText m_text;
  int m_nLimit = kDefaultLimit;
  int m_nScroll = 0;          // byte index of the first visible character
  bool m_bFocused = false;
  bool m_bTracking = false;   // selecting with the mouse
  bool m_bModified = false;
  unsigned char m_nLead = 0;  // a lead byte waiting for its trail byte
};

DWORD StyleOf(HWND hWnd) { return static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)); }

int LineHeightOf(HWND hWnd);

// The area text is drawn in, in client coordinates: a pixel in from the
// sides, and from the top when the box is high enough for it.
RECT FormatRect(HWND hWnd) {
  RECT rc;
  GetClientRect(hWnd, &rc);
  rc.left += kMargin;
  rc.right -= kMargin;
  // A box narrower than both margins gets an empty area instead of a negative width.
  if (rc.right < rc.left) rc.right = rc.left;
  // With a 16-pixel line, a client height of 18 gets the top margin and a height of 17 does not,
  // as the text would otherwise lose its last row.
  if (rc.bottom - rc.top >= LineHeightOf(hWnd) + 2 * kMargin) rc.top += kMargin;
  return rc;
}

// Measures text in the control's font.
class Measure {
 public:
  explicit Measure(HWND hWnd) : m_hWnd(hWnd), m_hdc(GetDC(hWnd)) {
    m_hOld = SelectObject(m_hdc, ControlFont(hWnd));
  }
  // The old font goes back before the DC is released, so the control's font is not left selected
  // in it.
  ~Measure() {
    SelectObject(m_hdc, m_hOld);
    ReleaseDC(m_hWnd, m_hdc);
  }
  // A copy would release the same DC twice.
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;

  // Measures the bytes from nFrom up to but not including nTo; an empty or reversed range is 0
  // wide.
  int Width(const std::string& s, int nFrom, int nTo) const {
    if (nTo <= nFrom) return 0;
    SIZE size{0, 0};
    GetTextExtentPoint32A(m_hdc, s.data() + nFrom, nTo - nFrom, &size);
    return size.cx;
  }
  int LineHeight() const { return FontLineHeight(m_hdc); }

 private:
  HWND m_hWnd;
  HDC m_hdc;
  HGDIOBJ m_hOld;
};

int LineHeightOf(HWND hWnd) { return Measure(hWnd).LineHeight(); }

// Scrolls so that the caret shows inside the format rectangle.
void ScrollToCaret(HWND hWnd, EditState* p) {
  const EditText& t = p->m_text;
  const int nCaret = t.Caret();
  // The text may have become shorter since the last scroll, so the old position is first pulled
  // back inside it and onto a character boundary.
  p->m_nScroll = t.Boundary(std::min(p->m_nScroll, t.Length()));
  if (nCaret < p->m_nScroll) {
    p->m_nScroll = nCaret;
    return;
  }
  const RECT rc = FormatRect(hWnd);
  const int nWidth = rc.right - rc.left;
  Measure m(hWnd);
  // Moves on one character at a time until the caret lies inside. With a width of 50, 8-pixel
  // characters and the caret after 10 of them, scrolling stops at character 4, where 6 * 8 = 48 is
  // below 50.
  while (p->m_nScroll < nCaret && m.Width(t.Text(), p->m_nScroll, nCaret) >= nWidth)
    p->m_nScroll = t.NextBoundary(p->m_nScroll);
  // Show as much of the text as fits when the end is in view.
  while (p->m_nScroll > 0 && m.Width(t.Text(), t.PrevBoundary(p->m_nScroll), t.Length()) < nWidth)
    p->m_nScroll = t.PrevBoundary(p->m_nScroll);
}

// The byte position nearest a client x.
int PositionAt(HWND hWnd, const EditState* p, int x) {
  const EditText& t = p->m_text;
  const RECT rc = FormatRect(hWnd);
  Measure m(hWnd);
  // Left of the text the answer is one character before the first visible one, so dragging out on
  // that side scrolls back step by step.
  if (x < rc.left) return t.PrevBoundary(p->m_nScroll);
  int nPos = p->m_nScroll;
  int nLeft = rc.left;
  while (nPos < t.Length()) {
    const int nNext = t.NextBoundary(nPos);
    // Measured from the first visible character each time, in the same way as the drawing, instead
    // of adding up single widths.
    const int nRight = rc.left + m.Width(t.Text(), p->m_nScroll, nNext);
    // Picks the nearer side of the character, with the midpoint rounded up: for edges at 1 and 8
    // the middle is 5, so x = 4 falls before the character and x = 5 after it.
    if (x < (nLeft + nRight) / 2 + ((nLeft + nRight) % 2)) return nPos;
    nPos = nNext;
    nLeft = nRight;
  }
  return nPos;
}

// Keeps the window manager's copy of the text (read by other threads)
// in step.
void StoreText(HWND hWnd, const EditState* p) {
  // Goes straight to the default processing. Setting the text through the window would come back
  // as WM_SETTEXT, and so to TextChanged again.
  DefWindowProcA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(p->m_text.Text().c_str()));
}

// After a change of the text: repaint, then EN_UPDATE and EN_CHANGE. The
// parent may destroy the control on either; the result says whether the
// control still exists.
bool TextChanged(HWND hWnd, EditState* p) {
  p->m_bModified = true;
  // The copy is stored before the notifications, so the new text is in place when the parent
  // reacts. Callers must not use p once this function returns false.
  StoreText(hWnd, p);
  ScrollToCaret(hWnd, p);
  InvalidateRect(hWnd, nullptr, FALSE);
  NotifyParent(hWnd, EN_UPDATE);
  if (!IsWindow(hWnd)) return false;
  NotifyParent(hWnd, EN_CHANGE);
  return IsWindow(hWnd) != FALSE;
}

void SelectionMoved(HWND hWnd, EditState* p) {
  ScrollToCaret(hWnd, p);
  InvalidateRect(hWnd, nullptr, FALSE);
}

// Whether the text with the insertion still fits the box, for controls
// that do not scroll.
bool FitsWithout(HWND hWnd, const EditState* p, const std::string& strInsert) {
  // A scrolling edit takes text of any width; only the limit in bytes applies to it.
  if ((StyleOf(hWnd) & ES_AUTOHSCROLL) != 0) return true;
  const EditText& t = p->m_text;
  std::string s = t.Text();
  // Builds the text as it would be after the insertion, with the selection replaced, so typing
  // over a selection in a full box can still succeed.
  s.replace(static_cast<size_t>(t.SelStart()), static_cast<size_t>(t.SelEnd() - t.SelStart()), strInsert);
  const RECT rc = FormatRect(hWnd);
  Measure m(hWnd);
  // Strictly less, which leaves a pixel for the caret behind the last character.
  return m.Width(s, 0, static_cast<int>(s.size())) < rc.right - rc.left;
}

// Typed or replaced text: the limit, ES_NUMBER and the case styles apply.
void InsertText(HWND hWnd, EditState* p, std::string strInsert, bool bTyped) {
  const DWORD dwStyle = StyleOf(hWnd);
  // Typing is refused here, while EM_REPLACESEL passes bTyped as false and still gets through.
  if ((dwStyle & ES_READONLY) != 0 && bTyped) return;
  for (char& c : strInsert) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) continue;
    if ((dwStyle & ES_UPPERCASE) != 0) c = static_cast<char>(std::toupper(u));
    if ((dwStyle & ES_LOWERCASE) != 0) c = static_cast<char>(std::tolower(u));
  }
  // One character that is not a digit rejects the whole insertion; nothing is filtered out of it.
  if (bTyped && (dwStyle & ES_NUMBER) != 0) {
    for (char c : strInsert)
      if (c < '0' || c > '9') return;
  }
  if (!FitsWithout(hWnd, p, strInsert)) {
    NotifyParent(hWnd, EN_MAXTEXT);
    return;
  }
  bool bTruncated = false;
  const bool bChanged = p->m_text.Replace(strInsert, p->m_nLimit, &bTruncated);
  // A false result means the control and its state are gone, so p must not be used after this.
  if (bChanged && !TextChanged(hWnd, p)) return;
  if (bTruncated && IsWindow(hWnd)) NotifyParent(hWnd, EN_MAXTEXT);
}

void OnChar(HWND hWnd, EditState* p, WPARAM wParam) {
  const auto c = static_cast<unsigned char>(wParam & 0xFF);
  if (p->m_nLead != 0) {
    const unsigned char nLead = p->m_nLead;
    // The waiting byte is cleared whatever follows. If c is no trail byte, the lead byte is
    // dropped and c is handled below as a character of its own.
    p->m_nLead = 0;
    if (IsGbkTrailByte(c)) {
      const char sz[2] = {static_cast<char>(nLead), static_cast<char>(c)};
      InsertText(hWnd, p, std::string(sz, 2), true);
      return;
    }
  }
  // Has to come before the control-character test, which would discard 0x08.
  if (c == 0x08) {
    if ((StyleOf(hWnd) & ES_READONLY) == 0 && p->m_text.Backspace()) TextChanged(hWnd, p);
    return;
  }
  if (c < 0x20 || c == 0x7F) return;  // Enter, Tab, Esc and control keys are not text
  if (IsGbkLeadByte(c)) {
    // Held back until the next WM_CHAR: for the bytes 0xD6 0xD0 nothing is inserted at the first,
    // and both go in together at the second.
    p->m_nLead = c;
    return;
  }
  InsertText(hWnd, p, std::string(1, static_cast<char>(c)), true);
}

void OnKeyDown(HWND hWnd, EditState* p, WPARAM vk) {
  const bool bShift = GetKeyState(VK_SHIFT) < 0;
  const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
  EditText& t = p->m_text;
  switch (static_cast<int>(vk)) {
    case VK_LEFT:
      // A plain arrow drops the selection and puts the caret at its near end, without an extra
      // step; VK_RIGHT does the same with the far end.
      if (!bShift && t.HasSelection()) {
        t.MoveTo(t.SelStart(), false);
      } else if (bCtrl) {
        // Steps back one character before looking for the word, so that a caret at the start of a
        // word can reach the one before it.
        int nPos = t.PrevBoundary(t.Caret());
        int nStart = nPos, nEnd = nPos;
        t.WordAt(nPos, &nStart, &nEnd);
        t.MoveTo(nStart, bShift);
      } else {
        t.MoveTo(t.PrevBoundary(t.Caret()), bShift);
      }
      break;
    case VK_RIGHT:
      if (!bShift && t.HasSelection()) {
        t.MoveTo(t.SelEnd(), false);
      } else if (bCtrl) {
        int nStart = t.Caret(), nEnd = t.Caret();
        t.WordAt(t.Caret(), &nStart, &nEnd);
        t.MoveTo(nEnd, bShift);
      } else {
        t.MoveTo(t.NextBoundary(t.Caret()), bShift);
      }
      break;
    case VK_HOME:
      t.MoveTo(0, bShift);
      break;
    case VK_END:
      t.MoveTo(t.Length(), bShift);
      break;
    case VK_DELETE:
      // Returns without SelectionMoved: TextChanged has already scrolled and repainted, and the
      // parent may have destroyed the control.
      if ((StyleOf(hWnd) & ES_READONLY) == 0 && t.Delete()) TextChanged(hWnd, p);
      return;
    default:
      return;
  }
  SelectionMoved(hWnd, p);
}

void Paint(HWND hWnd, HDC hdc, EditState* p) {
  RECT rcClient;
  GetClientRect(hWnd, &rcClient);
  const DWORD dwStyle = StyleOf(hWnd);
  const bool bEnabled = IsWindowEnabled(hWnd) != FALSE;
  // Read-only and disabled edits take the colours of a static.
  const UINT nColorMsg = (!bEnabled || (dwStyle & ES_READONLY) != 0) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  // The parent can also set the text colour in this DC while it answers, so it is asked before any
  // text is drawn.
  HBRUSH hBrush = nullptr;
  if (HWND hParent = GetParent(hWnd)) {
    hBrush = reinterpret_cast<HBRUSH>(
        SendMessageA(hParent, nColorMsg, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hWnd)));
  } else {
    hBrush = reinterpret_cast<HBRUSH>(
        DefWindowProcA(hWnd, nColorMsg, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hWnd)));
  }
  if (hBrush == nullptr) hBrush = GetSysColorBrush(COLOR_WINDOW);
  FillRect(hdc, &rcClient, hBrush);
  // Comes after the parent's answer, so the grey of a disabled edit wins over its text colour.
  if (!bEnabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));

  const RECT rc = FormatRect(hWnd);
  HGDIOBJ hOldFont = SelectObject(hdc, ControlFont(hWnd));
  const int nLine = FontLineHeight(hdc);
  const int y = rc.top;
  const EditText& t = p->m_text;
  const std::string& s = t.Text();
  const bool bShowSel = t.HasSelection() && (p->m_bFocused || (dwStyle & ES_NOHIDESEL) != 0);
  // A hidden selection puts both ends at the end of the text, so the first run draws everything. A
  // shown one is clamped to the visible part: scrolled to 4 with 2 to 7 selected, the runs are 4-4
  // (empty), 4-7 highlighted and 7 to the end.
  const int nSelStart = bShowSel ? std::max(t.SelStart(), p->m_nScroll) : t.Length();
  const int nSelEnd = bShowSel ? std::max(t.SelEnd(), p->m_nScroll) : t.Length();
  SIZE size{0, 0};
  int x = rc.left;
  // Saves the DC so that the clip rectangle and the background mode are undone before the caret is
  // drawn.
  SaveDC(hdc);
  IntersectClipRect(hdc, rc.left, rcClient.top, rc.right, rcClient.bottom);
  SetBkMode(hdc, TRANSPARENT);
  // Draws one stretch of text and moves x past it, so the calls below have to go from left to
  // right.
  auto Run = [&](int nFrom, int nTo, bool bSelected) {
    if (nTo <= nFrom) return;
    GetTextExtentPoint32A(hdc, s.data() + nFrom, nTo - nFrom, &size);
    if (bSelected) {
      const RECT rcSel{x, y, x + size.cx, y + nLine};
      FillRect(hdc, &rcSel, GetSysColorBrush(COLOR_HIGHLIGHT));
      const COLORREF crOld = SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      TextOutA(hdc, x, y, s.data() + nFrom, nTo - nFrom);
      SetTextColor(hdc, crOld);
    } else {
      TextOutA(hdc, x, y, s.data() + nFrom, nTo - nFrom);
    }
    x += size.cx;
  };
  Run(p->m_nScroll, nSelStart, false);
  Run(nSelStart, nSelEnd, true);
  Run(nSelEnd, t.Length(), false);
  RestoreDC(hdc, -1);

  if (p->m_bFocused) {
    // The caret: a one-pixel line as high as the text.
    int nCaretX = rc.left;
    if (t.Caret() > p->m_nScroll) {
      GetTextExtentPoint32A(hdc, s.data() + p->m_nScroll, t.Caret() - p->m_nScroll, &size);
      nCaretX += size.cx;
    }
    // Keeps the caret on the last pixel column when the text reaches the edge: in a client area 60
    // wide it is drawn at 59 at most.
    nCaretX = std::min(nCaretX, static_cast<int>(rcClient.right) - 1);
    const RECT rcCaret{nCaretX, y, nCaretX + 1, std::min(y + nLine, static_cast<int>(rcClient.bottom))};
    FillRect(hdc, &rcCaret, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
  // The control's font was selected before SaveDC, so RestoreDC did not take it out; that is done
  // here.
  SelectObject(hdc, hOldFont);
}

LRESULT GetSel(const EditState* p, WPARAM wParam, LPARAM lParam) {
  const int nStart = p->m_text.SelStart();
  const int nEnd = p->m_text.SelEnd();
  if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(nStart);
  if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(nEnd);
  // Positions above 65535 do not fit the packed result and give -1, but the DWORDs above have been
  // filled in correctly. A selection from 3 to 7 packs to 0x00070003.
  if (nStart > 0xFFFF || nEnd > 0xFFFF) return -1;
  return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(nStart), static_cast<WORD>(nEnd)));
}

void OnCreate(HWND hWnd) {
  // A plain border becomes the sunken client edge of the three-dimensional
  // look.
  const DWORD dwStyle = StyleOf(hWnd);
  if ((dwStyle & WS_BORDER) != 0) {
    // The style bits alone do not change the frame; the SetWindowPos call with SWP_FRAMECHANGED
    // makes the window recompute it without moving.
    SetWindowLongA(hWnd, GWL_STYLE, static_cast<LONG>(dwStyle & ~WS_BORDER));
    SetWindowLongA(hWnd, GWL_EXSTYLE, static_cast<LONG>(GetWindowLongA(hWnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE));
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

// The text the window is created with is the edit's first text.
void InitState(EditState& state, const CREATESTRUCTA* pcs) {
  // The name may be a resource number in place of a pointer, and reading that as a string would
  // fail. Set during WM_NCCREATE, this first text sends no notifications.
  if (pcs != nullptr && pcs->lpszName != nullptr && !IS_INTRESOURCE(pcs->lpszName)) state.m_text.SetText(pcs->lpszName);
}

LRESULT OnMessage(HWND hWnd, EditState* p, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE:
      OnCreate(hWnd);
      return 0;
    case WM_GETDLGCODE:
      // Claims characters and arrows but not Tab or all keys. DLGC_HASSETSEL is what makes
      // SetDialogFocus select the text on arrival.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_ERASEBKGND:
      return 1;  // the paint fills the background
    case WM_PAINT:
      return controls::PaintControl(hWnd, [&](HDC hdc) { Paint(hWnd, hdc, p); });
    case WM_SETTEXT: {
      const char* psz = reinterpret_cast<const char*>(lParam);
      p->m_text.SetText(psz != nullptr ? psz : "");
      p->m_nScroll = 0;
      p->m_nLead = 0;
      // On false the state has been deleted along with the window, so the flag below must not be
      // written.
      if (!TextChanged(hWnd, p)) return TRUE;
      // TextChanged has just set the flag; text set by the program does not count as the user's
      // change. During EN_UPDATE and EN_CHANGE it still reads as modified.
      p->m_bModified = false;
      return TRUE;
    }
    case WM_GETTEXT:
      return static_cast<LRESULT>(core::CopyTextToBuffer(p->m_text.Text(), reinterpret_cast<char*>(lParam), wParam));
    case WM_GETTEXTLENGTH:
      return p->m_text.Length();
    case WM_SETFONT:
      // The default processing goes first, because ScrollToCaret then measures in the control's
      // font.
      DefWindowProcA(hWnd, uMsg, wParam, lParam);
      ScrollToCaret(hWnd, p);
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) InvalidateRect(hWnd, nullptr, FALSE);
      return 0;
    case WM_SIZE:
      ScrollToCaret(hWnd, p);
      InvalidateRect(hWnd, nullptr, FALSE);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hWnd, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
      p->m_bFocused = true;
      InvalidateRect(hWnd, nullptr, FALSE);
      NotifyParent(hWnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      p->m_bFocused = false;
      // A lead byte left waiting here would otherwise pair with the first byte typed after the
      // focus comes back.
      p->m_nLead = 0;
      InvalidateRect(hWnd, nullptr, FALSE);
      NotifyParent(hWnd, EN_KILLFOCUS);
      return 0;
    case WM_CHAR:
      OnChar(hWnd, p, wParam);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(hWnd, p, wParam);
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hWnd) {
        SetFocus(hWnd);
        // Taking the focus sends EN_SETFOCUS, and the parent may destroy the control in response;
        // p would then be gone.
        if (!IsWindow(hWnd)) return 0;
      }
      const bool bShift = (wParam & MK_SHIFT) != 0;
      p->m_text.MoveTo(PositionAt(hWnd, p, GET_X_LPARAM(lParam)), bShift);
      p->m_bTracking = true;
      // With the mouse captured, moves outside the control still arrive and extend the selection.
      SetCapture(hWnd);
      SelectionMoved(hWnd, p);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      int nStart = 0, nEnd = 0;
      p->m_text.WordAt(PositionAt(hWnd, p, GET_X_LPARAM(lParam)), &nStart, &nEnd);
      p->m_text.SetSel(nStart, nEnd);
      SelectionMoved(hWnd, p);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (p->m_bTracking) {
        const int nPos = PositionAt(hWnd, p, GET_X_LPARAM(lParam));
        // Repaints when the mouse reaches another character, not for every pixel moved.
        if (nPos != p->m_text.Caret()) {
          p->m_text.MoveTo(nPos, true);
          SelectionMoved(hWnd, p);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (p->m_bTracking) {
        // Cleared before the release, as ReleaseCapture sends WM_CAPTURECHANGED back to this
        // window.
        p->m_bTracking = false;
        if (GetCapture() == hWnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window has taken the mouse, so no button-up will arrive to end the selecting.
      if (reinterpret_cast<HWND>(lParam) != hWnd) p->m_bTracking = false;
      return 0;
    case EM_GETSEL:
      return GetSel(p, wParam, lParam);
    case EM_SETSEL:
      // The cast through INT_PTR keeps a start of -1 negative. The view does not scroll here; a
      // caller that wants the caret visible sends EM_SCROLLCARET afterwards.
      p->m_text.SetSel(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam));
      InvalidateRect(hWnd, nullptr, FALSE);
      return 0;
    case EM_SCROLLCARET:
      SelectionMoved(hWnd, p);
      return TRUE;
    case EM_REPLACESEL: {
      const char* psz = reinterpret_cast<const char*>(lParam);
      // Not counted as typing: read-only and ES_NUMBER are passed over, while the case styles, the
      // box width and the limit still apply.
      InsertText(hWnd, p, psz != nullptr ? psz : "", false);
      return 0;
    }
    case EM_LIMITTEXT:
      p->m_nLimit = wParam == 0 || wParam > static_cast<WPARAM>(kMaxLimit) ? kMaxLimit : static_cast<int>(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return p->m_nLimit;
    case EM_GETMODIFY:
      return p->m_bModified ? TRUE : FALSE;
    case EM_SETMODIFY:
      p->m_bModified = wParam != 0;
      return 0;
    case EM_SETREADONLY: {
      const DWORD dwStyle = StyleOf(hWnd);
      SetWindowLongA(hWnd, GWL_STYLE, static_cast<LONG>(wParam ? dwStyle | ES_READONLY : dwStyle & ~ES_READONLY));
      InvalidateRect(hWnd, nullptr, FALSE);
      return TRUE;
    }
    case EM_GETLINECOUNT:
      return 1;
    case EM_LINELENGTH:
      return p->m_text.Length();
    case EM_GETFIRSTVISIBLELINE:
      return p->m_nScroll;
    case EM_GETRECT:
      if (lParam != 0) *reinterpret_cast<RECT*>(lParam) = FormatRect(hWnd);
      return 0;
    case EM_POSFROMCHAR: {
      const int nPos = p->m_text.Boundary(static_cast<int>(wParam));
      const RECT rc = FormatRect(hWnd);
      Measure m(hWnd);
      // A character scrolled out on the left gets an x below rc.left, found by measuring the
      // hidden text between it and the first visible one.
      const int x = nPos >= p->m_nScroll ? rc.left + m.Width(p->m_text.Text(), p->m_nScroll, nPos)
                                         : rc.left - m.Width(p->m_text.Text(), nPos, p->m_nScroll);
      return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(rc.top));
    }
    case EM_CHARFROMPOS:
      // Uses just the x of the point, as there is a single line, and answers with a byte index.
      return PositionAt(hWnd, p, GET_X_LPARAM(lParam));
    default:
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
}

}  // namespace

LRESULT EditProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return RunWithState<EditState>(
      hWnd, uMsg, wParam, lParam, [&](EditState* p) { return OnMessage(hWnd, p, uMsg, wParam, lParam); }, InitState);
}

}  // namespace controls
