/*
 * Shows and edits a limited number in a field with two arrows, painted through a memory bitmap.
 * DrawItem makes the edit child and the rectangles the mouse handlers test, so arrow presses
 * change nothing before the first paint. A press and a typed change take the same road: read the
 * edit's text, limit the number, write it back with m_bNotify at 0, set the flag to 1 again and
 * send m_strText to the parent. SetRange and SetValue leave the flag alone, so their text passes
 * through OnEditChange like typing.
 */
#include "lunadesk/controls/spin_edit.h"

#include <climits>
#include <cstdlib>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr LPCSTR kSongFace = "\xCB\xCE\xCC\xE5";  // 宋体
constexpr int kEditHeight = 14;

// The decimal number at the start of a text, 0 when there is none. Out of
// range numbers saturate instead of wrapping.
long long LeadingNumber(LPCSTR psz) { return psz != nullptr ? std::strtoll(psz, nullptr, 10) : 0; }

// Steps and limits are worked out in long long, so INT_MAX plus a step does not wrap. This brings
// the result back to int: 3000000000 becomes INT_MAX.
int Saturate(long long n) {
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

CString Decimal(int n) {
  CString s;
  s.Format("%d", n);
  return s;
}

// A filled triangle in a box, pointing up or down.
void DrawTriangle(CDC* pDC, const SpinArrowBox& box, bool bUp, COLORREF crColor) {
  CBrush brush(crColor);
  CPen pen(PS_SOLID, 1, crColor);
  CBrush* pOldBrush = pDC->SelectObject(&brush);
  CPen* pOldPen = pDC->SelectObject(&pen);
  pDC->SetPolyFillMode(WINDING);
  POINT points[3];
  if (bUp) {
    points[0] = POINT{box.nLeft, box.nBottom};
    points[1] = POINT{box.nRight, box.nBottom};
    points[2] = POINT{(box.nLeft + box.nRight) / 2, box.nTop};
  } else {
    points[0] = POINT{box.nLeft, box.nTop};
    points[1] = POINT{box.nRight, box.nTop};
    points[2] = POINT{(box.nLeft + box.nRight) / 2, box.nBottom};
  }
  pDC->Polygon(points, 3);
  pDC->SelectObject(pOldBrush);
  pDC->SelectObject(pOldPen);
}

}  // namespace

// The arrow side is measured from the right edge, and its width follows the height H. For a client
// of 100 x 22 the edit is (7, 4)-(75, 18), the separator column 76 and the arrow area (79, 1)-(99,
// 21), split at row 11. The up triangle then spans columns 83 to 91 and rows 3 to 7, the down one
// the same columns and rows 14 to 18.
SpinEditLayout ComputeSpinEditLayout(const RECT& rcClient, bool bUpPressed, bool bDownPressed) {
  const int L = rcClient.left;
  const int T = rcClient.top;
  const int R = rcClient.right;
  const int B = rcClient.bottom;
  const int H = B - T;
  SpinEditLayout layout;
  const int nEditTop = T + (H - kEditHeight) / 2;
  layout.rcEdit = CRect(L + 7, nEditTop, R - 25, nEditTop + kEditHeight);
  layout.nSeparatorX = R - H - 2;
  layout.rcButtons = CRect(R - H + 1, T + 1, R - 1, B - 1);
  const int nMid = (T + 1) + ((B - 1) - (T + 1)) / 2;
  layout.rcUp = CRect(R - H + 1, T + 1, R - 1, nMid);
  layout.rcDown = CRect(R - H + 1, nMid, R - 1, B - 1);
  layout.boxUp.nLeft = R - H + 5;
  layout.boxUp.nRight = layout.boxUp.nLeft + 8;
  layout.boxUp.nTop = bUpPressed ? T + 2 : T + 3;
  layout.boxUp.nBottom = layout.boxUp.nTop + 4;
  layout.boxDown.nLeft = R - H + 5;
  layout.boxDown.nRight = layout.boxDown.nLeft + 8;
  layout.boxDown.nBottom = bDownPressed ? B - 3 : B - 4;
  layout.boxDown.nTop = layout.boxDown.nBottom - 4;
  return layout;
}

BEGIN_MESSAGE_MAP(CSpinEdit, CButton)
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_MESSAGE(kMsgFocusToEdit, &CSpinEdit::OnFocusToEdit)
  ON_EN_CHANGE(IDC_SPIN_EDIT, &CSpinEdit::OnEditChange)
END_MESSAGE_MAP()

CSpinEdit::CSpinEdit()
    : m_nMinTextLen(4),
      m_pEdit(nullptr),
      m_boxUp{0, 0, 0, 0},
      m_boxDown{0, 0, 0, 0},
      m_bEditCreated(0),
      m_bNotify(1),
      m_bHover(0),
      m_bHoverUp(0),
      m_bHoverDown(0),
      m_bUpPressed(0),
      m_bDownPressed(0),
      m_bFocused(0),
      m_nMin(0),
      m_nMax(0),
      m_nStep(1),
      m_nValue(0),
      m_bMemValid(0) {}

CSpinEdit::~CSpinEdit() {
  ReleaseMemorySurface();
  // Messages the edit's end causes (its focus leaving) must not reach a
  // half-gone child, so it is unhooked before it goes.
  CEdit* pEdit = m_pEdit;
  m_pEdit = nullptr;
  m_bEditCreated = 0;
  delete pEdit;
  m_font.DeleteObject();
}

// The constructor leaves range and value at 0, so SetRange(1900, 2100) moves a fresh field to
// 1900. The text is rewritten even when the value was already inside, which can notify the parent.
void CSpinEdit::SetRange(int nMin, int nMax) {
  m_nMin = nMin;
  m_nMax = nMax;
  if (m_nValue < m_nMin) {
    m_nValue = m_nMin;
  } else if (m_nValue > m_nMax) {
    m_nValue = m_nMax;
  }
  UpdateText();
}

// Until SetRange has been called the range is 0 to 0 and a number given here ends as 0, so the
// range has to be set first.
void CSpinEdit::SetValue(int nValue) {
  m_nValue = nValue;
  if (m_nValue < m_nMin) {
    m_nValue = m_nMin;
  } else if (m_nValue > m_nMax) {
    m_nValue = m_nMax;
  }
  UpdateText();
}

void CSpinEdit::SetStep(int nStep) { m_nStep = nStep; }

// Reads the live text, so a half-typed 19 gives 19 while m_nValue still holds the last accepted
// number. Without an edit window m_strText stands in.
int CSpinEdit::GetValue() const {
  if (m_pEdit == nullptr || m_pEdit->m_hWnd == nullptr) return Saturate(LeadingNumber(m_strText));
  CString strText;
  m_pEdit->GetWindowText(strText);
  return Saturate(LeadingNumber(strText));
}

// Before the edit exists the text is just remembered; CreateEditChild later shows m_nValue itself.
void CSpinEdit::UpdateText() {
  m_strText = Decimal(m_nValue);
  if (m_pEdit != nullptr) m_pEdit->SetWindowText(m_strText);
}

// SetWindowText sends EN_CHANGE before it returns, and OnEditChange gives up while m_bNotify is 0.
// The flag is still 0 on return: the caller must set it to 1 once it has placed the selection, or
// later typing is ignored. Needs an edit child.
void CSpinEdit::SetEditTextQuietly(LPCSTR pszText) {
  m_bNotify = 0;
  m_pEdit->SetWindowText(pszText);
}

// Sends m_strText, so callers must have put the new text there first. The parent's handler runs
// inside this call and may destroy the field.
void CSpinEdit::NotifyParent() {
  HWND hParent = ::GetParent(m_hWnd);
  if (hParent == nullptr) return;
  ::SendMessageA(hParent, WM_SPINEDIT_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()),
                 reinterpret_cast<LPARAM>(static_cast<LPCSTR>(m_strText)));
}

// ---- Painting ---------------------------------------------------------------------

void CSpinEdit::CreateEditChild() {
  auto* pEdit = new CEdit;
  if (!pEdit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, m_rcEdit, this, IDC_SPIN_EDIT)) {
    delete pEdit;
    return;
  }
  // Set after Create has succeeded, so OnEditChange finds no edit during the creation and does
  // nothing. After a failure m_bEditCreated stays 0 and the next paint tries again.
  m_pEdit = pEdit;
  if (m_font.GetSafeHandle() == nullptr) m_font.CreateFont(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, kSongFace);
  m_pEdit->SetFont(&m_font, TRUE);
  // m_bNotify is 1 here: a value of four or more characters goes through OnEditChange and is
  // reported to the parent during the first paint.
  m_pEdit->SetWindowText(Decimal(m_nValue));
  m_bEditCreated = 1;
}

void CSpinEdit::PrepareMemorySurface(CDC* pDC) {
  if (m_bMemValid) {
    // A control that was resized gets a surface of its new size.
    BITMAP bm{};
    if (m_bmpMem.GetBitmap(&bm) != 0 && bm.bmWidth == m_rcClient.Width() && bm.bmHeight == m_rcClient.Height()) {
      return;
    }
    ReleaseMemorySurface();
  }
  if (!m_dcMem.CreateCompatibleDC(pDC)) return;
  // Made from the paint DC: a new memory DC holds a one-pixel monochrome bitmap, and a bitmap
  // compatible with that would have no colours.
  if (!m_bmpMem.CreateCompatibleBitmap(pDC, m_rcClient.Width(), m_rcClient.Height())) {
    m_dcMem.DeleteDC();
    return;
  }
  m_dcMem.SelectObject(&m_bmpMem);
  m_bMemValid = 1;
}

void CSpinEdit::ReleaseMemorySurface() {
  // The DC first: the bitmap cannot be deleted while it is selected.
  m_dcMem.DeleteDC();
  m_bmpMem.DeleteObject();
  m_bMemValid = 0;
}

void CSpinEdit::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  if (pDC == nullptr) return;
  GetClientRect(&m_rcClient);
  if (!m_bEditCreated) {
    m_rcEdit = ComputeSpinEditLayout(m_rcClient, false, false).rcEdit;
    CreateEditChild();
    // The field got the focus before its edit existed (the dialog's first
    // control): typing belongs in the edit.
    if (m_pEdit != nullptr && ::GetFocus() == m_hWnd) ::PostMessageA(m_hWnd, kMsgFocusToEdit, 0, 0);
  }
  m_rcEdit = ComputeSpinEditLayout(m_rcClient, false, false).rcEdit;
  if (m_pEdit != nullptr) {
    // There is no size handler here; the edit follows a resize, and a change of the enabled state,
    // at the next paint.
    m_pEdit->MoveWindow(&m_rcEdit, TRUE);
    const BOOL bEnabled = IsWindowEnabled();
    if ((m_pEdit->IsWindowEnabled() != FALSE) != (bEnabled != FALSE)) m_pEdit->EnableWindow(bEnabled);
  }

  GetClientRect(&m_rcClient);
  PrepareMemorySurface(pDC);
  if (!m_bMemValid) return;

  m_dcMem.FillSolidRect(&m_rcClient, IsWindowEnabled() ? kWhite : ::GetSysColor(COLOR_BTNFACE));
  const bool bActive = m_bHover || ::GetFocus() == m_hWnd || m_bFocused;
  const COLORREF crFrame = bActive ? kSpinFrameActive : kSpinFrameNormal;
  CPen penFrame;
  penFrame.CreatePen(PS_SOLID, 1, crFrame);
  CPen* pOldPen = m_dcMem.SelectObject(&penFrame);

  const SpinEditLayout layout = ComputeSpinEditLayout(m_rcClient, m_bUpPressed != 0, m_bDownPressed != 0);
  m_dcMem.MoveTo(layout.nSeparatorX, m_rcClient.top);
  m_dcMem.LineTo(layout.nSeparatorX, m_rcClient.bottom);
  m_dcMem.Draw3dRect(&m_rcClient, crFrame, crFrame);

  m_rcButtons = layout.rcButtons;
  m_rcUp = layout.rcUp;
  m_rcDown = layout.rcDown;
  m_boxUp = layout.boxUp;
  m_boxDown = layout.boxDown;
  DrawTriangle(&m_dcMem, m_boxUp, true, m_bHoverUp ? kSpinArrowHover : kSpinArrowNormal);
  DrawTriangle(&m_dcMem, m_boxDown, false, m_bHoverDown ? kSpinArrowHover : kSpinArrowNormal);

  pDC->BitBlt(m_rcClient.left, m_rcClient.top, m_rcClient.Width(), m_rcClient.Height(), &m_dcMem, 0, 0, SRCCOPY);
  // m_dcMem outlives penFrame, so the pen must be out of it before the pen's destructor runs.
  m_dcMem.SelectObject(pOldPen);
}

// DrawItem covers the whole client area from the bitmap; erasing first would make it flicker.
BOOL CSpinEdit::OnEraseBkgnd(CDC* /*pDC*/) { return TRUE; }

// ---- Mouse ------------------------------------------------------------------------

void CSpinEdit::OnLButtonDown(UINT /*nFlags*/, CPoint point) {
  Default();
  if (!::IsWindow(m_hWnd)) return;
  const bool bUp = m_rcUp.PtInRect(point);
  const bool bDown = !bUp && m_rcDown.PtInRect(point);
  if ((bUp || bDown) && m_pEdit != nullptr) {
    SetCapture();
    m_pEdit->GetWindowText(m_strText);
    long long v = LeadingNumber(m_strText);
    // Only the bound in the direction of the step is applied.
    if (bUp) {
      m_bUpPressed = 1;
      v += m_nStep;
      // With a range of 1900 to 2000 and a step of 5, 1998 becomes 2000. A typed 12 becomes 17 and
      // stays below the minimum for now; leaving the field replaces it.
      if (v > m_nMax) v = m_nMax;
    } else {
      m_bDownPressed = 1;
      v -= m_nStep;
      if (v < m_nMin) v = m_nMin;
    }
    m_nValue = Saturate(v);
    m_strText = Decimal(m_nValue);
    SetEditTextQuietly(m_strText);
    m_pEdit->SendMessage(EM_SETSEL, 0, -1);
    m_pEdit->SendMessage(EM_SCROLLCARET);
    m_bNotify = 1;
    NotifyParent();
    if (!::IsWindow(m_hWnd)) return;
  }
  Invalidate(FALSE);
}

void CSpinEdit::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/) {
  Default();
  if (!::IsWindow(m_hWnd)) return;
  m_bUpPressed = 0;
  m_bDownPressed = 0;
  Invalidate(FALSE);
}

void CSpinEdit::OnMouseMove(UINT /*nFlags*/, CPoint point) {
  Default();
  if (m_rcClient.PtInRect(point)) {
    m_bHover = 1;
    // With the capture, moves outside the field still arrive here, and the branch below can end
    // the hover look.
    SetCapture();
  } else {
    m_bHover = 0;
    m_bUpPressed = 0;
    m_bDownPressed = 0;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  }
  if (m_rcEdit.PtInRect(point)) {
    // Let the edit child have the mouse while the pointer is over it. The
    // field then hears nothing when the pointer leaves: it looks until the
    // pointer is gone.
    m_bUpPressed = 0;
    m_bDownPressed = 0;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // Started once; if SetTimer fails m_bLeavePoll stays 0 and the next move tries again.
    if (!m_bLeavePoll) m_bLeavePoll = SetTimer(IDT_SPIN_LEAVE, kSpinLeavePollMs, nullptr) != 0 ? 1 : 0;
  }
  m_bHoverUp = m_rcUp.PtInRect(point) ? 1 : 0;
  m_bHoverDown = m_rcDown.PtInRect(point) ? 1 : 0;
  Invalidate(FALSE);
}

bool CSpinEdit::RecheckPointer() {
  if (m_hWnd == nullptr) return false;
  POINT pt{};
  ::GetCursorPos(&pt);
  CRect rcWindow;
  GetWindowRect(&rcWindow);
  if (rcWindow.PtInRect(pt)) return true;
  if (!m_bHover && !m_bHoverUp && !m_bHoverDown) return false;
  m_bHover = 0;
  m_bHoverUp = 0;
  m_bHoverDown = 0;
  m_bUpPressed = 0;
  m_bDownPressed = 0;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  Invalidate(FALSE);
  return false;
}

void CSpinEdit::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != IDT_SPIN_LEAVE) {
    Default();
    return;
  }
  if (!RecheckPointer()) {
    KillTimer(IDT_SPIN_LEAVE);
    m_bLeavePoll = 0;
  }
}

// ---- Focus and the edit child -------------------------------------------------------

void CSpinEdit::OnSetFocus(CWnd* /*pOldWnd*/) {
  Default();
  if (m_pEdit != nullptr) {
    // This makes OnKillFocus run for the field at once; it sees the edit as the new owner and
    // keeps the focused look.
    m_pEdit->SetFocus();
    m_pEdit->SendMessage(EM_SETSEL, 0, -1);
    m_pEdit->SendMessage(EM_SCROLLCARET);
  }
  m_bFocused = 1;
  Invalidate(FALSE);
}

LRESULT CSpinEdit::OnFocusToEdit(WPARAM, LPARAM) {
  if (::GetFocus() == m_hWnd) OnSetFocus(nullptr);
  return 0;
}

void CSpinEdit::OnKillFocus(CWnd* pNewWnd) {
  Default();
  // To the edit child the field keeps its focused look; elsewhere it ends
  // (the edit's own leaving repairs the text, see OnCommand).
  if (m_pEdit != nullptr && pNewWnd != nullptr && pNewWnd->m_hWnd == m_pEdit->m_hWnd) return;
  if (::GetFocus() == (m_pEdit != nullptr ? m_pEdit->m_hWnd : nullptr)) return;
  m_bFocused = 0;
  Invalidate(FALSE);
}

void CSpinEdit::OnEditChange() {
  if (m_bNotify != 1 || m_pEdit == nullptr) return;
  m_pEdit->GetWindowText(m_strText);
  if (m_strText.IsEmpty() || m_strText.GetLength() < m_nMinTextLen) return;
  // Kept as typed, before the clamp. When RepairOnLeaving writes it back, this method runs again
  // and clamps it then.
  m_strLastText = m_strText;
  long long v = LeadingNumber(m_strText);
  // With a range of 1900 to 2100, 185 was left alone above, 1850 becomes 1900 and 9999 becomes
  // 2100.
  if (v < m_nMin) {
    v = m_nMin;
  } else if (v > m_nMax) {
    v = m_nMax;
  }
  m_nValue = Saturate(v);
  m_strText = Decimal(m_nValue);
  SetEditTextQuietly(m_strText);
  const int nLen = m_strText.GetLength();
  m_pEdit->SendMessage(EM_SETSEL, static_cast<WPARAM>(nLen), nLen);
  m_pEdit->SendMessage(EM_SCROLLCARET);
  m_bNotify = 1;
  NotifyParent();
}

void CSpinEdit::RepairOnLeaving() {
  if (m_pEdit != nullptr) {
    // OnEditChange stores short texts in m_strText as well, so this is the text being left. With a
    // range of 1900 to 2100, 2024 cut down to 20 goes back to 2024; an empty text counts as 0.
    const long long n = LeadingNumber(m_strText);
    if (n < m_nMin) {
      m_pEdit->SetWindowText(m_strLastText);
    } else if (n > m_nMax) {
      m_pEdit->SetWindowText(m_strText);
    }
  }
  m_bFocused = 0;
  m_bHover = 0;
}

BOOL CSpinEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_SPIN_EDIT && HIWORD(wParam) == EN_KILLFOCUS) RepairOnLeaving();
  // The repair can notify the parent, which may have destroyed the window.
  if (::IsWindow(m_hWnd)) Invalidate(FALSE);
  // The base class routes EN_CHANGE through the message map to OnEditChange.
  return CButton::OnCommand(wParam, lParam);
}

BOOL CSpinEdit::PreTranslateMessage(MSG* pMsg) {
  const HWND hEdit = m_pEdit != nullptr ? m_pEdit->m_hWnd : nullptr;
  const bool bOurs = pMsg->hwnd == m_hWnd || (hEdit != nullptr && pMsg->hwnd == hEdit);
  if (bOurs) {
    // A double click is two presses: on an arrow it steps twice, in the
    // edit child it is a second press rather than a word selection.
    if (pMsg->message == WM_LBUTTONDBLCLK) pMsg->message = WM_LBUTTONDOWN;
    if (pMsg->message == WM_LBUTTONDOWN && hEdit != nullptr && pMsg->hwnd == hEdit) {
      m_bFocused = 1;
      Invalidate(FALSE);
    }

  }
  return CButton::PreTranslateMessage(pMsg);
}
