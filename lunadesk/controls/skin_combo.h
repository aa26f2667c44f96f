// CSkinCombo: a drop-down list (CBS_DROPDOWNLIST) that keeps the platform's
// own list, selection field and keyboard but paints a flat frame and drop
// button over them, in a green and grey scheme:
//   - the outer ring shows focus (green), rest (grey) or disabled (light grey),
//     and a white ring lies inside it;
//   - the drop button has a normal, a hover and a dropped look, plus a
//     disabled look that overrides them.
// Hover comes from polling the pointer with timer IDT_COMBO_HOVER (10 ms,
// started by StartHoverTracking); crossing the window's edge repaints at
// once from the timer, drawing over the screen without a platform repaint.
// The poll sleeps while nothing can change: it stops at the tick that finds
// the pointer outside (the look is then back to normal) and starts again at
// the next pointer move over the control, so an idle program never wakes
// for it.
// The owner learns of choices through the platform's CBN_SELCHANGE; the
// control adds no notification of its own.
#pragma once

#include "platform/afx/afx_controls.h"
#include "platform/afx/afx_geometry.h"
#include "platform/afx/afxwin.h"

// Looks of the drop button (DrawFrame's argument).
inline constexpr int kComboLookNormal = 1;
inline constexpr int kComboLookHover = 2;
inline constexpr int kComboLookDropped = 4;

// The pointer-polling timer and its period.
inline constexpr UINT_PTR IDT_COMBO_HOVER = 2;
inline constexpr UINT kComboHoverPeriodMs = 10;

// Colours of the scheme.
inline constexpr COLORREF kComboRingNormal = RGB(177, 177, 177);
inline constexpr COLORREF kComboRingFocus = RGB(122, 162, 1);
inline constexpr COLORREF kComboRingDisabled = RGB(200, 200, 200);
inline constexpr COLORREF kComboButtonNormal = RGB(177, 177, 177);
inline constexpr COLORREF kComboButtonHover = RGB(156, 193, 39);
inline constexpr COLORREF kComboButtonDisabled = RGB(220, 220, 220);
// The dropped button: three nested fills, outermost first.
inline constexpr COLORREF kComboButtonDropped1 = RGB(115, 149, 10);
inline constexpr COLORREF kComboButtonDropped2 = RGB(125, 159, 19);
inline constexpr COLORREF kComboButtonDropped3 = RGB(156, 193, 39);

// Where the frame and the button lie in a client rectangle, with the drop
// button nThumbWidth wide (SM_CXHTHUMB).
struct SkinComboLayout {
  CRect rcOuterRing;
  CRect rcInnerRing;
  CRect rcButton;
};
SkinComboLayout ComputeSkinComboLayout(const RECT& rcClient, int nThumbWidth);

// The down-pointing arrow of a drop button: an outline from ptLeft to
// ptRight to ptTip and back, flood-filled from ptFill. Pressed, it sits one
// pixel further right and down.
struct ComboArrowShape {
  CPoint ptLeft;
  CPoint ptRight;
  CPoint ptTip;
  CPoint ptFill;
};
ComboArrowShape ComputeComboArrow(const RECT& rcButton, bool bPressed);

class CSkinCombo : public CComboBox {
 public:
  CSkinCombo();

  // Starts polling the pointer (timer IDT_COMBO_HOVER, every 10 ms) until a
  // tick finds it outside, and again at every move over the control, for
  // the life of the window. Without it the control never shows the hover
  // look. Calling it again looks at the pointer anew.
  void StartHoverTracking();
  // Draws the rings and the drop button in a look (kComboLookNormal, Hover
  // or Dropped) straight on the window; a disabled control always shows the
  // disabled look.
  void DrawFrame(int nLook);

  // The pointer as the last timer tick saw it: outside or over the window
  // (both false before the first tick).
  bool IsPointerOutside() const { return m_bOutside; }
  bool IsPointerOver() const { return m_bHover; }
  // The poll is running.
  bool IsPolling() const { return m_bPolling; }

 protected:
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  // The platform's own painting of the message being handled (a paint
  // request or, from the timer, the timer message itself), then the rings
  // and button in the look the state calls for.
  void PaintSkin();
  void CheckPointer();

  bool m_bOutside;
  bool m_bHover;
  bool m_bTracking = false;  // StartHoverTracking was called
  bool m_bPolling = false;   // timer IDT_COMBO_HOVER runs
};
