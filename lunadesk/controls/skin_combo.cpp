/*
 * Paints a flat skin over the platform's combo box and tracks the pointer to choose the button's
 * look. Paint messages and pointer crossings both end in PaintSkin, which lets the platform handle
 * the current message and then calls DrawFrame. CheckPointer runs on each hover tick, keeps
 * m_bOutside and m_bHover opposed once it has run, and stops the timer when the pointer is
 * outside. OnMouseMove restarts it, provided StartHoverTracking was called before.
 */
#include "lunadesk/controls/skin_combo.h"

#include "lunadesk/controls/offscreen_dc.h"
#include "platform/afx/window_dc.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

void DrawArrow(CDC* pDC, const ComboArrowShape& arrow) {
  CPen pen(PS_SOLID, 1, kWhite);
  CBrush brush(kWhite);
  CPen* pOldPen = pDC->SelectObject(&pen);
  pDC->MoveTo(arrow.ptLeft);
  pDC->LineTo(arrow.ptRight);
  pDC->LineTo(arrow.ptTip);
  pDC->LineTo(arrow.ptLeft);
  CBrush* pOldBrush = pDC->SelectObject(&brush);
  // The fill spreads until it meets white, so the outline must be closed and the button colour
  // beneath must not be white.
  pDC->FloodFill(arrow.ptFill.x, arrow.ptFill.y, kWhite);
  pDC->SelectObject(pOldBrush);
  pDC->SelectObject(pOldPen);
}

}  // namespace

// Each part lies one pixel inside the previous one. A 100x20 client with a 17-wide thumb gives an
// inner ring of (1,1)-(99,19) and a button of (81,2)-(98,18).
SkinComboLayout ComputeSkinComboLayout(const RECT& rcClient, int nThumbWidth) {
  SkinComboLayout layout;
  layout.rcOuterRing = rcClient;
  layout.rcInnerRing = rcClient;
  layout.rcInnerRing.DeflateRect(1, 1);
  layout.rcButton = layout.rcInnerRing;
  layout.rcButton.DeflateRect(1, 1);
  layout.rcButton.left = layout.rcButton.right - nThumbWidth;
  return layout;
}

ComboArrowShape ComputeComboArrow(const RECT& rcButton, bool bPressed) {
  const int t = rcButton.top;
  ComboArrowShape arrow;
  if (!bPressed) {
    const int cx = rcButton.left + (rcButton.right - rcButton.left) / 2;
    arrow.ptLeft = CPoint(cx - 4, t + 6);
    arrow.ptRight = CPoint(cx + 4, t + 6);
    arrow.ptTip = CPoint(cx, t + 10);
    arrow.ptFill = CPoint(cx - 2, t + 7);
  } else {
    // Moving the left edge by 2 moves the centre by 1: for a button from 81 to 98, cx goes from 89
    // to 90.
    const int cx = (rcButton.left + 2) + (rcButton.right - rcButton.left - 2) / 2;
    arrow.ptLeft = CPoint(cx - 4, t + 7);
    arrow.ptRight = CPoint(cx + 4, t + 7);
    arrow.ptTip = CPoint(cx, t + 11);
    arrow.ptFill = CPoint(cx - 2, t + 8);
  }
  return arrow;
}

BEGIN_MESSAGE_MAP(CSkinCombo, CComboBox)
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CSkinCombo::CSkinCombo() : m_bOutside(false), m_bHover(false) {}

void CSkinCombo::StartHoverTracking() {
  m_bTracking = true;
  // If SetTimer fails, m_bPolling stays false and the next pointer move tries again.
  m_bPolling = SetTimer(IDT_COMBO_HOVER, kComboHoverPeriodMs, nullptr) != 0;
}

void CSkinCombo::DrawFrame(int nLook) {
  CClientDC dc(this);
  CRect rcClient;
  GetClientRect(&rcClient);
  const SkinComboLayout layout = ComputeSkinComboLayout(rcClient, ::GetSystemMetrics(SM_CXHTHUMB));
  const bool bEnabled = IsWindowEnabled() != FALSE;

  COLORREF crRing = kComboRingNormal;
  if (!bEnabled) {
    crRing = kComboRingDisabled;
  } else if (::GetFocus() == m_hWnd) {
    crRing = kComboRingFocus;
  }
  dc.Draw3dRect(&layout.rcOuterRing, crRing, crRing);
  dc.Draw3dRect(&layout.rcInnerRing, kWhite, kWhite);

  // Only the button goes through the off-screen surface: its fills, outline
  // and flood fill reach the window in one copy, so no half-drawn button
  // ever shows.
  const CRect& b = layout.rcButton;
  // Declared after dc so that it is destroyed first: its destructor copies the button into dc,
  // which must still exist.
  COffscreenDC dcButton(&dc, b);
  bool bPressed = false;
  if (!bEnabled) {
    dcButton.FillSolidRect(&b, kComboButtonDisabled);
  } else if (nLook == kComboLookDropped) {
    dcButton.FillSolidRect(&b, kComboButtonDropped1);
    // Each fill leaves a one-pixel strip of the previous colour at the left and top, which makes
    // the button look sunken.
    const CRect rc2(b.left + 1, b.top + 1, b.right, b.bottom);
    dcButton.FillSolidRect(&rc2, kComboButtonDropped2);
    const CRect rc3(b.left + 2, b.top + 2, b.right, b.bottom);
    dcButton.FillSolidRect(&rc3, kComboButtonDropped3);
    bPressed = true;
  } else if (nLook == kComboLookHover) {
    dcButton.FillSolidRect(&b, kComboButtonHover);
  } else {
    dcButton.FillSolidRect(&b, kComboButtonNormal);
  }
  DrawArrow(&dcButton, ComputeComboArrow(b, bPressed));
}

void CSkinCombo::PaintSkin() {
  // Must come first, or the platform's painting would cover the skin.
  Default();
  DrawFrame(kComboLookNormal);
  if (GetDroppedState()) {
    DrawFrame(kComboLookDropped);
  } else if (m_bOutside) {
    DrawFrame(kComboLookNormal);
    m_bHover = false;
  } else if (m_bHover) {
    DrawFrame(kComboLookHover);
    m_bOutside = false;
  }
}

void CSkinCombo::CheckPointer() {
  POINT pt;
  ::GetCursorPos(&pt);
  CRect rcWindow;
  GetWindowRect(&rcWindow);
  const bool bInside = rcWindow.PtInRect(pt);
  // Repaints only on a crossing. Both flags start false, so the first tick always repaints.
  if (bInside && !m_bHover) {
    m_bOutside = false;
    m_bHover = true;
    PaintSkin();
  } else if (!bInside && !m_bOutside) {
    m_bOutside = true;
    m_bHover = false;
    PaintSkin();
  } else {
    Default();
  }
  // Outside, the look is normal now and stays so until the pointer comes
  // back, which a move over the control tells.
  if (!bInside && m_bPolling) {
    KillTimer(IDT_COMBO_HOVER);
    m_bPolling = false;
  }
}

void CSkinCombo::OnPaint() { PaintSkin(); }

void CSkinCombo::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == IDT_COMBO_HOVER) {
    CheckPointer();
  } else {
    Default();
  }
}

void CSkinCombo::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/) {
  // The look is not chosen here but when the requested paint arrives, from GetDroppedState at that
  // moment.
  Invalidate(FALSE);
  Default();
}

void CSkinCombo::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/) {
  Invalidate(FALSE);
  Default();
}

void CSkinCombo::OnMouseMove(UINT /*nFlags*/, CPoint /*point*/) {
  Default();
  // Checked after Default, since a timer needs a window that still exists.
  if (m_bTracking && !m_bPolling && ::IsWindow(m_hWnd)) StartHoverTracking();
}
