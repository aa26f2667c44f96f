// CMonthMenu: the month view's context menu, offering the operations of the
// class library's menu object that the view uses (CreatePopupMenu,
// AppendMenu, TrackPopupMenu, DestroyMenu and the item queries) under their
// usual names, so that the view's code reads as it will with the library's
// menu class.
//
// It sits on the platform's popup menus when the platform offers them
// (platform/controls/menu.h). Without them it keeps the entries itself and
// TrackPopupMenu reports that no menu could be shown.
#pragma once

#include <string>
#include <vector>

#include "platform/base/win_types.h"

#if __has_include("platform/controls/menu.h")
#include "platform/controls/menu.h"
#define LUNADESK_PLATFORM_MENUS 1
#else
#define LUNADESK_PLATFORM_MENUS 0
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
#endif

class CWnd;

class CMonthMenu {
 public:
  CMonthMenu() = default;
  ~CMonthMenu();
  CMonthMenu(const CMonthMenu&) = delete;
  CMonthMenu& operator=(const CMonthMenu&) = delete;

  HMENU m_hMenu = nullptr;
  HMENU GetSafeHmenu() const { return m_hMenu; }

  BOOL CreatePopupMenu();
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem);
  // Shows the menu at a screen point; the choice reaches pWnd as WM_COMMAND.
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
  BOOL DestroyMenu();

  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;
  // nFlags MF_BYCOMMAND or MF_BYPOSITION; returns the bytes copied.
  int GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const;

 private:
#if !LUNADESK_PLATFORM_MENUS
  struct Item {
    UINT_PTR m_nId;
    std::string m_strText;
  };
  bool m_bCreated = false;
  std::vector<Item> m_aItems;
#endif
};
