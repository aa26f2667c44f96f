// CColorDialog: the colour chooser (ChooseColorA) as a class. m_cc is the
// structure handed to it; the constructor fills it with the initial colour
// (always taken as the initial choice), the flags, and the custom colours
// shared by every chooser of the process unless the caller gives its own
// array. DoModal returns IDOK or IDCANCEL; GetColor the colour chosen.
#pragma once

#include "platform/afx/dialog.h"
#include "platform/controls/color_dialog.h"

class CColorDialog : public CDialog {
 public:
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

  // IDOK when a colour was chosen, IDCANCEL otherwise (m_cc then holds
  // what it held before).
  INT_PTR DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF clr);

  // Custom colours kept for the run, shared by the choosers that use them.
  static COLORREF* GetSavedCustomColors();

  CHOOSECOLORA m_cc;
};
