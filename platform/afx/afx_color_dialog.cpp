/*
 * Fills a CHOOSECOLORA and runs ChooseColorA on it. The starting colour and the chosen one share
 * rgbResult, so a second DoModal on the same object opens with the last choice.
 */
#include "platform/afx/afx_color_dialog.h"

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : m_cc{} {
  m_pParentWnd = pParentWnd;
  m_cc.lStructSize = sizeof(m_cc);
  m_cc.rgbResult = clrInit;
  m_cc.Flags = dwFlags | CC_RGBINIT;
  m_cc.lpCustColors = GetSavedCustomColors();
}

COLORREF* CColorDialog::GetSavedCustomColors() {
  static COLORREF s_aColors[16] = {
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
  };
  return s_aColors;
}

void CColorDialog::SetCurrentColor(COLORREF clr) {
  m_cc.rgbResult = clr;
  m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() {
  // An owner already stored in m_cc is kept; OwnerWindow is asked only while the field is null.
  if (m_cc.hwndOwner == nullptr) m_cc.hwndOwner = OwnerWindow();
  return ::ChooseColorA(&m_cc) ? IDOK : IDCANCEL;
}
