// The standard controls' part of the dialog manager, on top of the dialogs
// of platform/core/dialog.h (templates, DefDlgProcA, IsDialogMessageA,
// modal runs): the keys a dialog takes from its controls (Tab and Shift+Tab
// with an edit's text selected on arrival, arrows within a group, Enter for
// the focused or default push button, Esc for Cancel, Alt+Space for the
// system menu), the default push button's look following the focus, and the
// minimized dialog's icon.
#pragma once

#include "platform/base/win_types.h"
#include "platform/core/dialog.h"
#include "platform/core/messages.h"

// The next (or previous) visible, enabled control within the group of hCtl
// (from a WS_GROUP control up to the next one), wrapping around.
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);

namespace controls {

// Installed into the dialog manager of platform/core by the controls'
// start-up (controls_startup.h).
// Called by IsDialogMessageA for a message to the dialog or one of its
// controls: true when it was a dialog key and has been handled. A control
// whose WM_GETDLGCODE asks for the key (DLGC_WANTALLKEYS, DLGC_WANTTAB,
// DLGC_WANTARROWS) keeps it.
bool HandleDialogKey(HWND hDlg, MSG* pMsg);
// Called by DefDlgProcA before its own processing: true when the message
// was handled here (*pResult is the answer). WM_ICONERASEBKGND fills with
// the desktop colour, a minimized dialog paints its icon centred,
// WM_QUERYDRAGICON falls back to the big icon, SC_KEYMENU with a blank and
// a right click on the caption open the system menu, DM_SETDEFID moves the
// default look (and is then stored by the dialog).
bool DialogDefaultMessage(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

// Moves the focus to a control as the dialog manager does: an edit gets its
// text selected first.
void SetDialogFocus(HWND hCtl);
// The focus is moving to hNewFocus: the focused push button, or else the
// dialog's default one (IDOK unless DM_SETDEFID said otherwise), wears the
// default look. Only dialog windows are touched.
void OnDialogFocusChange(HWND hDlg, HWND hNewFocus);

}  // namespace controls
