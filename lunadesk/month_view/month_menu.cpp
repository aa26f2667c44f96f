/*
 * Gives one menu interface two bodies, chosen at compile time: thin calls to the platform, or a
 * list of entries held in the object. In both, CreatePopupMenu must come before AppendMenu, and
 * m_hMenu is non-null just while a menu exists. DestroyMenu returns the object to its initial
 * state, so a menu can be created again.
 */
#include "lunadesk/month_view/month_menu.h"

#include <algorithm>
#include <cstring>

#include "platform/afx/wnd.h"

// Without a menu DestroyMenu only returns FALSE, so an earlier explicit call does no harm here.
CMonthMenu::~CMonthMenu() { DestroyMenu(); }

#if LUNADESK_PLATFORM_MENUS

BOOL CMonthMenu::CreatePopupMenu() {
  // Refusing a second creation keeps the live handle from being overwritten and lost.
  if (m_hMenu != nullptr) return FALSE;
  m_hMenu = ::CreatePopupMenu();
  return m_hMenu != nullptr ? TRUE : FALSE;
}

BOOL CMonthMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
  return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMonthMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, CWnd::SafeHwnd(pWnd), lpRect);
}

BOOL CMonthMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  const BOOL bDone = ::DestroyMenu(m_hMenu);
  // Cleared even when the platform call fails, so the destructor does not try the same handle
  // again.
  m_hMenu = nullptr;
  return bDone;
}

UINT CMonthMenu::GetMenuItemCount() const {
  const int n = ::GetMenuItemCount(m_hMenu);
  return n < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(n);
}

UINT CMonthMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }

int CMonthMenu::GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const {
  return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

#else

// Without platform menus the handle is only a token telling that the menu
// exists; it is never passed to the platform.
BOOL CMonthMenu::CreatePopupMenu() {
  if (m_bCreated) return FALSE;
  m_bCreated = true;
  // The object's address serves because it is never null, which is what a caller testing
  // GetSafeHmenu looks at.
  m_hMenu = reinterpret_cast<HMENU>(this);
  return TRUE;
}

BOOL CMonthMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
  // Only plain text entries are kept; other flags or a null text add nothing.
  if (!m_bCreated || nFlags != MF_STRING || lpszNewItem == nullptr) return FALSE;
  m_aItems.push_back(Item{nIDNewItem, lpszNewItem});
  return TRUE;
}

BOOL CMonthMenu::TrackPopupMenu(UINT, int, int, CWnd*, LPCRECT) { return FALSE; }

BOOL CMonthMenu::DestroyMenu() {
  if (!m_bCreated) return FALSE;
  m_bCreated = false;
  m_hMenu = nullptr;
  m_aItems.clear();
  return TRUE;
}

UINT CMonthMenu::GetMenuItemCount() const {
  return m_bCreated ? static_cast<UINT>(m_aItems.size()) : static_cast<UINT>(-1);
}

UINT CMonthMenu::GetMenuItemID(int nPos) const {
  if (nPos < 0 || static_cast<size_t>(nPos) >= m_aItems.size()) return static_cast<UINT>(-1);
  return static_cast<UINT>(m_aItems[static_cast<size_t>(nPos)].m_nId);
}

int CMonthMenu::GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const {
  const Item* pItem = nullptr;
  // MF_BYCOMMAND is 0 and cannot be tested as a bit, so it is the case left over. Among entries
  // with equal identifiers the first wins.
  if (nFlags & MF_BYPOSITION) {
    if (nIDItem < m_aItems.size()) pItem = &m_aItems[nIDItem];
  } else {
    for (const Item& item : m_aItems) {
      if (item.m_nId == nIDItem) {
        pItem = &item;
        break;
      }
    }
  }
  if (pItem == nullptr) return 0;
  // Without a buffer the result is the full text length, not counting the terminator.
  if (lpString == nullptr || nMaxCount <= 0) return static_cast<int>(pItem->m_strText.size());
  // One byte is reserved for the terminator: a 10-byte text with nMaxCount 5 copies 4 bytes and
  // returns 4.
  const size_t n = std::min(pItem->m_strText.size(), static_cast<size_t>(nMaxCount - 1));
  std::memcpy(lpString, pItem->m_strText.data(), n);
  lpString[n] = '\0';
  return static_cast<int>(n);
}

#endif
