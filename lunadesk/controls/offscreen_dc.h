// COffscreenDC: a device context that draws into an off-screen bitmap and
// copies the result to its target in one BitBlt when it goes out of scope.
// Callers draw in the target's coordinates: the bitmap covers only the area
// given at construction, and its window origin is that area's top left.
// A printing target is drawn on directly, as printers want the real output.
//
//   {
//     COffscreenDC dc(pWindowDC, rcButton);
//     dc.FillSolidRect(&rcButton, RGB(177, 177, 177));
//   }  // one BitBlt of rcButton to pWindowDC
#pragma once

#include "platform/afx/afx_geometry.h"
#include "platform/afx/afx_gdi.h"

class COffscreenDC : public CDC {
 public:
  COffscreenDC(CDC* pDC, const RECT& rcArea);
  ~COffscreenDC() override;

  // Whether drawing goes to the off-screen bitmap (0: straight to a printer).
  BOOL IsOffscreen() const { return m_bOffscreen; }

 private:
  CBitmap m_bmpOff;
  CBitmap* m_pOldBitmap;
  CDC* m_pTargetDC;
  CRect m_rcArea;
  BOOL m_bOffscreen;
};
