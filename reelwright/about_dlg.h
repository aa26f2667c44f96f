// CAboutDlg: the About box (dialog 100) that the system menu's About entry
// runs modally.
#pragma once

#include "platform/afx/afxwin.h"
#include "reelwright/resource.h"

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  enum { IDD = IDD_ABOUTBOX };
};
