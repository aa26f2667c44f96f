// Message boxes: a modal dialog with an icon, the text and the buttons of
// its type, centred on its owner (or the screen), the owner disabled while
// it runs. On a driver that asks for it (the headless one) each box is also
// recorded, so that a test can read what was shown and answer it.
#pragma once

#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/controls/control_defs.h"

// Returns the id of the button pressed (IDOK, IDCANCEL, ...), or 0 when the
// box could not be shown. Esc gives IDCANCEL when there is a Cancel button
// and IDOK when OK is the only one. A null caption reads "错误" (error).
int MessageBoxA(HWND hWnd, LPCSTR pszText, LPCSTR pszCaption, UINT uType);

namespace controls {

// The application's message box: the program's file name without its
// extension as the caption, owned by the active window of this thread (or
// else one of its top-level windows).
int ApplicationMessageBox(LPCSTR pszText, UINT uType);
// The program's file name without folder and extension ("reelwright").
std::string ProgramTitle();

struct MessageBoxRecord {
  std::string m_strText;
  std::string m_strCaption;
  UINT m_uType = 0;
  HWND m_hOwner = nullptr;
  HWND m_hBox = nullptr;   // while it is shown
  int m_nResult = 0;       // once it ended
};

// Boxes recorded since the last clear, oldest first.
std::vector<MessageBoxRecord> RecordedMessageBoxes();
void ClearRecordedMessageBoxes();
// The innermost message box shown now, or null.
HWND CurrentMessageBox();
// Presses a button of the current box as a click would (FALSE when there
// is no box or no such button).
BOOL PressMessageBoxButton(int nId);

}  // namespace controls
