// The "ComboBox" class as a drop-down list: a selection field and a drop
// button in the classic sunken frame, the items, and the keyboard. A choice
// by the user (mouse or keyboard) sends CBN_SELCHANGE; CB_SETCURSEL does
// not.
#include "platform/controls/combobox.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>
#include <strings.h>

#include "platform/controls/classic_draw.h"
#include "platform/controls/control_classes.h"
#include "platform/controls/control_defs.h"
#include "platform/controls/control_paint.h"
#include "platform/core/text_copy.h"
#include "platform/core/user.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

constexpr int kFrame = 3;  // the sunken edge and one pixel of padding

DWORD StyleOf(HWND hWnd) { return static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)); }
bool IsOwnerDraw(HWND hWnd) { return (StyleOf(hWnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
// Without strings, InsertItem stores the caller's lParam in m_nData and leaves m_strText empty, so
// the text messages, the sort and the typed-letter search all ask here first.
bool HasStrings(HWND hWnd) { return !IsOwnerDraw(hWnd) || (StyleOf(hWnd) & CBS_HASSTRINGS) != 0; }

// The frame counts above and below the field: a field height of 16 gives a window 22 pixels high.
int ClosedHeight(const ComboState* p) { return p->m_nFieldHeight + 2 * kFrame; }

int FontHeight(HWND hWnd) {
  HDC hdc = GetDC(hWnd);
  HGDIOBJ hOld = SelectObject(hdc, ControlFont(hWnd));
  const int n = FontLineHeight(hdc);
  SelectObject(hdc, hOld);
  ReleaseDC(hWnd, hdc);
  return n;
}

// Keeps the window at the closed height. A height that someone else gave
// the window (bSized) becomes the height of field and list together.
void FitHeight(HWND hWnd, ComboState* p, bool bSized) {
  // With a closed height of 22, a WM_SIZE to 120 stores 120 as the drop height and shrinks the
  // window back to 22. A height below 22 is also corrected, but leaves the stored drop height
  // alone.
  RECT rc;
  GetWindowRect(hWnd, &rc);
  const int nHeight = rc.bottom - rc.top;
  if (nHeight == ClosedHeight(p) || p->m_bResizing) return;
  if (bSized && nHeight > ClosedHeight(p)) p->m_nDropHeight = nHeight;
  // SetWindowPos can bring WM_SIZE back into this function before it returns; the flag makes that
  // nested call leave at once, so it cannot record an intermediate height.
  p->m_bResizing = true;
  SetWindowPos(hWnd, nullptr, 0, 0, rc.right - rc.left, ClosedHeight(p),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  p->m_bResizing = false;
}

// Asks the parent for the height of the field (nItem -1) or of the list items. The struct goes out
// holding the current height, so a parent that ignores the message changes nothing, and an answer
// of 0 is dropped. There is one m_nItemHeight for the whole list, whichever item was asked about.
void MeasureOwnerDraw(HWND hWnd, ComboState* p, UINT nItem) {
  HWND hParent = GetParent(hWnd);
  if (hParent == nullptr || !IsOwnerDraw(hWnd)) return;
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ODT_COMBOBOX;
  mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hWnd));
  mis.itemID = nItem;
  mis.itemHeight = static_cast<UINT>(nItem == static_cast<UINT>(-1) ? p->m_nFieldHeight : p->m_nItemHeight);
  SendMessageA(hParent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  if (mis.itemHeight == 0) return;
  if (nItem == static_cast<UINT>(-1)) {
    p->m_nFieldHeight = static_cast<int>(mis.itemHeight);
  } else {
    p->m_nItemHeight = static_cast<int>(mis.itemHeight);
  }
}

void SetDefaultHeights(HWND hWnd, ComboState* p) {
  const int nFont = FontHeight(hWnd);
  // The two extra pixels match the one-pixel inset on each side in DrawField. Heights set through
  // CB_SETITEMHEIGHT raise the flags and so survive a later font change.
  if (!p->m_bFieldHeightSet) p->m_nFieldHeight = nFont + 2;
  if (!p->m_bItemHeightSet) p->m_nItemHeight = nFont;
}

RECT ButtonRect(HWND hWnd) {
  RECT rc;
  GetClientRect(hWnd, &rc);
  InflateRect(&rc, -2, -2);
  // In a window narrower than a scroll bar the button shrinks to the inner width instead of
  // reaching over the left edge.
  rc.left = std::max(rc.left, rc.right - GetSystemMetrics(SM_CXVSCROLL));
  return rc;
}

// ---- Painting -------------------------------------------------------------------

void DrawField(HWND hWnd, HDC hdc, const ComboState* p, const RECT& rcField) {
  const bool bEnabled = IsWindowEnabled(hWnd) != FALSE;
  // While the list is open the highlight belongs to the hot list item, so the field shows it only
  // when closed, focused and enabled.
  const bool bHighlight = p->m_bFocused && !p->Dropped() && bEnabled;
  FillSysColor(hdc, rcField, bEnabled ? COLOR_WINDOW : COLOR_BTNFACE);
  RECT rcItem = rcField;
  InflateRect(&rcItem, -1, -1);
  if (IsOwnerDraw(hWnd)) {
    HWND hParent = GetParent(hWnd);
    if (hParent == nullptr) return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hWnd));
    // With no selection, -1 becomes the all-ones item ID and itemData is 0, so the parent must
    // check itemID before it looks up an item.
    dis.itemID = static_cast<UINT>(p->m_nSel);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_COMBOBOXEDIT | (bHighlight ? ODS_SELECTED | ODS_FOCUS : 0) | (bEnabled ? 0 : ODS_DISABLED);
    dis.hwndItem = hWnd;
    dis.hDC = hdc;
    dis.rcItem = rcItem;
    dis.itemData = p->m_nSel >= 0 ? p->m_aItems[static_cast<size_t>(p->m_nSel)].m_nData : 0;
    SendMessageA(hParent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    // An owner-draw parent paints the item and its focus mark itself; the text and focus code
    // below is for the control's own drawing only.
    return;
  }
  if (bHighlight) FillSysColor(hdc, rcItem, COLOR_HIGHLIGHT);
  if (p->m_nSel >= 0) {
    const std::string& s = p->m_aItems[static_cast<size_t>(p->m_nSel)].m_strText;
    HGDIOBJ hOld = SelectObject(hdc, ControlFont(hWnd));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(!bEnabled ? COLOR_GRAYTEXT : bHighlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT rcText = rcItem;
    rcText.left += 1;
    DrawTextA(hdc, s.c_str(), static_cast<int>(s.size()), &rcText,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, hOld);
  }
  if (bHighlight) DrawDottedFocusRect(hdc, rcItem);
}

void Paint(HWND hWnd, HDC hdc, const ComboState* p) {
  RECT rc;
  GetClientRect(hWnd, &rc);
  DrawSunkenFrame(hdc, rc);
  const RECT rcButton = ButtonRect(hWnd);
  RECT rcField{rc.left + 2, rc.top + 2, rcButton.left, rc.bottom - 2};
  // The button can take up the whole inner width, so the field is held to zero width rather than
  // turned inside out.
  if (rcField.right < rcField.left) rcField.right = rcField.left;
  DrawField(hWnd, hdc, p, rcField);
  DrawArrowButton(hdc, rcButton, true, p->m_bButtonDown, IsWindowEnabled(hWnd) != FALSE);
}

// ---- Items ----------------------------------------------------------------------

// Inserts at nIndex; an index past the end appends, sorted with CBS_SORT.
LRESULT InsertItem(HWND hWnd, ComboState* p, int nIndex, LPARAM lParam) {
  ComboItem item;
  if (HasStrings(hWnd)) {
    const char* psz = reinterpret_cast<const char*>(lParam);
    item.m_strText = psz != nullptr ? psz : "";
  } else {
    item.m_nData = static_cast<ULONG_PTR>(lParam);
  }
  // CB_ADDSTRING arrives with -1 and takes this branch. CB_INSERTSTRING turns its own -1 into
  // Count() beforehand, which is a valid position here and so skips the sort.
  if (nIndex < 0 || nIndex > p->Count()) {
    nIndex = p->Count();
    if ((StyleOf(hWnd) & CBS_SORT) != 0 && HasStrings(hWnd)) {
      // The search relies on the items already being in strcmp order, which is case-sensitive: "a"
      // added to "B", "b" goes to index 1. An item equal to existing ones lands after them.
      const auto it = std::upper_bound(p->m_aItems.begin(), p->m_aItems.end(), item,
                                       [](const ComboItem& a, const ComboItem& b) {
                                         return std::strcmp(a.m_strText.c_str(), b.m_strText.c_str()) < 0;
                                       });
      nIndex = static_cast<int>(it - p->m_aItems.begin());
    }
  }
  p->m_aItems.insert(p->m_aItems.begin() + nIndex, std::move(item));
  // Keeps the selection on the same item when it moves down: with item 2 selected, an insert at 1
  // makes it 3. No selection (-1) is below every index and stays.
  if (p->m_nSel >= nIndex) ++p->m_nSel;
  if (p->Dropped()) InvalidateRect(p->m_hList, nullptr, TRUE);
  return nIndex;
}

// Searches in a circle from the item after nAfter and tries nAfter itself last, ignoring case.
// With 4 items and nAfter 3 the first index is (3 + 1 + 4) % 4 = 0, and nAfter -1 also starts at
// 0. An empty list never enters the loop, so the modulo has no zero divisor. Without bExact, psz
// needs to match only the start of an item.
LRESULT FindItem(const ComboState* p, int nAfter, const char* psz, bool bExact) {
  if (psz == nullptr) return CB_ERR;
  const size_t nLen = std::strlen(psz);
  const int n = p->Count();
  for (int k = 1; k <= n; ++k) {
    const int i = (nAfter + k + n) % n;
    const std::string& s = p->m_aItems[static_cast<size_t>(i)].m_strText;
    const bool bMatch = bExact ? s.size() == nLen && strncasecmp(s.c_str(), psz, nLen) == 0
                               : strncasecmp(s.c_str(), psz, nLen) == 0;
    if (bMatch) return i;
  }
  return CB_ERR;
}

// The item index a message's wParam names, when there is such an item.
std::optional<int> ItemIndex(const ComboState* p, WPARAM wParam) {
  const auto n = static_cast<int>(static_cast<INT_PTR>(wParam));
  if (n < 0 || n >= p->Count()) return std::nullopt;
  return n;
}

// Sends no notification, which is why the CB_ messages use it directly; ChooseItem adds
// CBN_SELCHANGE for choices by the user.
void SetSelection(HWND hWnd, ComboState* p, int nIndex) {
  p->m_nSel = nIndex;
  InvalidateRect(hWnd, nullptr, FALSE);
}

// ---- Keyboard ------------------------------------------------------------------

// The index a navigation key leads to from nFrom, or nFrom.
int Navigate(const ComboState* p, WPARAM vk, int nFrom, int nPage) {
  const int nLast = p->Count() - 1;
  if (nLast < 0) return -1;
  switch (static_cast<int>(vk)) {
    case VK_UP:
    case VK_LEFT:
      return nFrom < 0 ? 0 : std::max(0, nFrom - 1);
    case VK_DOWN:
    case VK_RIGHT:
      return nFrom < 0 ? 0 : std::min(nLast, nFrom + 1);
    case VK_HOME:
      return 0;
    case VK_END:
      return nLast;
    case VK_PRIOR:
      return std::max(0, nFrom - std::max(1, nPage - 1));
    case VK_NEXT:
      return std::min(nLast, std::max(0, nFrom) + std::max(1, nPage - 1));
    default:
      return nFrom;
  }
}

void OnKeyDown(HWND hWnd, ComboState* p, WPARAM vk) {
  if (static_cast<int>(vk) == VK_F4) {
    if (p->Dropped()) {
      CloseList(hWnd, CloseReason::kChoose);
    } else {
      DropList(hWnd);
    }
    return;
  }
  if (p->Dropped()) {
    switch (static_cast<int>(vk)) {
      case VK_RETURN:
        CloseList(hWnd, CloseReason::kChoose);
        return;
      case VK_ESCAPE:
        CloseList(hWnd, CloseReason::kCancel);
        return;
      default: {
        // In the open list keys move only m_nHot. m_nSel waits until the list closes with kChoose,
        // so Esc has nothing to restore.
        const int nNew = Navigate(p, vk, p->m_nHot, ListVisibleRows(p->m_hList));
        if (nNew != p->m_nHot) {
          p->m_nHot = nNew;
          ListEnsureVisible(hWnd, nNew);
        }
        return;
      }
    }
  }
  // With the list closed there is no later confirmation, so each step becomes the selection at
  // once and the parent gets CBN_SELCHANGE.
  const int nNew = Navigate(p, vk, p->m_nSel, 1);
  if (nNew != p->m_nSel) ChooseItem(hWnd, nNew);
}

void OnChar(HWND hWnd, ComboState* p, WPARAM wParam) {
  const auto c = static_cast<unsigned char>(wParam & 0xFF);
  // Enter, Esc and other control characters also arrive as WM_CHAR and must not start a search;
  // bytes from 0x80 up are ignored too.
  if (c < 0x20 || c >= 0x80 || !HasStrings(hWnd)) return;
  const char sz[2] = {static_cast<char>(c), '\0'};
  // Starting after the current item lets a repeated letter step through its matches. With "Ada",
  // "Alan", "Bob" and item 0 current, "a" goes to 1, and a second "a" wraps past "Bob" to 0.
  const int nFrom = p->Dropped() ? p->m_nHot : p->m_nSel;
  const LRESULT n = FindItem(p, nFrom, sz, false);
  if (n == CB_ERR) return;
  if (p->Dropped()) {
    p->m_nHot = static_cast<int>(n);
    ListEnsureVisible(hWnd, p->m_nHot);
  } else {
    ChooseItem(hWnd, static_cast<int>(n));
  }
}

LRESULT OnMessage(HWND hWnd, ComboState* p, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case CB_ADDSTRING:
      return InsertItem(hWnd, p, -1, lParam);
    case CB_INSERTSTRING: {
      // -1 is the end; only CB_ADDSTRING sorts.
      const auto n = static_cast<int>(static_cast<INT_PTR>(wParam));
      return InsertItem(hWnd, p, n < 0 ? p->Count() : n, lParam);
    }
    case CB_DELETESTRING: {
      const std::optional<int> nItem = ItemIndex(p, wParam);
      if (!nItem) return CB_ERR;
      const int n = *nItem;
      p->m_aItems.erase(p->m_aItems.begin() + n);
      // Deleting the selected item leaves no selection, and deleting one above it moves the index
      // down: selection 5 becomes 4 when item 2 goes. Neither sends CBN_SELCHANGE.
      if (p->m_nSel == n) {
        p->m_nSel = -1;
      } else if (p->m_nSel > n) {
        --p->m_nSel;
      }
      if (p->Dropped()) {
        // If the last item went, the highlight falls back to the new last one, or to -1 when the
        // list is now empty.
        p->m_nHot = std::min(p->m_nHot, p->Count() - 1);
        ListEnsureVisible(hWnd, p->m_nHot);
      }
      InvalidateRect(hWnd, nullptr, FALSE);
      return p->Count();
    }
    case CB_RESETCONTENT:
      // The list closes while the items it shows still exist. Even kQuiet sends CBN_CLOSEUP, whose
      // handler may destroy the combo box, so the window is checked before p is used again.
      if (p->Dropped()) CloseList(hWnd, CloseReason::kQuiet);
      if (!IsWindow(hWnd)) return CB_OKAY;
      p->m_aItems.clear();
      SetSelection(hWnd, p, -1);
      return CB_OKAY;
    case CB_GETCOUNT:
      return p->Count();
    case CB_GETCURSEL:
      return p->m_nSel;
    case CB_SETCURSEL: {
      // An index without an item clears the selection.
      const std::optional<int> n = ItemIndex(p, wParam);
      SetSelection(hWnd, p, n.value_or(-1));
      if (!n) return CB_ERR;
      if (p->Dropped()) {
        p->m_nHot = *n;
        ListEnsureVisible(hWnd, *n);
      }
      return *n;
    }
    case CB_GETLBTEXT: {
      const std::optional<int> n = ItemIndex(p, wParam);
      if (!n || lParam == 0) return CB_ERR;
      const ComboItem& item = p->m_aItems[static_cast<size_t>(*n)];
      if (!HasStrings(hWnd)) {
        // Without strings the caller's buffer receives the stored value itself, so it must have
        // room for a ULONG_PTR, the size CB_GETLBTEXTLEN reports.
        std::memcpy(reinterpret_cast<void*>(lParam), &item.m_nData, sizeof(item.m_nData));
        return sizeof(item.m_nData);
      }
      // The caller's buffer holds CB_GETLBTEXTLEN + 1 bytes.
      return static_cast<LRESULT>(
          core::CopyTextToBuffer(item.m_strText, reinterpret_cast<char*>(lParam), item.m_strText.size() + 1));
    }
    case CB_GETLBTEXTLEN: {
      const std::optional<int> n = ItemIndex(p, wParam);
      if (!n) return CB_ERR;
      return HasStrings(hWnd) ? static_cast<LRESULT>(p->m_aItems[static_cast<size_t>(*n)].m_strText.size())
                              : static_cast<LRESULT>(sizeof(ULONG_PTR));
    }
    case CB_GETITEMDATA: {
      const std::optional<int> n = ItemIndex(p, wParam);
      if (!n) return CB_ERR;
      return static_cast<LRESULT>(p->m_aItems[static_cast<size_t>(*n)].m_nData);
    }
    case CB_SETITEMDATA: {
      const std::optional<int> n = ItemIndex(p, wParam);
      if (!n) return CB_ERR;
      p->m_aItems[static_cast<size_t>(*n)].m_nData = static_cast<ULONG_PTR>(lParam);
      return CB_OKAY;
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return FindItem(p, static_cast<int>(static_cast<INT_PTR>(wParam)), reinterpret_cast<const char*>(lParam),
                      uMsg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      const LRESULT n = FindItem(p, static_cast<int>(static_cast<INT_PTR>(wParam)),
                                 reinterpret_cast<const char*>(lParam), false);
      if (n != CB_ERR) SetSelection(hWnd, p, static_cast<int>(n));
      return n;
    }
    case CB_SETITEMHEIGHT: {
      const auto nHeight = static_cast<int>(static_cast<INT_PTR>(lParam));
      if (nHeight <= 0 || nHeight > 255) return CB_ERR;
      // A wParam of -1 means the field, and the window is refitted right away. Any other index
      // sets the one height shared by all list items, which DropList uses for the size of the next
      // list.
      if (static_cast<INT_PTR>(wParam) == -1) {
        p->m_nFieldHeight = nHeight;
        p->m_bFieldHeightSet = true;
        FitHeight(hWnd, p, false);
      } else {
        p->m_nItemHeight = nHeight;
        p->m_bItemHeightSet = true;
      }
      InvalidateRect(hWnd, nullptr, FALSE);
      return CB_OKAY;
    }
    case CB_GETITEMHEIGHT:
      return static_cast<INT_PTR>(wParam) == -1 ? p->m_nFieldHeight : p->m_nItemHeight;
    case CB_GETDROPPEDSTATE:
      return p->Dropped() ? TRUE : FALSE;
    case CB_SHOWDROPDOWN:
      if (wParam != 0 && !p->Dropped()) {
        DropList(hWnd);
      } else if (wParam == 0 && p->Dropped()) {
        // Closing by message is no choice by the user: the highlighted item is discarded and the
        // parent hears only CBN_CLOSEUP.
        CloseList(hWnd, CloseReason::kQuiet);
      }
      return TRUE;
    case CB_GETDROPPEDCONTROLRECT: {
      if (lParam == 0) return CB_ERR;
      RECT rc;
      GetWindowRect(hWnd, &rc);
      // The height of field and list together as stored, not the size of a list now open, which
      // may be shorter. It is never less than the closed box.
      rc.bottom = rc.top + std::max(p->m_nDropHeight, ClosedHeight(p));
      *reinterpret_cast<RECT*>(lParam) = rc;
      return TRUE;
    }
    case CB_GETTOPINDEX:
      return p->m_nTop;
    default:
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
}

}  // namespace

// CloseList calls this after its notifications, so the state is fetched anew and the index checked
// again; the parent may have removed items. An index of -1, from a list closed with nothing
// highlighted, ends here.
void ChooseItem(HWND hCombo, int nIndex) {
  auto* p = StateOf<ComboState>(hCombo);
  if (p == nullptr || nIndex < 0 || nIndex >= p->Count()) return;
  if (nIndex == p->m_nSel) return;
  // The new selection is in place before the parent is told, so CB_GETCURSEL from its
  // CBN_SELCHANGE handler returns the new index.
  SetSelection(hCombo, p, nIndex);
  NotifyParent(hCombo, CBN_SELCHANGE);
}

namespace {

LRESULT OnWindowMessage(HWND hWnd, ComboState* p, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE: {
      auto* pcs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // The order matters: the font heights come first because MeasureOwnerDraw offers them to the
      // parent as defaults. The creation height is saved as the drop height before FitHeight cuts
      // the window down, since with bSized false FitHeight does not save it.
      SetDefaultHeights(hWnd, p);
      MeasureOwnerDraw(hWnd, p, static_cast<UINT>(-1));
      MeasureOwnerDraw(hWnd, p, 0);
      p->m_nDropHeight = pcs != nullptr ? pcs->cy : 0;
      FitHeight(hWnd, p, false);
      return 0;
    }
    case WM_DESTROY:
      if (p->Dropped()) {
        HWND hList = p->m_hList;
        // Cleared before DestroyWindow so that the combo box already counts as closed for whatever
        // runs during the destruction. The parent gets no closing notifications on this path.
        p->m_hList = nullptr;
        DestroyWindow(hList);
      }
      return 0;
    case WM_SIZE:
      FitHeight(hWnd, p, true);
      InvalidateRect(hWnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT n = DLGC_WANTARROWS | DLGC_WANTCHARS;
      // While the list is open, Enter and Esc belong to it.
      if (p->Dropped()) n |= DLGC_WANTALLKEYS;
      return n;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased: Paint covers the client area itself, and an erase before
      // it would flicker.
      return 1;
    case WM_PAINT:
      return controls::PaintControl(hWnd, [&](HDC hdc) { Paint(hWnd, hdc, p); });
    case WM_SETFONT:
      DefWindowProcA(hWnd, uMsg, wParam, lParam);
      SetDefaultHeights(hWnd, p);
      FitHeight(hWnd, p, false);
      return 0;
    case WM_ENABLE:
      if (!wParam && p->Dropped()) CloseList(hWnd, CloseReason::kCancel);
      if (IsWindow(hWnd)) InvalidateRect(hWnd, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
      p->m_bFocused = true;
      InvalidateRect(hWnd, nullptr, FALSE);
      NotifyParent(hWnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // The flag drops before the list closes, so a repaint on the way does not show the focus
      // highlight. The parent sees CBN_SELENDCANCEL and CBN_CLOSEUP before CBN_KILLFOCUS.
      p->m_bFocused = false;
      if (p->Dropped()) CloseList(hWnd, CloseReason::kCancel);
      if (!IsWindow(hWnd)) return 0;
      InvalidateRect(hWnd, nullptr, FALSE);
      NotifyParent(hWnd, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hWnd) {
        SetFocus(hWnd);
        // Changing the focus runs handlers in other windows, which may destroy this one or move
        // the focus on; in both cases the click does not open a list.
        if (!IsWindow(hWnd) || GetFocus() != hWnd) return 0;
      }
      if (!p->Dropped()) {
        DropList(hWnd);
        // CBN_DROPDOWN has run in the parent meanwhile, so the old p is not used again. The button
        // is shown pressed only if a list really opened.
        p = StateOf<ComboState>(hWnd);
        if (p != nullptr && p->Dropped()) {
          p->m_bPressHeld = true;
          p->m_bButtonDown = true;
          InvalidateRect(hWnd, nullptr, FALSE);
        }
      }
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(hWnd, p, wParam);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt with Up or Down opens and closes the list like F4. Other Alt combinations go on to
      // DefWindowProcA.
      if (wParam == static_cast<WPARAM>(VK_DOWN) || wParam == static_cast<WPARAM>(VK_UP)) {
        if (p->Dropped()) {
          CloseList(hWnd, CloseReason::kChoose);
        } else {
          DropList(hWnd);
        }
        return 0;
      }
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    case WM_CHAR:
      OnChar(hWnd, p, wParam);
      return 0;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      // The text is the selected item's.
      const std::string_view s = p->m_nSel < 0 || !HasStrings(hWnd)
                                     ? std::string_view()
                                     : std::string_view(p->m_aItems[static_cast<size_t>(p->m_nSel)].m_strText);
      if (uMsg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(s.size());
      return static_cast<LRESULT>(core::CopyTextToBuffer(s, reinterpret_cast<char*>(lParam), wParam));
    }
    default:
      return OnMessage(hWnd, p, uMsg, wParam, lParam);
  }
}

}  // namespace

// OnWindowMessage takes the window messages first; what it does not know goes to OnMessage for the
// CB_ messages, and from there to DefWindowProcA.
LRESULT ComboBoxProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return RunWithState<ComboState>(hWnd, uMsg, wParam, lParam,
                                  [&](ComboState* p) { return OnWindowMessage(hWnd, p, uMsg, wParam, lParam); });
}

// ---- Dropping and closing --------------------------------------------------------

void DropList(HWND hCombo) {
  auto* p = StateOf<ComboState>(hCombo);
  if (p == nullptr || p->Dropped() || !IsWindowEnabled(hCombo)) return;
  // Sent before anything is measured, so the parent can fill the list in its handler and the new
  // count sets the size. The handler may also destroy the combo box or open the list itself, hence
  // the second check.
  NotifyParent(hCombo, CBN_DROPDOWN);
  p = StateOf<ComboState>(hCombo);
  if (p == nullptr || p->Dropped()) return;
  RECT rcCombo;
  GetWindowRect(hCombo, &rcCombo);
  const int nBorder = 2;
  // A drop height of 120 less a closed height of 22 and the border of 2 leaves 96 pixels, which is
  // 7 whole rows of 13. With 3 items the list is 3 * 13 + 2 = 41 pixels high. An empty list still
  // shows one blank row, and the lower limit of 1 keeps the clamp range valid.
  const int nMaxRows = std::max(1, (p->m_nDropHeight - ClosedHeight(p) - nBorder) / std::max(1, p->m_nItemHeight));
  const int nRows = std::clamp(p->Count(), 1, nMaxRows);
  const int nHeight = nRows * p->m_nItemHeight + nBorder;
  RECT rc{rcCombo.left, rcCombo.bottom, rcCombo.right, rcCombo.bottom + nHeight};
  // Open upwards when there is no room below.
  const int nScreen = GetSystemMetrics(SM_CYSCREEN);
  // On a screen 600 high, a box from 560 to 582 with a list of 93 would end at 675, so the list
  // goes to 467 up to 560. If it fits neither way it stays below.
  if (rc.bottom > nScreen && rcCombo.top - nHeight >= 0) {
    rc.top = rcCombo.top - nHeight;
    rc.bottom = rcCombo.top;
  }
  // The list draws from these fields, so they are reset before its window exists. The highlight
  // starts on the current selection.
  p->m_nHot = p->m_nSel;
  p->m_nTop = 0;
  p->m_bListPress = false;
  p->m_nScrollPart = 0;
  p->m_hList = CreateComboList(hCombo, rc);
  if (p->m_hList == nullptr) return;
  // Scrolls the selected item into view while the list is still hidden, so it does not appear at
  // the top and then jump.
  ListEnsureVisible(hCombo, p->m_nHot);
  // The list is shown without activation because the combo box must keep the focus: it handles the
  // keys for the open list, and its WM_KILLFOCUS would close the list again.
  SetWindowPos(p->m_hList, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // With the capture the list also receives mouse input outside its own rectangle.
  SetCapture(p->m_hList);
  InvalidateRect(hCombo, nullptr, FALSE);
}

void CloseList(HWND hCombo, CloseReason reason) {
  auto* p = StateOf<ComboState>(hCombo);
  if (p == nullptr || !p->Dropped()) return;
  HWND hList = p->m_hList;
  // The highlight is copied and the state cleared before the capture is released and the window
  // destroyed. A nested CloseList from either call then finds nothing open and returns, so the
  // notifications go out once.
  const int nChoice = p->m_nHot;
  p->m_hList = nullptr;
  p->m_bPressHeld = false;
  p->m_bButtonDown = false;
  if (GetCapture() == hList) ReleaseCapture();
  DestroyWindow(hList);
  InvalidateRect(hCombo, nullptr, FALSE);
  if (reason == CloseReason::kChoose) {
    NotifyParent(hCombo, CBN_SELENDOK);
  } else if (reason == CloseReason::kCancel) {
    NotifyParent(hCombo, CBN_SELENDCANCEL);
  }
  // Each notification may destroy the combo box, so p is not touched from here on and the window
  // is checked between steps. The choice is applied last: during CBN_SELENDOK and CBN_CLOSEUP,
  // CB_GETCURSEL still returns the old selection.
  if (!IsWindow(hCombo)) return;
  NotifyParent(hCombo, CBN_CLOSEUP);
  if (reason == CloseReason::kChoose && IsWindow(hCombo)) ChooseItem(hCombo, nChoice);
}

}  // namespace controls
