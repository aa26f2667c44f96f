/*
 * Turns control calls into window messages, and keeps track of which CMenu object stands for which
 * menu handle. Owner-draw requests arrive through OnChildNotify, which hands the structure in
 * lParam to the virtual DrawItem or MeasureItem and passes other messages to CWnd. Attach and
 * Detach enter and remove a CMenu in a table under one mutex; FromHandle searches it first and
 * otherwise makes or reuses a temporary wrapper. Both AfxMessageBox forms end in MessageBoxA, the
 * resource form after loading its text.
 */
#include "platform/afx/afx_controls.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/afx/win_app.h"
#include "platform/core/resources.h"

// ---- CButton ----------------------------------------------------------------------

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_BUTTONA, lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// With no override nothing is painted, yet OnChildNotify still reports the message as handled.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  if (pResult != nullptr) *pResult = TRUE;
  return TRUE;
}

// ---- CEdit ------------------------------------------------------------------------

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_EDITA, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  // Going through INT_PTR sign-extends the start, so -1 stays -1 at the full width of WPARAM.
  SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(nStartChar)), nEndChar);
  if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  // Each half is read as signed: 0xFFFF0000 becomes SetSel(0, -1), which selects everything.
  SetSel(static_cast<SHORT>(LOWORD(dwSelection)), static_cast<SHORT>(HIWORD(dwSelection)), bNoScroll);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD nStart = 0, nEnd = 0;
  // The pointer form returns both ends as full 32-bit values; the packed return value has only 16
  // bits for each.
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&nStart), reinterpret_cast<LPARAM>(&nEnd));
  nStartChar = static_cast<int>(nStart);
  nEndChar = static_cast<int>(nEnd);
}

CPoint CEdit::PosFromChar(UINT nChar) const {
  const LRESULT n = SendMessage(EM_POSFROMCHAR, nChar);
  // The macros sign-extend, so a character scrolled out above or to the left keeps its negative
  // coordinates.
  return CPoint(GET_X_LPARAM(n), GET_Y_LPARAM(n));
}

int CEdit::CharFromPos(CPoint pt) const {
  // An edit control packs the character index in the low word and the line index in the high word;
  // the value is returned unsplit.
  return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
}

// ---- CComboBox ----------------------------------------------------------------------

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_COMBOBOXA, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
  const int nLen = GetLBTextLen(nIndex);
  if (nLen < 0) {
    rString.Empty();
    return;
  }
  GetLBText(nIndex, rString.GetBuffer(nLen + 1));
  rString.ReleaseBuffer(nLen);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_DRAWITEM:
      DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      break;
    case WM_MEASUREITEM:
      MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      break;
    default:
      return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  }
  if (pResult != nullptr) *pResult = TRUE;
  return TRUE;
}

// ---- CStatic ----------------------------------------------------------------------

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_STATICA, lpszText, dwStyle, rect, pParentWnd, nID);
}

// ---- CMenu ------------------------------------------------------------------------

namespace {

// Objects attached to menus, and the temporaries FromHandle made.
struct MenuMaps {
  // Guards both tables. The permanent one only points at objects owned elsewhere; the temporary
  // one owns its wrappers.
  std::mutex m_mutex;
  std::unordered_map<HMENU, CMenu*> m_permanent;
  std::unordered_map<HMENU, std::unique_ptr<CMenu>> m_temporary;
};
MenuMaps& Maps() {
  // Never freed, so a CMenu destroyed during program exit can still take itself out of the table.
  static auto* s_p = new MenuMaps;
  return *s_p;
}

void AddPermanent(CMenu* p) {
  std::lock_guard<std::mutex> lock(Maps().m_mutex);
  Maps().m_permanent[p->m_hMenu] = p;
}

void RemovePermanent(CMenu* p) {
  std::lock_guard<std::mutex> lock(Maps().m_mutex);
  auto it = Maps().m_permanent.find(p->m_hMenu);
  // A later Attach of the same handle by another object replaces the entry, so only the object
  // that still holds it may erase it.
  if (it != Maps().m_permanent.end() && it->second == p) Maps().m_permanent.erase(it);
}

}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  HMENU h = Detach();
  return ::DestroyMenu(h);
}

BOOL CMenu::Attach(HMENU hMenu) {
  if (hMenu == nullptr || m_hMenu != nullptr) return FALSE;
  m_hMenu = hMenu;
  AddPermanent(this);
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  // The table entry is found by m_hMenu, so this has to come before the member is cleared.
  if (h != nullptr) RemovePermanent(this);
  m_hMenu = nullptr;
  return h;
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
  if (hMenu == nullptr) return nullptr;
  MenuMaps& m = Maps();
  std::lock_guard<std::mutex> lock(m.m_mutex);
  auto itPermanent = m.m_permanent.find(hMenu);
  if (itPermanent != m.m_permanent.end()) return itPermanent->second;
  // Temporaries of menus that are gone are dropped here.
  for (auto it = m.m_temporary.begin(); it != m.m_temporary.end();) {
    if (!::IsMenu(it->first)) {
      // Cleared before the erase: otherwise ~CMenu would go through Detach and lock m_mutex, which
      // this thread already holds.
      it->second->m_hMenu = nullptr;
      it = m.m_temporary.erase(it);
    } else {
      ++it;
    }
  }
  auto& pTemp = m.m_temporary[hMenu];
  if (!pTemp) {
    // Not attached: a temporary never destroys the menu it wraps.
    pTemp = std::make_unique<CMenu>();
    // Set directly, since Attach would list the temporary as permanent and lock the mutex held
    // here.
    pTemp->m_hMenu = hMenu;
  }
  return pTemp.get();
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  // The first call only measures; the second fills a buffer with one byte more for the terminating
  // null.
  const int nLen = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
  const int n = ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBuffer(nLen + 1), nLen + 1, nFlags);
  rString.ReleaseBuffer(n);
  return n;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, CWnd::SafeHwnd(pWnd), lpRect);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

// ---- The application message box ----------------------------------------------------

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
  // The main window owns the box, hidden or not; the caption is the
  // program's name.
  HWND hOwner = CWnd::SafeHwnd(AfxGetMainWnd());
  if (hOwner == nullptr || !::IsWindow(hOwner)) hOwner = ::GetActiveWindow();
  LPCSTR pszAppName = AfxGetAppName();
  const std::string strTitle = pszAppName != nullptr && pszAppName[0] != '\0' ? pszAppName : controls::ProgramTitle();
  // Without an icon of its own the box shows the one its buttons suggest.
  if ((nType & MB_ICONMASK) == 0) {
    const UINT nButtons = nType & MB_TYPEMASK;
    nType |= nButtons == MB_YESNO || nButtons == MB_YESNOCANCEL ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
  }
  return ::MessageBoxA(hOwner, lpszText, strTitle.c_str(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  char sz[1024];
  // A string that cannot be loaded gives an empty text; a long one is cut to fit the buffer with
  // its null.
  if (::LoadStringA(AfxGetResourceHandle(), nIDPrompt, sz, sizeof(sz)) == 0) sz[0] = '\0';
  return AfxMessageBox(sz, nType, nIDHelp);
}
