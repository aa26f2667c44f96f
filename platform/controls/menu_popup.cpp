// TrackPopupMenu: the popup window of the class "#32768" that shows a menu,
// and the loop that runs while it is open. The popup holds the mouse
// capture; the loop takes the keys before they reach the focus window.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/controls/control_paint.h"
#include "platform/controls/classic_draw.h"
#include "platform/controls/control_classes.h"
#include "platform/controls/menu.h"
#include "platform/core/user.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

constexpr int kBorder = 3;
constexpr int kCheckArea = 18;
// Layout adds kCheckArea before each label and kRightArea after it, even when no item has a tick
// or an arrow, so the text columns stay aligned.
constexpr int kRightArea = 18;
constexpr int kAccelGap = 16;
constexpr int kSeparatorHeight = 9;

// The state of one tracking run. It lives on the stack of TrackPopupMenu, and g_pTracking points
// to it only while the popup is in use. m_aItems and m_aRects are parallel: Layout adds one
// rectangle per item, separators included, so one index serves both.
struct Tracking {
  HMENU m_hMenu = nullptr;
  HWND m_hOwner = nullptr;
  HWND m_hPopup = nullptr;
  UINT m_uFlags = 0;
  POINT m_ptOrigin{0, 0};
  std::vector<MenuItemView> m_aItems;
  std::vector<RECT> m_aRects;  // client coordinates of the popup
  // Index into m_aItems, or -1 when nothing is highlighted.
  int m_nHot = -1;
  bool m_bDone = false;
  bool m_bChosen = false;
  UINT_PTR m_nChoice = 0;
  bool m_bPressInside = false;   // a press began on the menu
  // Lets a single press-drag-release gesture choose an item: the press came before the popup
  // existed, so m_bPressInside could not record it.
  bool m_bHeldAtOpen = false;    // a button was down when the menu opened
};

// The menu this thread tracks: like focus and capture, each thread has its own.
thread_local Tracking* g_pTracking = nullptr;

// The bold font is created once, at the first call, and kept for the life of the process, so
// callers must not delete it. If its creation failed, bold items fall back to the normal font.
HFONT MenuFont(bool bBold) {
  static HFONT s_hBold = CreateFontA(12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "\xcb\xce\xcc\xe5");  // 宋体
  return bBold && s_hBold != nullptr ? s_hBold : GetStockObject(DEFAULT_GUI_FONT);
}

bool IsSeparator(const MenuItemView& item) { return (item.m_nFlags & MF_SEPARATOR) != 0; }
bool IsEnabled(const MenuItemView& item) { return (item.m_nFlags & (MF_GRAYED | MF_DISABLED)) == 0; }
bool IsChoosable(const MenuItemView& item) {
  return !IsSeparator(item) && IsEnabled(item) && (item.m_nFlags & MF_POPUP) == 0;
}

// Splits at the first tab: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab n is npos, so
// substr(0, n) takes the whole text and the accelerator is empty.
void SplitText(const std::string& s, std::string* pLabel, std::string* pAccel) {
  const size_t n = s.find('\t');
  *pLabel = s.substr(0, n);
  *pAccel = n == std::string::npos ? std::string() : s.substr(n + 1);
}

// Lays the items out and returns the popup's size.
SIZE Layout(Tracking* t) {
  // The popup does not exist yet when its size is needed, so the text is measured on a screen DC.
  HDC hdc = GetDC(nullptr);
  HGDIOBJ hOld = SelectObject(hdc, MenuFont(false));
  // Taken from the normal font and used for bold items too, so all items except separators have
  // the same height.
  const int nItemHeight = FontLineHeight(hdc) + 6;
  int nLabel = 0, nAccel = 0;
  for (const MenuItemView& item : t->m_aItems) {
    if (IsSeparator(item)) continue;
    std::string strLabel, strAccel;
    SplitText(item.m_strText, &strLabel, &strAccel);
    SelectObject(hdc, MenuFont((item.m_nFlags & MF_DEFAULT) != 0));
    RECT rc{0, 0, 0, 0};
    DrawTextA(hdc, strLabel.c_str(), -1, &rc, DT_CALCRECT | DT_SINGLELINE);
    nLabel = std::max(nLabel, static_cast<int>(rc.right));
    SIZE size{0, 0};
    if (!strAccel.empty() && GetTextExtentPoint32A(hdc, strAccel.c_str(), static_cast<int>(strAccel.size()), &size))
      nAccel = std::max(nAccel, static_cast<int>(size.cx));
  }
  SelectObject(hdc, hOld);
  ReleaseDC(nullptr, hdc);
  // With the widest label 60 and the widest accelerator 40 this is 6 + 18 + 60 + (16 + 40) + 18 =
  // 158; with no accelerators at all it is 102.
  const int nWidth = kBorder * 2 + kCheckArea + nLabel + (nAccel > 0 ? kAccelGap + nAccel : 0) + kRightArea;
  int y = kBorder;
  t->m_aRects.clear();
  for (const MenuItemView& item : t->m_aItems) {
    const int h = IsSeparator(item) ? kSeparatorHeight : nItemHeight;
    // With an item height of 18, the sequence item, separator, item gets the tops 3, 21 and 30;
    // the last one ends at 48 and the popup is 51 high.
    t->m_aRects.push_back(RECT{kBorder, y, nWidth - kBorder, y + h});
    y += h;
  }
  return SIZE{std::max(nWidth, 2 * kBorder + 40), y + kBorder};
}

// Takes client coordinates of the popup. Disabled items are returned like others, because they can
// be highlighted; separators and the border give -1. PtInRect leaves out the right and bottom
// edges, so neighbouring items never both match.
int ItemAt(const Tracking* t, POINT pt) {
  for (size_t i = 0; i < t->m_aRects.size(); ++i)
    if (PtInRect(&t->m_aRects[i], pt)) return IsSeparator(t->m_aItems[i]) ? -1 : static_cast<int>(i);
  return -1;
}

// Every change of the highlight goes through here, so the owner gets WM_MENUSELECT once per change
// and not for each mouse move within an item.
void SetHot(Tracking* t, int n) {
  if (n == t->m_nHot) return;
  t->m_nHot = n;
  InvalidateRect(t->m_hPopup, nullptr, FALSE);
  if ((t->m_uFlags & TPM_NONOTIFY) == 0 && IsWindow(t->m_hOwner)) {
    const UINT nId = n >= 0 ? static_cast<UINT>(t->m_aItems[static_cast<size_t>(n)].m_nId) : 0;
    // With no highlight the id is 0 and the flags are 0xFFFF. The message has room for 16 bits of
    // each, so larger ids arrive cut.
    const UINT nFlags = n >= 0 ? t->m_aItems[static_cast<size_t>(n)].m_nFlags | MF_HILITE : 0xFFFF;
    SendMessageA(t->m_hOwner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(nId), static_cast<WORD>(nFlags)),
                 reinterpret_cast<LPARAM>(t->m_hMenu));
  }
}

// Only records the choice and ends the loop; TrackPopupMenu returns or posts it once the popup is
// gone. For -1, a separator, a disabled item or a submenu item nothing happens and the menu stays
// open.
void Choose(Tracking* t, int n) {
  if (n < 0 || !IsChoosable(t->m_aItems[static_cast<size_t>(n)])) return;
  t->m_bChosen = true;
  t->m_nChoice = t->m_aItems[static_cast<size_t>(n)].m_nId;
  t->m_bDone = true;
}

// ---- Painting -------------------------------------------------------------------

void DrawCheck(HDC hdc, const RECT& rc, COLORREF cr) {
  // A tick seven pixels wide, its stroke three pixels high.
  static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
  // Centres the 7 by 7 tick in the check column: (18 - 7) / 2 puts it 5 pixels from the left edge
  // of the item. The height is 7 because the lowest stroke starts at row 4 and is 3 pixels high.
  const int x = rc.left + (kCheckArea - 7) / 2;
  const int y = rc.top + (rc.bottom - rc.top - 7) / 2;
  for (int i = 0; i < 7; ++i)
    for (int k = 0; k < 3; ++k) SetPixelV(hdc, x + i, y + kTop[i] + k, cr);
}

void DrawItem(HDC hdc, const Tracking* t, size_t i) {
  const MenuItemView& item = t->m_aItems[i];
  const RECT& rc = t->m_aRects[i];
  if (IsSeparator(item)) {
    // 9 / 2 - 1 = 3, so the dark line is in row 3 and the light one in row 4 of the nine rows,
    // which gives an etched groove.
    const int y = rc.top + kSeparatorHeight / 2 - 1;
    const RECT rcDark{rc.left + 1, y, rc.right - 1, y + 1};
    const RECT rcLight{rc.left + 1, y + 1, rc.right - 1, y + 2};
    FillSysColor(hdc, rcDark, COLOR_3DSHADOW);
    FillSysColor(hdc, rcLight, COLOR_3DHILIGHT);
    return;
  }
  const bool bHot = static_cast<int>(i) == t->m_nHot;
  const bool bEnabled = IsEnabled(item);
  // The background must be filled first: the text is drawn transparently, and the old highlight
  // would otherwise stay beneath it.
  FillSysColor(hdc, rc, bHot ? COLOR_HIGHLIGHT : COLOR_MENU);
  std::string strLabel, strAccel;
  SplitText(item.m_strText, &strLabel, &strAccel);
  HGDIOBJ hOld = SelectObject(hdc, MenuFont((item.m_nFlags & MF_DEFAULT) != 0));
  SetBkMode(hdc, TRANSPARENT);
  RECT rcLabel{rc.left + kCheckArea, rc.top, rc.right - kRightArea, rc.bottom};
  // Label and accelerator share one rectangle, one aligned left and the other right. They do not
  // meet because Layout reserved kAccelGap between the widest of each.
  RECT rcAccel = rcLabel;
  auto DrawBoth = [&](int dx, COLORREF cr) {
    SetTextColor(hdc, cr);
    // Copies are shifted, so the second call starts again from the unshifted rectangles.
    RECT a = rcLabel, b = rcAccel;
    OffsetRect(&a, dx, dx);
    OffsetRect(&b, dx, dx);
    DrawTextA(hdc, strLabel.c_str(), -1, &a, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!strAccel.empty()) DrawTextA(hdc, strAccel.c_str(), -1, &b, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  };
  COLORREF crText = GetSysColor(bHot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  if (!bEnabled) {
    // Grayed items are embossed, or plain gray on the highlight.
    if (!bHot) DrawBoth(1, GetSysColor(COLOR_3DHILIGHT));
    // The gray text goes over the light copy drawn one pixel right and down; in the reverse order
    // the light copy would cover it. The tick and the arrow below take this colour too.
    crText = GetSysColor(COLOR_GRAYTEXT);
  }
  DrawBoth(0, crText);
  SelectObject(hdc, hOld);
  if ((item.m_nFlags & MF_CHECKED) != 0) DrawCheck(hdc, rc, crText);
  if ((item.m_nFlags & MF_POPUP) != 0)
    DrawRightArrowGlyph(hdc, RECT{rc.right - kRightArea, rc.top, rc.right, rc.bottom}, crText);
}

// Fills the whole client area on each paint, which is why WM_ERASEBKGND does nothing and SetHot
// invalidates without erasing. The second ring is inset by one pixel, and the items start at
// kBorder, inside both.
void Paint(HWND hWnd, HDC hdc, const Tracking* t) {
  RECT rc;
  GetClientRect(hWnd, &rc);
  FillSysColor(hdc, rc, COLOR_MENU);
  DrawEdgeRing(hdc, rc, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  const RECT inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
  DrawEdgeRing(hdc, inner, COLOR_3DHILIGHT, COLOR_3DSHADOW);
  for (size_t i = 0; i < t->m_aItems.size(); ++i) DrawItem(hdc, t, i);
}

// ---- Input ----------------------------------------------------------------------

bool InsidePopup(const Tracking* t, POINT pt) {
  // The border and the separators count as inside, so a press on them does not dismiss the menu,
  // although ItemAt finds no item there.
  RECT rc;
  GetClientRect(t->m_hPopup, &rc);
  return PtInRect(&rc, pt) != FALSE;
}

bool ButtonChooses(const Tracking* t, UINT uMsg) {
  const bool bRight = uMsg == WM_RBUTTONDOWN || uMsg == WM_RBUTTONUP;
  return !bRight || (t->m_uFlags & TPM_RIGHTBUTTON) != 0;
}

void OnMouse(Tracking* t, UINT uMsg, LPARAM lParam) {
  // While the popup holds the capture, points outside it arrive too. The signed macros keep a
  // point left of or above the popup negative: a low word of 0xFFFB is -5, not 65531.
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const bool bInside = InsidePopup(t, pt);
  switch (uMsg) {
    case WM_MOUSEMOVE:
      SetHot(t, bInside ? ItemAt(t, pt) : -1);
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      // A press outside dismisses the menu; it does not reach the window
      // beneath.
      if (!bInside) {
        t->m_bDone = true;
        return;
      }
      if (ButtonChooses(t, uMsg == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : uMsg)) {
        t->m_bPressInside = true;
        SetHot(t, ItemAt(t, pt));
      }
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      if (!ButtonChooses(t, uMsg)) return;
      // A release chooses only after a press on the menu or a button held since opening; a lone
      // release is ignored. Both flags are cleared even when the release hits no item, so the next
      // choice needs a new press.
      const bool bArmed = t->m_bPressInside || t->m_bHeldAtOpen;
      t->m_bPressInside = false;
      t->m_bHeldAtOpen = false;
      if (bInside && bArmed) Choose(t, ItemAt(t, pt));
      return;
    }
    default:
      return;
  }
}

// Steps with wrap-around and skips separators; disabled items are kept. From -1 it starts at the
// first or last item, which Home and End use. Adding n keeps the remainder non-negative: with 4
// items, up from 0 gives (0 - 1 + 4) % 4 = 3. At most n steps are made, so a menu of separators
// alone ends with -1.
int NextSelectable(const Tracking* t, int nFrom, int nStep) {
  const int n = static_cast<int>(t->m_aItems.size());
  if (n == 0) return -1;
  int i = nFrom;
  for (int k = 0; k < n; ++k) {
    i = i < 0 ? (nStep > 0 ? 0 : n - 1) : (i + nStep + n) % n;
    if (!IsSeparator(t->m_aItems[static_cast<size_t>(i)])) return i;
  }
  return -1;
}

// The item whose mnemonic ("&x") is the character, searching after nFrom;
// *pnCount receives how many items have it.
int MnemonicItem(const Tracking* t, unsigned char c, int nFrom, int* pnCount) {
  *pnCount = 0;
  // With "&Copy", "&Cut" and "&Paste" and item 0 hot, the key c counts 2 and returns 1; pressed
  // again it finds nothing after 1 and wraps to 0.
  int nFirst = -1, nAfter = -1;
  for (size_t i = 0; i < t->m_aItems.size(); ++i) {
    const std::string& s = t->m_aItems[i].m_strText;
    for (size_t k = 0; k + 1 < s.size(); ++k) {
      if (s[k] != '&') continue;
      // "&&" stands for a literal ampersand, so both characters are skipped and the search goes
      // on.
      if (s[k + 1] == '&') {
        ++k;
        continue;
      }
      // tolower is defined only for unsigned char values and EOF, so bytes of 0x80 and up must not
      // reach it as negative chars.
      if (std::tolower(static_cast<unsigned char>(s[k + 1])) == std::tolower(c)) {
        ++*pnCount;
        if (nFirst < 0) nFirst = static_cast<int>(i);
        if (nAfter < 0 && static_cast<int>(i) > nFrom) nAfter = static_cast<int>(i);
      }
      break;
    }
  }
  return nAfter >= 0 ? nAfter : nFirst;
}

void OnKey(Tracking* t, const MSG& msg) {
  if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
    int nCount = 0;
    const int n = MnemonicItem(t, static_cast<unsigned char>(msg.wParam & 0xFF), t->m_nHot, &nCount);
    if (n < 0) return;
    SetHot(t, n);
    // A mnemonic held by one item chooses it at once; when several share it, the key only moves
    // the highlight and Enter confirms.
    if (nCount == 1) Choose(t, n);
    return;
  }
  // Key releases are dropped here, so letting go of the key that opened the menu does not close
  // it.
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
  switch (static_cast<int>(msg.wParam)) {
    case VK_UP:
      SetHot(t, NextSelectable(t, t->m_nHot, -1));
      return;
    case VK_DOWN:
      SetHot(t, NextSelectable(t, t->m_nHot, 1));
      return;
    case VK_HOME:
      SetHot(t, NextSelectable(t, -1, 1));
      return;
    case VK_END:
      SetHot(t, NextSelectable(t, -1, -1));
      return;
    case VK_RETURN:
      Choose(t, t->m_nHot);
      return;
    case VK_ESCAPE:
    case VK_MENU:
    case VK_F10:
      t->m_bDone = true;
      return;
    default:
      return;
  }
}

// Turns the requested point and alignment flags into the top left corner. On a screen 600 high, a
// popup 100 high at y = 590 would end at 690, so it opens upwards at 490. If there is no room
// above either, the clamp below moves it up just as far as needed.
POINT PlacePopup(UINT uFlags, int x, int y, SIZE size) {
  if ((uFlags & TPM_CENTERALIGN) != 0) {
    x -= size.cx / 2;
  } else if ((uFlags & TPM_RIGHTALIGN) != 0) {
    x -= size.cx;
  }
  if ((uFlags & TPM_VCENTERALIGN) != 0) {
    y -= size.cy / 2;
  } else if ((uFlags & TPM_BOTTOMALIGN) != 0) {
    y -= size.cy;
  }
  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  // Kept on the screen: past the bottom it opens above the point.
  if (y + size.cy > cy && y - size.cy >= 0) y -= size.cy;
  // The outer max wins, so a popup larger than the screen starts at 0 and keeps its first items
  // visible.
  x = std::max(0, std::min(x, cx - static_cast<int>(size.cx)));
  y = std::max(0, std::min(y, cy - static_cast<int>(size.cy)));
  return POINT{x, y};
}

// A nested message loop for the whole thread: other windows go on painting and getting timers
// while the menu is open.
void RunLoop(Tracking* t) {
  MSG msg;
  while (!t->m_bDone) {
    // Tested on each turn, because a handler run by the last message may have destroyed either
    // window.
    if (!IsWindow(t->m_hOwner) || !IsWindow(t->m_hPopup)) break;
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      // This loop has consumed WM_QUIT; it is posted again so that the program's outer loop ends
      // as well.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
      // Keys belong to the menu; a key that types a character posts it
      // for the mnemonics.
      if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) TranslateMessage(&msg);
      OnKey(t, msg);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

LRESULT PopupMenuProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  Tracking* t = g_pTracking;
  // g_pTracking is set after the window is created and cleared before it is destroyed, so messages
  // at both ends of its life take this default path.
  if (t == nullptr || t->m_hPopup != hWnd) return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_MOUSEACTIVATE:
      // A click on the menu must not activate the popup; the program's window stays active.
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return controls::PaintControl(hWnd, [&](HDC hdc) { Paint(hWnd, hdc, t); });
    case WM_CAPTURECHANGED:
      // lParam is the window that gains the capture. Without the capture the popup could no longer
      // see presses outside it, so losing it ends the menu.
      if (reinterpret_cast<HWND>(lParam) != hWnd) t->m_bDone = true;
      return 0;
    case MN_GETHMENU:
      return reinterpret_cast<LRESULT>(t->m_hMenu);
    default:
      if (uMsg >= WM_MOUSEFIRST && uMsg <= WM_MOUSELAST) {
        OnMouse(t, uMsg, lParam);
        return 0;
      }
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
}

HWND TrackedMenuWindow() { return g_pTracking != nullptr ? g_pTracking->m_hPopup : nullptr; }

}  // namespace controls

using namespace controls;

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  // One menu per thread: a call made while another is tracked fails and leaves the running one
  // alone.
  if (g_pTracking != nullptr || !IsMenu(hMenu) || !IsWindow(hWnd)) return FALSE;
  RegisterControlClasses();
  Tracking t;
  t.m_hMenu = hMenu;
  t.m_hOwner = hWnd;
  t.m_uFlags = uFlags;
  const bool bNotify = (uFlags & TPM_NONOTIFY) == 0;
  const bool bSystem = IsSystemMenu(hMenu);
  if (bNotify) {
    SendMessageA(hWnd, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageA(hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
    SendMessageA(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(0, bSystem ? 1 : 0));
    // The handlers just called may have destroyed the window or the menu, so both are tested
    // again.
    if (!IsWindow(hWnd) || !IsMenu(hMenu)) return FALSE;
  }
  // The items as they are now; handlers above may have changed them.
  const int nCount = MenuItemCount(hMenu);
  for (int i = 0; i < nCount; ++i) {
    MenuItemView item;
    if (MenuItemAt(hMenu, i, &item)) t.m_aItems.push_back(item);
  }
  // Needs the items filled in; from here on the popup works on this snapshot, and later changes to
  // the menu do not show.
  const SIZE size = Layout(&t);
  t.m_ptOrigin = PlacePopup(uFlags, x, y, size);
  t.m_bHeldAtOpen = GetKeyState(VK_LBUTTON) < 0 || ((uFlags & TPM_RIGHTBUTTON) != 0 && GetKeyState(VK_RBUTTON) < 0);
  t.m_hPopup = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WC_POPUPMENUA, "", WS_POPUP, t.m_ptOrigin.x,
                               t.m_ptOrigin.y, size.cx, size.cy, hWnd, nullptr, nullptr, nullptr);
  if (t.m_hPopup == nullptr) return FALSE;
  // Set before the window is shown and takes the capture, so that PopupMenuProc finds its state
  // for the first paint and mouse messages.
  g_pTracking = &t;
  SetWindowPos(t.m_hPopup, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  SetCapture(t.m_hPopup);
  RunLoop(&t);
  // Cleared before the capture is released and the window destroyed, so the messages these cause
  // no longer touch the state.
  g_pTracking = nullptr;
  // If another window took the capture, it must keep it.
  if (GetCapture() == t.m_hPopup) ReleaseCapture();
  DestroyWindow(t.m_hPopup);
  if (bNotify && IsWindow(hWnd)) SendMessageA(hWnd, WM_EXITMENULOOP, TRUE, 0);
  // Comes before any posting. A chosen item whose id is 0 looks the same to the caller as no
  // choice.
  if ((uFlags & TPM_RETURNCMD) != 0) return t.m_bChosen ? static_cast<BOOL>(t.m_nChoice) : 0;
  if (t.m_bChosen && bNotify && IsWindow(hWnd)) {
    // The command arrives after TrackPopupMenu has returned.
    if (bSystem) {
      PostMessageA(hWnd, WM_SYSCOMMAND, t.m_nChoice, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    } else {
      PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(t.m_nChoice), 0), 0);
    }
  }
  return TRUE;
}

BOOL EndMenu() {
  if (g_pTracking == nullptr) return FALSE;
  g_pTracking->m_bDone = true;
  // Setting the flag is not enough: RunLoop may be blocked in GetMessageA and tests the flag only
  // after a message arrives.
  PostMessageA(g_pTracking->m_hPopup, WM_NULL, 0, 0);  // wakes the loop
  return TRUE;
}

// hWnd is compared with the owner passed to TrackPopupMenu, not with the popup; null matches any
// owner. uItem is a position.
BOOL GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, RECT* pRect) {
  Tracking* t = g_pTracking;
  if (t == nullptr || pRect == nullptr || t->m_hMenu != hMenu || (hWnd != nullptr && hWnd != t->m_hOwner) ||
      uItem >= t->m_aRects.size())
    return FALSE;
  *pRect = t->m_aRects[uItem];
  // The popup has no frame, so its client origin is its window origin: with the popup at (200,
  // 100) the first item starts at (203, 103).
  OffsetRect(pRect, t->m_ptOrigin.x, t->m_ptOrigin.y);
  return TRUE;
}
