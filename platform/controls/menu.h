// Menus: popup menus that a program builds item by item and shows with
// TrackPopupMenu, and the system menu of a window. A menu handle stays
// valid until DestroyMenu; every call takes any HMENU value and fails
// cleanly (FALSE, 0, -1 or null) for a destroyed or made-up one.
#pragma once

#include <string>

#include "platform/base/win_types.h"
#include "platform/controls/control_defs.h"

// Sent to the window that shows a tracked menu: the menu it shows.
constexpr UINT MN_GETHMENU = 0x01E1;

HMENU CreatePopupMenu();
HMENU CreateMenu();
// Destroys the menu and the submenus its MF_POPUP items hold.
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);

// MF_STRING (text may hold "&" before a mnemonic and "\t" before an
// accelerator's text), MF_SEPARATOR, MF_POPUP (uIDNewItem is the submenu),
// with MF_GRAYED, MF_DISABLED and MF_CHECKED.
BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR pszNewItem);
BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR pszNewItem);
BOOL ModifyMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR pszNewItem);
// RemoveMenu keeps a removed submenu; DeleteMenu destroys it.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);

int GetMenuItemCount(HMENU hMenu);
// The command id of the item at a position; -1 (as UINT) for a submenu,
// 0 for a separator.
UINT GetMenuItemID(HMENU hMenu, int nPos);
HMENU GetSubMenu(HMENU hMenu, int nPos);
int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR pszString, int nMaxCount, UINT uFlag);
// The item's MF_ flags, or -1 (as UINT) when there is no such item.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
// Return the previous state, or -1 (as UINT) when there is no such item.
UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);

// Shows the menu at a screen point (kept on the screen) and runs until an
// item is chosen or the menu is dismissed (Esc, a press outside it, Alt,
// another window taking the mouse). The chosen command is posted to hWnd as
// WM_COMMAND (WM_SYSCOMMAND for a system menu) and arrives after the call
// returned. With TPM_RETURNCMD nothing is posted and the result is the
// chosen id (0 for none); otherwise it is nonzero when the menu could be
// shown. TPM_RIGHTBUTTON lets the right button choose too.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);
// Dismisses the menu the calling thread is tracking, if any.
BOOL EndMenu();
// The screen rectangle of an item of the menu hWnd is tracking now (on the
// calling thread).
BOOL GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, RECT* pRect);

// The window's own copy of the system menu (restore, move, size, minimize,
// maximize, separator, close), made at the first call; the program may add
// items to it. bRevert TRUE drops the copy and returns null.
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert);

namespace controls {

// Opens the window's system menu at a screen point; a choice reaches the
// window as WM_SYSCOMMAND (posted).
void ShowSystemMenu(HWND hWnd, POINT ptScreen);
// The window that shows the menu the calling thread tracks now, or null.
HWND TrackedMenuWindow();

// Internal: menu contents for the popup window.
struct MenuItemView {
  UINT m_nFlags = 0;
  UINT_PTR m_nId = 0;
  std::string m_strText;
};
int MenuItemCount(HMENU hMenu);
bool MenuItemAt(HMENU hMenu, int nPos, MenuItemView* pView);
bool IsSystemMenu(HMENU hMenu);

}  // namespace controls
