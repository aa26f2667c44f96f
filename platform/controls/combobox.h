// The drop-down list combo box (CBS_DROPDOWNLIST) and its dropped list, a
// popup window of the class "ComboLBox". Internal to platform/controls: the
// combo box owns the state, the list draws and tracks it while dropped.
#pragma once

#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/core/messages.h"

namespace controls {

struct ComboItem {
  std::string m_strText;
  ULONG_PTR m_nData = 0;
};

struct ComboState {
  std::vector<ComboItem> m_aItems;
  int m_nSel = -1;
  int m_nFieldHeight = 0;  // the selection field's item height
  int m_nItemHeight = 0;   // the height of a list item
  bool m_bFieldHeightSet = false;
  bool m_bItemHeightSet = false;
  int m_nDropHeight = 0;   // the height given at creation: field and list
  bool m_bResizing = false;
  bool m_bFocused = false;

  // While dropped.
  HWND m_hList = nullptr;
  int m_nHot = -1;          // the highlighted list item
  int m_nTop = 0;           // the first visible list item
  bool m_bPressHeld = false;  // the press that opened the list is still down
  bool m_bButtonDown = false; // the drop button shows pressed
  bool m_bListPress = false;  // a press began inside the list
  int m_nScrollPart = 0;      // the scroll-bar part held down (ScrollPart)
  int m_nThumbGrab = 0;       // where the thumb was grabbed, from its top

  bool Dropped() const { return m_hList != nullptr; }
  int Count() const { return static_cast<int>(m_aItems.size()); }
};

// How a dropped list closes.
enum class CloseReason { kChoose, kCancel, kQuiet };

// Opens the list under the combo box (CBN_DROPDOWN first).
void DropList(HWND hCombo);
// Closes it: kChoose takes the highlighted item (CBN_SELENDOK, CBN_CLOSEUP,
// then CBN_SELCHANGE when the selection changed), kCancel keeps the
// selection (CBN_SELENDCANCEL, CBN_CLOSEUP), kQuiet only closes
// (CBN_CLOSEUP).
void CloseList(HWND hCombo, CloseReason reason);
// Selects an item as the user's choice: repaints and sends CBN_SELCHANGE
// when it differs from the current one.
void ChooseItem(HWND hCombo, int nIndex);

// ---- The dropped list (combo_list.cpp) ----------------------------------------
// Creates the list popup for a combo box at a screen rectangle.
HWND CreateComboList(HWND hCombo, const RECT& rcScreen);
// Rows the list shows at once, and whether it needs a scroll bar.
int ListVisibleRows(HWND hList);
// Scrolls so that the item is in view, and repaints.
void ListEnsureVisible(HWND hCombo, int nIndex);

}  // namespace controls
