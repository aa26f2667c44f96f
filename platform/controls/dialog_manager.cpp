/*
 * Carries out the dialog keys and the default dialog behaviour for the standard controls. A key
 * message goes from HandleDialogKey to HandleKey, which first asks the control through
 * WM_GETDLGCODE whether it wants the key, and then moves the focus or sends WM_COMMAND to the
 * dialog. Group moves work on a flat list of controls in tab order. The default push button's look
 * is recomputed from the focus and the default id whenever either changes, and no state is kept
 * here: it is all read back from the windows.
 */
#include "platform/controls/dialog_manager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/controls/control_defs.h"
#include "platform/controls/menu.h"
#include "platform/core/user.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
DWORD ExStyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE)); }

// Passes the key message along, so a control can answer differently for different keys. No control
// gives 0, which means that no key is claimed.
LRESULT DlgCode(HWND hCtl, MSG* pMsg) {
  if (hCtl == nullptr) return 0;
  return SendMessageA(hCtl, WM_GETDLGCODE, pMsg != nullptr ? pMsg->wParam : 0, reinterpret_cast<LPARAM>(pMsg));
}

// Goes by the control's own answer and not its class name, so a custom control that reports these
// bits is treated as a push button too.
bool IsPushButton(HWND hCtl) {
  return (DlgCode(hCtl, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The dialog's controls in tab order: its children front to back, the
// children of a WS_EX_CONTROLPARENT child in its place.
void CollectControls(HWND hParent, std::vector<HWND>* pOut, int nDepth) {
  for (HWND h = GetWindow(hParent, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    // A hidden or disabled container is listed as itself, which keeps its children out; Usable
    // then rejects the container. The depth limit ends the descent: a container met at depth 8 is
    // listed like a plain control.
    if (nDepth < 8 && (ExStyleOf(h) & WS_EX_CONTROLPARENT) != 0 && (StyleOf(h) & WS_VISIBLE) != 0 &&
        (StyleOf(h) & WS_DISABLED) == 0) {
      CollectControls(h, pOut, nDepth + 1);
    } else {
      pOut->push_back(h);
    }
  }
}

// Where hCtl (or the ancestor of it that is in the list) stands; -1 when
// nowhere.
int IndexIn(const std::vector<HWND>& aList, HWND hCtl) {
  // Climbing the parents lets an inner window stand for its control, such as the edit inside a
  // combo box.
  for (HWND h = hCtl; h != nullptr; h = GetParent(h)) {
    auto it = std::find(aList.begin(), aList.end(), h);
    if (it != aList.end()) return static_cast<int>(it - aList.begin());
    // GetParent returns the owner of a popup window, so the climb stops at the first window that
    // is not a child.
    if ((StyleOf(h) & WS_CHILD) == 0) break;
  }
  return -1;
}

bool Usable(HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); }

// Walks the list from nFrom in the direction, wrapping, to the first
// control the predicate accepts; nFrom itself comes last.
template <class Pred>
HWND Walk(const std::vector<HWND>& aList, int nFrom, bool bPrevious, Pred accept) {
  const int n = static_cast<int>(aList.size());
  if (n == 0) return nullptr;
  // With no starting point, the first step lands on the first control going forward (n - 1 wraps
  // to 0) and on the last one going back.
  if (nFrom < 0) nFrom = bPrevious ? 0 : n - 1;
  for (int k = 1; k <= n; ++k) {
    // The extra + n is needed because % keeps the sign in C++: with n = 4, one step back from 0
    // gives -1 % 4 = -1, then 3. At k = n the index is nFrom again.
    const int i = ((nFrom + (bPrevious ? -k : k)) % n + n) % n;
    if (accept(aList[static_cast<size_t>(i)])) return aList[static_cast<size_t>(i)];
  }
  return nullptr;
}

void OnEnter(HWND hDlg) {
  HWND hFocus = GetFocus();
  int nId = IDOK;
  HWND hButton = nullptr;
  if (hFocus != nullptr && IsChild(hDlg, hFocus) && IsPushButton(hFocus) && IsWindowEnabled(hFocus)) {
    nId = GetDlgCtrlID(hFocus);
    hButton = hFocus;
  } else {
    const LRESULT nDef = SendMessageA(hDlg, DM_GETDEFID, 0, 0);
    // Without DC_HASDEFID in the high word the low word means nothing, and nId stays IDOK.
    if (HIWORD(static_cast<DWORD_PTR>(nDef)) == DC_HASDEFID) nId = LOWORD(static_cast<DWORD_PTR>(nDef));
    hButton = GetDlgItem(hDlg, nId);
    // A disabled default button swallows Enter. If no such button exists, the command is still
    // sent with a null handle.
    if (hButton != nullptr && !IsWindowEnabled(hButton)) return;
  }
  SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nId), BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
}

void OnEscape(HWND hDlg) {
  HWND hCancel = GetDlgItem(hDlg, IDCANCEL);
  // A disabled Cancel button blocks Esc, but a dialog without one still gets IDCANCEL.
  if (hCancel != nullptr && !IsWindowEnabled(hCancel)) return;
  SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(hCancel));
}

// Handles a key of the dialog's; false when the control or nobody wants it
// handled here.
bool HandleKey(HWND hDlg, MSG* pMsg) {
  // A message to the dialog itself has no control to ask, so its code is 0.
  const LRESULT nCode = DlgCode(pMsg->hwnd != hDlg ? pMsg->hwnd : nullptr, pMsg);
  if ((nCode & DLGC_WANTALLKEYS) != 0) return false;
  const int vk = static_cast<int>(pMsg->wParam);
  if (pMsg->message == WM_SYSCHAR) {
    if (vk != ' ') return false;
    SendMessageA(hDlg, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    return true;
  }
  if (pMsg->message == WM_CHAR) {
    // The characters of Tab, Enter and Esc were handled as keys.
    if (vk == '\t') return (nCode & DLGC_WANTTAB) == 0;
    // Returning true keeps the character from being handled a second time after its WM_KEYDOWN.
    return vk == '\r' || vk == 0x1B;
  }
  if (pMsg->message != WM_KEYDOWN) return false;
  switch (vk) {
    case VK_TAB: {
      if ((nCode & DLGC_WANTTAB) != 0) return false;
      const bool bBack = GetKeyState(VK_SHIFT) < 0;
      if (HWND hNext = GetNextDlgTabItem(hDlg, GetFocus(), bBack ? TRUE : FALSE)) SetDialogFocus(hNext);
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if ((nCode & DLGC_WANTARROWS) != 0) return false;
      const bool bBack = vk == VK_LEFT || vk == VK_UP;
      HWND hNext = GetNextDlgGroupItem(hDlg, GetFocus(), bBack ? TRUE : FALSE);
      // In a group with one usable control the walk comes back to the focus itself; skipping that
      // case avoids clicking the same radio button again.
      if (hNext != nullptr && hNext != GetFocus()) {
        SetDialogFocus(hNext);
        if ((DlgCode(hNext, nullptr) & DLGC_RADIOBUTTON) != 0) SendMessageA(hNext, BM_CLICK, 0, 0);
      }
      return true;
    }
    case VK_RETURN:
      OnEnter(hDlg);
      return true;
    case VK_ESCAPE:
      OnEscape(hDlg);
      return true;
    default:
      return false;
  }
}

// ---- The default dialog processing ------------------------------------------------

bool IsDialogWindow(HWND hWnd) {
  char sz[16];
  return GetClassNameA(hWnd, sz, sizeof(sz)) > 0 && std::strcmp(sz, kDialogClassName) == 0;
}

int DefaultId(HWND hDlg) {
  const LRESULT nDef = SendMessageA(hDlg, DM_GETDEFID, 0, 0);
  return HIWORD(static_cast<DWORD_PTR>(nDef)) == DC_HASDEFID ? LOWORD(static_cast<DWORD_PTR>(nDef)) : IDOK;
}

// The focused push button, or else the button with the default id, wears
// the default look; every other push button of the dialog the plain one.
void UpdateDefaultLook(HWND hDlg, HWND hFocus, int nDefId) {
  HWND hTarget = nullptr;
  // Only a direct child of the dialog takes the look by focus, which matches the loop below: it
  // visits direct children alone.
  if (hFocus != nullptr && GetParent(hFocus) == hDlg && IsPushButton(hFocus)) {
    hTarget = hFocus;
  } else {
    hTarget = GetDlgItem(hDlg, nDefId);
  }
  for (HWND h = GetWindow(hDlg, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsPushButton(h)) continue;
    const DWORD dwStyle = StyleOf(h);
    const DWORD nWanted = h == hTarget ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // Buttons that already look right get no message, so moving the focus does not repaint the
    // whole row.
    if ((dwStyle & BS_TYPEMASK) == nWanted) continue;
    // Replaces the type and keeps the other button styles: 0x2001 (multiline, default) becomes
    // 0x2000 when the plain look is wanted.
    SendMessageA(h, BM_SETSTYLE, (dwStyle & 0xFFF0u) | nWanted, TRUE);
  }
}

HICON DialogIcon(HWND hDlg) {
  auto hIcon = reinterpret_cast<HICON>(SendMessageA(hDlg, WM_QUERYDRAGICON, 0, 0));
  if (hIcon == nullptr) hIcon = reinterpret_cast<HICON>(SendMessageA(hDlg, WM_GETICON, ICON_BIG, 0));
  return hIcon;
}

void PaintIconic(HWND hDlg) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hDlg, &ps);
  if (hdc == nullptr) return;
  // Sent as a message so that the dialog's own procedure can paint a different background.
  SendMessageA(hDlg, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
  if (HICON hIcon = DialogIcon(hDlg)) {
    RECT rc;
    GetClientRect(hDlg, &rc);
    // Centres the icon, rounding up: a 32-pixel icon in a client width of 37 starts at (37 - 32 +
    // 1) / 2 = 3.
    DrawIcon(hdc, (rc.right - GetSystemMetrics(SM_CXICON) + 1) / 2, (rc.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2,
             hIcon);
  }
  EndPaint(hDlg, &ps);
}

}  // namespace

void SetDialogFocus(HWND hCtl) {
  if (hCtl == nullptr) return;
  if ((DlgCode(hCtl, nullptr) & DLGC_HASSETSEL) != 0) SendMessageA(hCtl, EM_SETSEL, 0, -1);
  SetFocus(hCtl);
}

void OnDialogFocusChange(HWND hDlg, HWND hNewFocus) {
  if (hDlg == nullptr || !IsWindow(hDlg) || !IsDialogWindow(hDlg)) return;
  // Focus leaving the dialog keeps the looks as they are.
  if (hNewFocus != nullptr && hNewFocus != hDlg && !IsChild(hDlg, hNewFocus)) return;
  // With a null focus, or the focus on the dialog itself, the button with the default id gets the
  // look.
  UpdateDefaultLook(hDlg, hNewFocus, DefaultId(hDlg));
}

bool HandleDialogKey(HWND hDlg, MSG* pMsg) {
  if (pMsg == nullptr) return false;
  const UINT uMsg = pMsg->message;
  if (uMsg != WM_KEYDOWN && uMsg != WM_CHAR && uMsg != WM_SYSCHAR) return false;
  return HandleKey(hDlg, pMsg);
}

bool DialogDefaultMessage(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  *pResult = 0;
  // The answer starts as 0, so a case that returns true without setting *pResult answers 0.
  switch (uMsg) {
    case WM_INITDIALOG:
      // A dialog procedure that answered FALSE has set the focus itself.
      return GetWindowLongPtrA(hDlg, DWLP_DLGPROC) != 0;
    case WM_ERASEBKGND:
      // A minimized dialog's background is painted with its icon.
      if (!IsIconic(hDlg)) return false;
      *pResult = 1;
      return true;
    case WM_ICONERASEBKGND: {
      auto hdc = reinterpret_cast<HDC>(wParam);
      if (hdc == nullptr) return true;
      RECT rc;
      GetClientRect(hDlg, &rc);
      FillRect(hdc, &rc, GetSysColorBrush(COLOR_BACKGROUND));  // the desktop under the icon
      *pResult = 1;
      return true;
    }
    case WM_PAINT:
      if (!IsIconic(hDlg)) return false;
      PaintIconic(hDlg);
      return true;
    case WM_QUERYDRAGICON:
      *pResult = DefWindowProcA(hDlg, uMsg, wParam, lParam);
      if (*pResult == 0) *pResult = SendMessageA(hDlg, WM_GETICON, ICON_BIG, 0);
      return true;
    case WM_SYSCOMMAND:
      // The low four bits of a WM_SYSCOMMAND wParam belong to the system and are masked off before
      // comparing. Other menu keys, with a different lParam, go on to the default processing.
      if ((wParam & 0xFFF0) != SC_KEYMENU || lParam != ' ') return false;
      {
        RECT rc;
        GetWindowRect(hDlg, &rc);
        ShowSystemMenu(hDlg, POINT{rc.left + 4, rc.top + GetSystemMetrics(SM_CYCAPTION) + 3});
      }
      return true;
    case WM_NCRBUTTONUP:
      if (static_cast<LRESULT>(wParam) != HTCAPTION && static_cast<LRESULT>(wParam) != HTSYSMENU) return false;
      ShowSystemMenu(hDlg, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return true;
    case DM_SETDEFID: {
      HWND hFocus = GetFocus();
      // Uses the id from wParam, because the dialog has not stored it yet and DefaultId would
      // still return the old one.
      UpdateDefaultLook(hDlg, hFocus != nullptr && IsChild(hDlg, hFocus) ? hFocus : nullptr, static_cast<int>(wParam));
      return false;  // the dialog stores the id
    }
    default:
      return false;
  }
}

}  // namespace controls

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  if (!IsWindow(hDlg)) return nullptr;
  std::vector<HWND> aList;
  controls::CollectControls(hDlg, &aList, 0);
  const int nAt = controls::IndexIn(aList, hCtl);
  // Without a known starting control there is no group, so this falls back to the first or last
  // tab stop.
  if (nAt < 0) return GetNextDlgTabItem(hDlg, nullptr, bPrevious);
  // The group: back to its WS_GROUP control, forward to the next one.
  int nFirst = nAt;
  while (nFirst > 0 && (controls::StyleOf(aList[static_cast<size_t>(nFirst)]) & WS_GROUP) == 0) --nFirst;
  // Starts after hCtl, so its own WS_GROUP does not end the group; nEnd is exclusive. With
  // WS_GROUP at 2 and 5 and hCtl at 3, the group is 2 to 4 and the walk starts at its index 1.
  int nEnd = nAt + 1;
  while (nEnd < static_cast<int>(aList.size()) &&
         (controls::StyleOf(aList[static_cast<size_t>(nEnd)]) & WS_GROUP) == 0)
    ++nEnd;
  const std::vector<HWND> aGroup(aList.begin() + nFirst, aList.begin() + nEnd);
  HWND h = controls::Walk(aGroup, nAt - nFirst, bPrevious != FALSE, controls::Usable);
  return h != nullptr ? h : hCtl;
}
