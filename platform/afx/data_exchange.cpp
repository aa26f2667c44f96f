/*
 * Attaches a dialog's child control to a CWnd object by subclassing, once for each object.
 */
#include "platform/afx/data_exchange.h"

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (pDX == nullptr || pDX->m_pDlgWnd == nullptr || rControl.m_hWnd != nullptr) return;
  HWND hWndCtrl = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
  if (hWndCtrl == nullptr) return;
  rControl.SubclassWindow(hWndCtrl);
}
