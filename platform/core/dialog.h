// The dialog manager: dialogs made from templates, their default window
// procedure, the keyboard handling that moves between controls and turns
// Enter and Esc into IDOK and IDCANCEL, and modal dialogs.
//
// Dialog units: x and widths scale by the dialog font's average character
// width / 4, y and heights by its height / 8 (9-point "宋体", 12 pixels:
// 6 x 12 base units). The template's size is the client size.
#pragma once

#include "platform/base/win_types.h"
#include "platform/core/dialog_template.h"
#include "platform/core/messages.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// The class every dialog window has.
constexpr const char* kDialogClassName = "#32770";

// Creates the dialog hidden, its font, then its controls in template order
// (each gets WM_SETFONT); a control that cannot be made fails the whole
// dialog unless DS_NOFAILCREATE. Then WM_INITDIALOG; when that returns
// TRUE the first tab-stop control gets the focus. A template with
// WS_VISIBLE is shown afterwards.
HWND CreateDialogIndirectParamA(HINSTANCE hInstance, const DialogTemplate* pTemplate, HWND hWndOwner,
                                DLGPROC pfnDialog, LPARAM lInitParam);
// By resource id (MAKEINTRESOURCEA) from the program's resource table.
HWND CreateDialogParamA(HINSTANCE hInstance, LPCSTR pszTemplate, HWND hWndOwner, DLGPROC pfnDialog,
                        LPARAM lInitParam);
// A modal dialog: the owner is disabled while it runs. Returns the value
// given to EndDialog, or -1 when the dialog cannot be made.
INT_PTR DialogBoxIndirectParamA(HINSTANCE hInstance, const DialogTemplate* pTemplate, HWND hWndOwner,
                                DLGPROC pfnDialog, LPARAM lInitParam);
INT_PTR DialogBoxParamA(HINSTANCE hInstance, LPCSTR pszTemplate, HWND hWndOwner, DLGPROC pfnDialog,
                        LPARAM lInitParam);
// Marks the dialog ended with a result and hides it; a modal loop then ends.
BOOL EndDialog(HWND hDlg, INT_PTR nResult);
LRESULT DefDlgProcA(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// For messages to the dialog or its controls: Tab, Enter and Esc as a
// dialog takes them; everything else is translated and dispatched. Returns
// TRUE when the message was dealt with.
BOOL IsDialogMessageA(HWND hDlg, MSG* pMsg);

BOOL MapDialogRect(HWND hDlg, RECT* pRect);
LONG GetDialogBaseUnits();
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
BOOL SetDlgItemTextA(HWND hDlg, int nId, LPCSTR pszText);
UINT GetDlgItemTextA(HWND hDlg, int nId, LPSTR pszBuffer, int nMax);
LRESULT SendDlgItemMessageA(HWND hDlg, int nId, UINT uMsg, WPARAM wParam, LPARAM lParam);

// ---- Platform extensions ---------------------------------------------------
// Whether EndDialog was called and with what result.
BOOL IsDialogEnded(HWND hDlg, INT_PTR* pResult);
// The state of a modal run: shows the dialog unless its initialisation hid
// it on purpose (a window that waits hidden stays hidden).
void ShowDialogAfterInit(HWND hDlg);
// The standard controls' part of the dialog manager, which the controls
// install when they start (the window manager knows no control). Without
// it a dialog takes no keys from IsDialogMessageA but the plain Tab, Enter
// and Esc, DefDlgProcA adds nothing for minimized dialogs or the system
// menu, and the first control gets the focus without its text selected.
struct DialogControlHooks {
  // Called by IsDialogMessageA first: true when the message was a dialog key
  // and has been handled.
  bool (*m_pfnHandleKey)(HWND hDlg, MSG* pMsg);
  // Called by DefDlgProcA before its own processing: true when the message
  // was handled (*pResult is the answer).
  bool (*m_pfnDefaultMessage)(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Gives a control the focus as the dialog manager does.
  void (*m_pfnSetFocus)(HWND hCtl);
};
// pHooks must last for the rest of the program (null removes them).
void SetDialogControlHooks(const DialogControlHooks* pHooks);
