// Menu objects: the handle table, items, and the per-window system menus.
#include "platform/controls/menu.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/text_copy.h"
#include "platform/core/user.h"

namespace controls {
namespace {

// Built by MakeItem, so m_nFlags holds only bits of kStoredFlags. Separators and owner-drawn items
// have an empty text.
struct MenuItem {
  UINT m_nFlags = 0;
  UINT_PTR m_nId = 0;  // the command id, or the submenu of an MF_POPUP item
  std::string m_strText;
};

struct Menu {
  std::vector<MenuItem> m_aItems;
  bool m_bPopup = true;
  bool m_bSystem = false;
};

// One mutex guards both maps and the handle counter. It is not recursive, so a function that locks
// it must not be called while it is held. A popup item keeps its submenu's handle and not a
// pointer, so a destroyed submenu shows up as a failed lookup.
struct MenuTable {
  std::mutex m_mutex;
  std::unordered_map<std::uintptr_t, std::unique_ptr<Menu>> m_menus;
  std::uintptr_t m_nNext = 0x20000;
  std::unordered_map<HWND, HMENU> m_systemMenus;
};

// The table is allocated once and never deleted, so it can still be used while static objects are
// being destroyed at exit.
MenuTable& Table() {
  static MenuTable* s_p = new MenuTable;
  return *s_p;
}

// Handles count up in steps of four and are never reused.
HMENU NewMenu(bool bPopup) {
  MenuTable& t = Table();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  auto p = std::make_unique<Menu>();
  p->m_bPopup = bPopup;
  const std::uintptr_t n = t.m_nNext;
  t.m_nNext += 4;
  t.m_menus.emplace(n, std::move(p));
  return reinterpret_cast<HMENU>(n);
}

// The menu (table lock held) or null.
Menu* Find(HMENU hMenu) {
  // The pointer holds only until the lock is released or the menu is destroyed. Adding other menus
  // does not move it, because the map owns each Menu through a unique_ptr.
  auto& m = Table().m_menus;
  auto it = m.find(reinterpret_cast<std::uintptr_t>(hMenu));
  return it == m.end() ? nullptr : it->second.get();
}

// The item a position or command names; with a command, submenus are
// searched too (the menu that holds it is returned in *ppOwner).
MenuItem* FindItem(Menu* pMenu, UINT uItem, UINT uFlags, Menu** ppOwner = nullptr, int nDepth = 0) {
  // A null menu is accepted, so callers can pass the result of Find directly. The depth limit ends
  // the recursion when a menu is reachable from itself, which IsValidSubmenu does not rule out.
  if (pMenu == nullptr || nDepth > 16) return nullptr;
  // A position refers to this menu only; submenus are not entered.
  if ((uFlags & MF_BYPOSITION) != 0) {
    if (uItem >= pMenu->m_aItems.size()) return nullptr;
    if (ppOwner != nullptr) *ppOwner = pMenu;
    return &pMenu->m_aItems[uItem];
  }
  for (MenuItem& item : pMenu->m_aItems) {
    if ((item.m_nFlags & MF_POPUP) != 0) {
      // The id of a popup item is a handle, so it is followed and never compared with the command.
      // The search is depth first, and the first match in item order wins.
      if (MenuItem* pSub = FindItem(Find(reinterpret_cast<HMENU>(item.m_nId)), uItem, uFlags, ppOwner, nDepth + 1))
        return pSub;
      continue;
    }
    // Separators are stored with id 0 and must be skipped, or command 0 would find one.
    if ((item.m_nFlags & MF_SEPARATOR) == 0 && item.m_nId == uItem) {
      if (ppOwner != nullptr) *ppOwner = pMenu;
      return &item;
    }
  }
  return nullptr;
}

// Finds an item directly in this menu, without entering submenus as FindItem does, because callers
// insert or erase at the index. By command, popup items are not matched and can only be reached by
// position. The caller holds the lock and has checked pMenu for null; -1 means not found.
int IndexOf(Menu* pMenu, UINT uItem, UINT uFlags) {
  if ((uFlags & MF_BYPOSITION) != 0) return uItem < pMenu->m_aItems.size() ? static_cast<int>(uItem) : -1;
  for (size_t i = 0; i < pMenu->m_aItems.size(); ++i) {
    const MenuItem& item = pMenu->m_aItems[i];
    if ((item.m_nFlags & (MF_SEPARATOR | MF_POPUP)) == 0 && item.m_nId == uItem) return static_cast<int>(i);
  }
  return -1;
}

// The bits an item keeps. MF_BYPOSITION only tells how to look an item up, so it is not stored and
// does not appear in GetMenuState.
constexpr UINT kStoredFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_DEFAULT |
                              MF_HILITE | MF_OWNERDRAW;

MenuItem MakeItem(UINT uFlags, UINT_PTR uId, LPCSTR psz) {
  MenuItem item;
  item.m_nFlags = uFlags & kStoredFlags;
  item.m_nId = (uFlags & MF_SEPARATOR) != 0 ? 0 : uId;
  // A value that IS_INTRESOURCE accepts is a small integer and not an address, so reading it as a
  // string would crash. Other text is copied, and the caller may free its buffer afterwards.
  if ((uFlags & (MF_SEPARATOR | MF_OWNERDRAW)) == 0 && psz != nullptr && !IS_INTRESOURCE(psz)) item.m_strText = psz;
  return item;
}

// Needs the table lock, as Find does. Without MF_POPUP the id is a plain command and passes
// unchecked.
bool IsValidSubmenu(UINT uFlags, UINT_PTR uId) {
  return (uFlags & MF_POPUP) == 0 || Find(reinterpret_cast<HMENU>(uId)) != nullptr;
}

void DestroyLocked(std::uintptr_t n, int nDepth) {
  auto& m = Table().m_menus;
  auto it = m.find(n);
  if (it == m.end() || nDepth > 16) return;
  // The menu leaves the table before its submenus are visited, so an item that leads back to it
  // finds nothing and the recursion stops. The local pointer keeps the item list alive until the
  // loop is done.
  std::unique_ptr<Menu> p = std::move(it->second);
  m.erase(it);
  for (const MenuItem& item : p->m_aItems)
    if ((item.m_nFlags & MF_POPUP) != 0) DestroyLocked(item.m_nId, nDepth + 1);
}

// Texts of the system menu (GBK).
constexpr const char* kRestore = "\xbb\xb9\xd4\xad(&R)";        // 还原
// In these strings a hex escape runs on as long as hex digits follow. The parenthesis ends it; a
// digit or a letter from A to F in that place would be absorbed into the escape.
constexpr const char* kMove = "\xd2\xc6\xb6\xaf(&M)";           // 移动
constexpr const char* kSize = "\xb4\xf3\xd0\xa1(&S)";           // 大小
constexpr const char* kMinimize = "\xd7\xee\xd0\xa1\xbb\xaf(&N)";  // 最小化
constexpr const char* kMaximize = "\xd7\xee\xb4\xf3\xbb\xaf(&X)";  // 最大化
// The tab separates the label from the shortcut text.
constexpr const char* kClose = "\xb9\xd8\xb1\xd5(&C)\tAlt+F4";  // 关闭

// Call this without the table lock, since CreatePopupMenu and AppendMenuA each take it. The inner
// block releases the lock before the first item is appended for the same reason.
HMENU MakeSystemMenu(HWND hWnd) {
  HMENU h = CreatePopupMenu();
  {
    std::lock_guard<std::mutex> lock(Table().m_mutex);
    if (Menu* p = Find(h)) p->m_bSystem = true;
  }
  const DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
  const bool bMinimized = IsIconic(hWnd) != FALSE;
  // For a minimized window Restore is enabled while Move and Minimize are grayed; otherwise
  // Restore is grayed and Move enabled. Size, Minimize and Maximize also depend on the matching
  // style bit.
  AppendMenuA(h, MF_STRING | (bMinimized ? 0 : MF_GRAYED), SC_RESTORE, kRestore);
  AppendMenuA(h, MF_STRING | (bMinimized ? MF_GRAYED : 0), SC_MOVE, kMove);
  AppendMenuA(h, MF_STRING | ((dwStyle & WS_THICKFRAME) != 0 ? 0 : MF_GRAYED), SC_SIZE, kSize);
  AppendMenuA(h, MF_STRING | ((dwStyle & WS_MINIMIZEBOX) != 0 && !bMinimized ? 0 : MF_GRAYED), SC_MINIMIZE,
              kMinimize);
  AppendMenuA(h, MF_STRING | ((dwStyle & WS_MAXIMIZEBOX) != 0 ? 0 : MF_GRAYED), SC_MAXIMIZE, kMaximize);
  AppendMenuA(h, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(h, MF_STRING | MF_DEFAULT, SC_CLOSE, kClose);
  return h;
}

}  // namespace

int MenuItemCount(HMENU hMenu) { return GetMenuItemCount(hMenu); }

// Returns false for an unknown menu or a position out of range and then leaves *pView untouched.
// The lock is held while the fields are read, so they belong to one state of the item.
bool MenuItemAt(HMENU hMenu, int nPos, MenuItemView* pView) {
  std::lock_guard<std::mutex> lock(Table().m_mutex);
  Menu* p = Find(hMenu);
  if (p == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= p->m_aItems.size()) return false;
  const MenuItem& item = p->m_aItems[static_cast<size_t>(nPos)];
  pView->m_nFlags = item.m_nFlags;
  pView->m_nId = item.m_nId;
  pView->m_strText = item.m_strText;
  return true;
}

bool IsSystemMenu(HMENU hMenu) {
  std::lock_guard<std::mutex> lock(Table().m_mutex);
  Menu* p = Find(hMenu);
  return p != nullptr && p->m_bSystem;
}

void ShowSystemMenu(HWND hWnd, POINT ptScreen) {
  HMENU hMenu = GetSystemMenu(hWnd, FALSE);
  if (hMenu == nullptr) return;
  // The states follow the window as it is now.
  const DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
  const bool bMinimized = IsIconic(hWnd) != FALSE;
  // The menu is kept between calls, so these states may date from an earlier one. The flags lack
  // MF_BYPOSITION, so the SC_ values are looked up as commands.
  EnableMenuItem(hMenu, SC_RESTORE, bMinimized ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(hMenu, SC_MOVE, bMinimized ? MF_GRAYED : MF_ENABLED);
  EnableMenuItem(hMenu, SC_MINIMIZE, (dwStyle & WS_MINIMIZEBOX) != 0 && !bMinimized ? MF_ENABLED : MF_GRAYED);
  TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, 0, hWnd, nullptr);
}

}  // namespace controls

using namespace controls;

HMENU CreatePopupMenu() { return NewMenu(true); }
HMENU CreateMenu() { return NewMenu(false); }

BOOL DestroyMenu(HMENU hMenu) {
  MenuTable& t = Table();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  if (Find(hMenu) == nullptr) return FALSE;
  DestroyLocked(reinterpret_cast<std::uintptr_t>(hMenu), 0);
  // Forget the window's entry too, or GetSystemMenu would go on returning the destroyed handle.
  for (auto it = t.m_systemMenus.begin(); it != t.m_systemMenus.end();) {
    if (it->second == hMenu) {
      it = t.m_systemMenus.erase(it);
    } else {
      ++it;
    }
  }
  return TRUE;
}

BOOL IsMenu(HMENU hMenu) {
  std::lock_guard<std::mutex> lock(Table().m_mutex);
  return Find(hMenu) != nullptr ? TRUE : FALSE;
}

BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR pszNewItem) {
  std::lock_guard<std::mutex> lock(Table().m_mutex);
  Menu* p = Find(hMenu);
  // A popup item is accepted only if its submenu exists at this moment.
  if (p == nullptr || !IsValidSubmenu(uFlags, uIDNewItem)) return FALSE;
  p->m_aItems.push_back(MakeItem(uFlags, uIDNewItem, pszNewItem));
  return TRUE;
}

BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR pszNewItem) {
  std::lock_guard<std::mutex> lock(Table().m_mutex);
  Menu* p = Find(hMenu);
  if (p == nullptr || !IsValidSubmenu(uFlags, uIDNewItem)) return FALSE;
  // The new item goes before the one found. With three items, position 1 inserts before the
  // second, while position 7 gives -1 and appends at index 3. By command, only the value -1
  // appends; an unknown command returns FALSE.
  int n = IndexOf(p, uPosition, uFlags);
  if (n < 0) {
    // Past the end by position, or an unknown command: append.
    if ((uFlags & MF_BYPOSITION) == 0 && uPosition != static_cast<UINT>(-1)) return FALSE;
    n = static_cast<int>(p->m_aItems.size());
  }
  p->m_aItems.insert(p->m_aItems.begin() + n, MakeItem(uFlags & ~MF_BYPOSITION, uIDNewItem, pszNewItem));
  return TRUE;
}

BOOL ModifyMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR pszNewItem) {
  std::lock_guard<std::mutex> lock(Table().m_mutex);
  Menu* p = Find(hMenu);
  if (p == nullptr || !IsValidSubmenu(uFlags, uIDNewItem)) return FALSE;
  const int n = IndexOf(p, uPosition, uFlags);
  if (n < 0) return FALSE;
  // The whole item is replaced, so a check mark or grayed state is lost unless uFlags passes it
  // again.
  p->m_aItems[static_cast<size_t>(n)] = MakeItem(uFlags & ~MF_BYPOSITION, uIDNewItem, pszNewItem);
  return TRUE;
}

namespace {
// Shared by RemoveMenu and DeleteMenu. Only the latter destroys the submenu of a popup item; after
// RemoveMenu its handle stays valid and can be attached again.
BOOL Remove(HMENU hMenu, UINT uPosition, UINT uFlags, bool bDestroySub) {
  std::lock_guard<std::mutex> lock(Table().m_mutex);
  Menu* p = Find(hMenu);
  if (p == nullptr) return FALSE;
  const int n = IndexOf(p, uPosition, uFlags);
  if (n < 0) return FALSE;
  // This must be a copy, because the erase below would invalidate a reference and the flags and id
  // are still needed.
  const MenuItem item = p->m_aItems[static_cast<size_t>(n)];
  p->m_aItems.erase(p->m_aItems.begin() + n);
  if (bDestroySub && (item.m_nFlags & MF_POPUP) != 0) DestroyLocked(item.m_nId, 0);
  return TRUE;
}
}  // namespace

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return Remove(hMenu, uPosition, uFlags, false); }
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return Remove(hMenu, uPosition, uFlags, true); }

int GetMenuItemCount(HMENU hMenu) {
  std::lock_guard<std::mutex> lock(Table().m_mutex);
  Menu* p = Find(hMenu);
  return p != nullptr ? static_cast<int>(p->m_aItems.size()) : -1;
}

// Popup items and bad positions give -1; a separator gives 0, the id MakeItem stored.
UINT GetMenuItemID(HMENU hMenu, int nPos) {
  std::lock_guard<std::mutex> lock(Table().m_mutex);
  Menu* p = Find(hMenu);
  if (p == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= p->m_aItems.size()) return static_cast<UINT>(-1);
  const MenuItem& item = p->m_aItems[static_cast<size_t>(nPos)];
  if ((item.m_nFlags & MF_POPUP) != 0) return static_cast<UINT>(-1);
  return static_cast<UINT>(item.m_nId);
}

HMENU GetSubMenu(HMENU hMenu, int nPos) {
  std::lock_guard<std::mutex> lock(Table().m_mutex);
  Menu* p = Find(hMenu);
  if (p == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= p->m_aItems.size()) return nullptr;
  const MenuItem& item = p->m_aItems[static_cast<size_t>(nPos)];
  return (item.m_nFlags & MF_POPUP) != 0 ? reinterpret_cast<HMENU>(item.m_nId) : nullptr;
}

int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR pszString, int nMaxCount, UINT uFlag) {
  std::lock_guard<std::mutex> lock(Table().m_mutex);
  MenuItem* pItem = FindItem(Find(hMenu), uIDItem, uFlag);
  if (pItem == nullptr) return 0;
  const auto nLen = static_cast<int>(pItem->m_strText.size());
  // Without a usable buffer the result is the text length in bytes, not counting a terminator, so
  // a caller can ask for the size first.
  if (pszString == nullptr || nMaxCount <= 0) return nLen;
  return static_cast<int>(core::CopyTextToBuffer(pItem->m_strText, pszString, static_cast<size_t>(nMaxCount)));
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  std::lock_guard<std::mutex> lock(Table().m_mutex);
  MenuItem* pItem = FindItem(Find(hMenu), uId, uFlags);
  return pItem != nullptr ? pItem->m_nFlags : static_cast<UINT>(-1);
}

// uEnable carries both the lookup mode and the new state. MF_ENABLED is 0, so passing it just
// clears both bits. A checked, grayed item then stays checked, and MF_GRAYED is returned as the
// old state.
UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  std::lock_guard<std::mutex> lock(Table().m_mutex);
  MenuItem* pItem = FindItem(Find(hMenu), uIDEnableItem, uEnable);
  if (pItem == nullptr) return static_cast<UINT>(-1);
  const UINT nOld = pItem->m_nFlags & (MF_GRAYED | MF_DISABLED);
  pItem->m_nFlags = (pItem->m_nFlags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return nOld;
}

// Works as EnableMenuItem does, but on MF_CHECKED alone; MF_UNCHECKED is 0 and clears it.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  std::lock_guard<std::mutex> lock(Table().m_mutex);
  MenuItem* pItem = FindItem(Find(hMenu), uIDCheckItem, uCheck);
  if (pItem == nullptr) return static_cast<DWORD>(-1);
  const DWORD nOld = pItem->m_nFlags & MF_CHECKED;
  pItem->m_nFlags = (pItem->m_nFlags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
  return nOld;
}

// Gives the window's menu, building it on first use. The lock is held only for the cleanup and
// lookup and again for the store, because DestroyMenu and MakeSystemMenu take it themselves and
// would deadlock.
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert) {
  if (!IsWindow(hWnd)) return nullptr;
  MenuTable& t = Table();
  HMENU hExisting = nullptr;
  {
    std::lock_guard<std::mutex> lock(t.m_mutex);
    // Menus of windows that are gone go first (handles are never reused).
    for (auto it = t.m_systemMenus.begin(); it != t.m_systemMenus.end();) {
      if (!IsWindow(it->first)) {
        // DestroyLocked changes only m_menus, so the iterator over m_systemMenus stays valid.
        DestroyLocked(reinterpret_cast<std::uintptr_t>(it->second), 0);
        it = t.m_systemMenus.erase(it);
      } else {
        ++it;
      }
    }
    auto it = t.m_systemMenus.find(hWnd);
    if (it != t.m_systemMenus.end()) hExisting = it->second;
  }
  if (bRevert) {
    // Reverting only discards the menu and returns null; the next call without bRevert builds a
    // new one from the window's current style.
    if (hExisting != nullptr) DestroyMenu(hExisting);
    return nullptr;
  }
  if (hExisting != nullptr) return hExisting;
  HMENU h = MakeSystemMenu(hWnd);
  std::lock_guard<std::mutex> lock(t.m_mutex);
  t.m_systemMenus[hWnd] = h;
  return h;
}
