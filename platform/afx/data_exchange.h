// Dialog data exchange: DoDataExchange binds template controls to members.
#pragma once

#include "platform/afx/wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
};

// Binds control nIDC of the dialog to rControl (once): the object takes the
// control's window over, so its message map and virtual functions apply.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
