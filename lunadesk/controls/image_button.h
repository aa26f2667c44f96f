// CImageButton: an owner-drawn push button whose whole look comes from one
// picture of five equal frames side by side (normal, pressed, focused,
// hovered, disabled). The frame of the current state is scaled to the
// button by a nine-slice rule with fixed 5-pixel corners, over a snapshot of
// the parent's pixels taken at the first background erase.
//
// The control keeps its own pressed and hover state: the platform's button
// logic never sees a press. A click (press and release inside) posts
// WM_COMMAND (the control id, code 0, lParam 0) to the parent. A double
// click counts as a release, so it posts no second notification.
//
// Pictures are borrowed from ImageCache and given back (and purged) when the
// button is destroyed. Every paint draws into a memory surface kept between
// paints and ends with one BitBlt.
#pragma once

#include "lunadesk/cximage/cximage.h"
#include "platform/afx/afx_controls.h"
#include "platform/afx/afx_gdi.h"
#include "platform/afx/afxwin.h"

class CImageButton : public CButton {
 public:
  CImageButton();
  ~CImageButton() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  // The button window, owner-drawn whatever the style says; 1 when made.
  virtual int Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // Gives the previous picture back to the cache and borrows the one of
  // the path (null when it cannot be decoded). Does not repaint.
  void SetImage(LPCSTR lpszPath);
  const CxImage* GetImage() const { return m_pImage; }

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);

  void TakeBackgroundSnapshot();
  void DrawSlices(int nFrameLeft, int nFrameWidth, int nFrameHeight, int nWidth, int nHeight);
  void DrawCaption(const CRect& rcClient);

  int m_nCorner;           // nine-slice corner size
  CRect m_rcSlices[9];     // destinations of the last paint, top-left to bottom-right
  CBitmap m_bmpBack;       // the parent's pixels under the button
  CDC m_dcMem;             // every paint draws here first
  CBitmap m_bmpMem;        // selected into m_dcMem, client-sized
  int m_bMemValid;         // m_dcMem/m_bmpMem match the client size
  int m_bPressed;          // pressed inside and not released or dragged out
  int m_bFocused;          // from the last paint's item state
  int m_bDisabled;         // from the last paint's item state
  int m_bHover;            // the pointer is over the button
  CString m_strCaption;    // the window text of the last paint
  CString m_strImage;      // path given to SetImage
  CxImage* m_pImage;       // lent by ImageCache; null when none

  friend class CImageButtonTestAccess;
  DECLARE_MESSAGE_MAP()
};
