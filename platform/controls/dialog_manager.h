// The dialog manager: keyboard navigation among a dialog's controls (Tab,
// Shift+Tab, arrows within a group), Enter for the default button and Esc
// for Cancel, the default push button's look following the focus, and the
// standard processing of a dialog window's messages (DefDlgProcA).
//
// A dialog window is a window of the class "#32770" (WC_DIALOG), whose
// procedure is DefDlgProcA; its dialog procedure sits in DWLP_DLGPROC and
// the result of a message it handled in DWLP_MSGRESULT. A modal loop passes
// each keyboard message to IsDialogMessageA first.
#pragma once

#include "platform/base/win_types.h"
#include "platform/core/messages.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

inline constexpr const char* WC_DIALOG = "#32770";
// Window extra bytes a dialog class needs (result, procedure, user).
constexpr int DLGWINDOWEXTRA = 24;

// Handles the message when it is dialog navigation (TRUE; the message is
// done), else dispatches it when it is for the dialog or one of its
// controls (TRUE) or leaves it (FALSE, another window's message).
BOOL IsDialogMessageA(HWND hDlg, MSG* pMsg);

// The next (or previous) visible, enabled control with WS_TABSTOP after
// hCtl, wrapping around; with a null hCtl the first (or last). Controls of
// a child with WS_EX_CONTROLPARENT take part as if they were the dialog's.
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
// The same within the group of hCtl (from a WS_GROUP control up to the
// next one), without the need for WS_TABSTOP.
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);

// Calls the dialog procedure, then does what it left: WM_CLOSE becomes
// IDCANCEL, DM_GETDEFID/DM_SETDEFID (IDOK at first), WM_NEXTDLGCTL, the
// focus kept across activation, the button-face background, and for a
// minimized dialog WM_ICONERASEBKGND and the icon.
LRESULT DefDlgProcA(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR pszString);
UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR pszString, int nMaxCount);

namespace controls {

// After WM_INITDIALOG answered TRUE: the first tab stop takes the focus
// (an edit with its text selected).
void SetDialogInitialFocus(HWND hDlg);
// Moves the focus to a control as the dialog manager does (an edit gets
// its text selected).
void SetDialogFocus(HWND hCtl);
// The focus is moving to hNewFocus: the focused push button, or else the
// dialog's default one, wears the default look. Windows that do not answer
// DM_GETDEFID are left alone.
void OnDialogFocusChange(HWND hDlg, HWND hNewFocus);

}  // namespace controls
