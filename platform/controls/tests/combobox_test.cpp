#include <string>

#include "platform/controls/tests/control_test_util.h"

namespace controltest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

class ComboTest : public ControlTest {
 protected:
  // The month list as the calendar makes it: 62 wide, 196 high with its
  // list, field and items 14 high.
  HWND MakeMonths(int nItems = 12) {
    HWND h = Make(WC_COMBOBOXA, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, RECT{96, 14, 158, 210}, 102);
    SendMessageA(h, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 14);
    SendMessageA(h, CB_SETITEMHEIGHT, 1, 14);
    for (int i = 0; i < nItems; ++i) SendMessageA(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kMonths[i % 12]));
    SendMessageA(h, CB_SETCURSEL, 4, 0);
    headless::RunUntilIdle();
    HostLog::Get().Clear();
    return h;
  }
  static HWND List() { return FindWindowA(WC_COMBOLBOXA, nullptr); }
  static int Sel(HWND h) { return static_cast<int>(SendMessageA(h, CB_GETCURSEL, 0, 0)); }
  static bool Dropped(HWND h) { return SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) != 0; }
};

TEST_F(ComboTest, ItemsAndHeights) {
  HWND h = MakeMonths();
  EXPECT_EQ(SendMessageA(h, CB_GETCOUNT, 0, 0), 12);
  char sz[16];
  EXPECT_EQ(SendMessageA(h, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(sz)), 3);
  EXPECT_STREQ(sz, "Mar");
  EXPECT_EQ(SendMessageA(h, CB_GETLBTEXTLEN, 11, 0), 3);
  EXPECT_EQ(SendMessageA(h, CB_GETLBTEXT, 12, reinterpret_cast<LPARAM>(sz)), CB_ERR);
  EXPECT_EQ(SendMessageA(h, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("Zero")), 0);
  EXPECT_EQ(Sel(h), 5);  // the selection moves with its item
  EXPECT_EQ(SendMessageA(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("zero")), 0);
  EXPECT_EQ(SendMessageA(h, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 14);
  EXPECT_EQ(SendMessageA(h, CB_GETITEMHEIGHT, 0, 0), 14);
  // The closed control is the field and its frame: 14 + 6.
  RECT rc;
  GetWindowRect(h, &rc);
  EXPECT_EQ(rc.bottom - rc.top, 20);
  EXPECT_EQ(rc.right - rc.left, 62);
  SendMessageA(h, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(h, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Sel(h), -1);
}

TEST_F(ComboTest, SetCurSelSendsNothingAKeyboardChoiceSendsSelChange) {
  HWND h = MakeMonths();
  SendMessageA(h, CB_SETCURSEL, 7, 0);
  EXPECT_THAT(HostLog::Get().Codes(h), IsEmpty());
  EXPECT_EQ(Sel(h), 7);
  SetFocus(h);
  HostLog::Get().Clear();
  Press(VK_DOWN);
  EXPECT_EQ(Sel(h), 8);
  Press(VK_HOME);
  EXPECT_EQ(Sel(h), 0);
  Press(VK_UP);  // at the top already: nothing
  Press(VK_END);
  EXPECT_EQ(Sel(h), 11);
  EXPECT_THAT(HostLog::Get().Codes(h), ElementsAre(CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE));
}

TEST_F(ComboTest, ClickDropsTheListAndAClickOnAnItemChoosesIt) {
  HWND h = MakeMonths();
  ClickAt(At(h, 20, 10));
  EXPECT_TRUE(Dropped(h));
  EXPECT_THAT(HostLog::Get().Codes(h), ElementsAre(CBN_SETFOCUS, CBN_DROPDOWN));
  HWND hList = List();
  ASSERT_NE(hList, nullptr);
  EXPECT_TRUE(IsWindowVisible(hList));
  RECT rcCombo, rcList;
  GetWindowRect(h, &rcCombo);
  GetWindowRect(hList, &rcList);
  EXPECT_EQ(rcList.left, rcCombo.left);
  EXPECT_EQ(rcList.top, rcCombo.bottom);
  EXPECT_EQ(rcList.right, rcCombo.right);
  EXPECT_EQ(rcList.bottom - rcList.top, 12 * 14 + 2);  // all twelve fit: no scroll bar
  EXPECT_EQ(GetActiveWindow(), m_hHost);  // the list takes no activation

  HostLog::Get().Clear();
  ClickAt(At(hList, 10, 2 * 14 + 5));  // "Mar"
  EXPECT_FALSE(Dropped(h));
  EXPECT_EQ(List(), nullptr);
  EXPECT_EQ(Sel(h), 2);
  EXPECT_THAT(HostLog::Get().Codes(h), ElementsAre(CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE));
  // Choosing the item already selected sends no CBN_SELCHANGE.
  ClickAt(At(h, 20, 10));
  HostLog::Get().Clear();
  ClickAt(At(List(), 10, 2 * 14 + 5));
  EXPECT_THAT(HostLog::Get().Codes(h), ElementsAre(CBN_SELENDOK, CBN_CLOSEUP));
}

TEST_F(ComboTest, PressDragReleaseChoosesInOneGesture) {
  HWND h = MakeMonths();
  const POINT ptDown = At(h, 20, 10);
  headless::MouseDown(ptDown.x, ptDown.y);
  headless::RunUntilIdle();
  ASSERT_NE(List(), nullptr);
  const POINT ptItem = At(List(), 10, 6 * 14 + 3);  // "Jul"
  headless::MouseMove(ptItem.x, ptItem.y);
  headless::MouseUp(ptItem.x, ptItem.y);
  headless::RunUntilIdle();
  EXPECT_FALSE(Dropped(h));
  EXPECT_EQ(Sel(h), 6);
}

TEST_F(ComboTest, ClickOutsideClosesWithoutChoiceAndIsEaten) {
  HWND h = MakeMonths();
  ClickAt(At(h, 20, 10));
  ASSERT_TRUE(Dropped(h));
  // Hovering highlights but does not choose.
  const POINT ptItem = At(List(), 10, 9 * 14 + 3);
  headless::MouseMove(ptItem.x, ptItem.y);
  headless::RunUntilIdle();
  HostLog::Get().Clear();
  ClickAt(At(m_hHost, 10, 200));
  EXPECT_FALSE(Dropped(h));
  EXPECT_EQ(Sel(h), 4);
  EXPECT_THAT(HostLog::Get().Codes(h), ElementsAre(CBN_SELENDCANCEL, CBN_CLOSEUP));
  EXPECT_EQ(HostLog::Get().Count(WM_LBUTTONDOWN), 0);
  // A click on the combo box itself while dropped closes it too.
  ClickAt(At(h, 20, 10));
  ASSERT_TRUE(Dropped(h));
  ClickAt(At(h, 20, 10));
  EXPECT_FALSE(Dropped(h));
}

TEST_F(ComboTest, KeyboardWhileDropped) {
  HWND h = MakeMonths();
  SetFocus(h);
  Press(VK_F4);
  ASSERT_TRUE(Dropped(h));
  HostLog::Get().Clear();
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(Sel(h), 4);  // moving the highlight is not a choice yet
  EXPECT_THAT(HostLog::Get().Codes(h), IsEmpty());
  Press(VK_RETURN);
  EXPECT_FALSE(Dropped(h));
  EXPECT_EQ(Sel(h), 6);
  EXPECT_THAT(HostLog::Get().Codes(h), ElementsAre(CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE));
  // Alt+Down opens, End moves, Esc closes without a choice.
  headless::KeyDown(VK_MENU);
  Press(VK_DOWN);
  headless::KeyUp(VK_MENU);
  headless::RunUntilIdle();
  ASSERT_TRUE(Dropped(h));
  Press(VK_END);
  HostLog::Get().Clear();
  Press(VK_ESCAPE);
  EXPECT_FALSE(Dropped(h));
  EXPECT_EQ(Sel(h), 6);
  EXPECT_THAT(HostLog::Get().Codes(h), ElementsAre(CBN_SELENDCANCEL, CBN_CLOSEUP));
  // While dropped the combo box wants every key (Enter and Esc are its own).
  SendMessageA(h, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_NE(SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
  SendMessageA(h, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
  // Losing the focus closes the list.
  Press(VK_F4);
  SetFocus(m_hHost);
  EXPECT_FALSE(Dropped(h));
}

TEST_F(ComboTest, LongListScrollsWithItsScrollBar) {
  HWND h = MakeMonths(30);
  SetFocus(h);
  Press(VK_F4);
  HWND hList = List();
  ASSERT_NE(hList, nullptr);
  RECT rc;
  GetClientRect(hList, &rc);
  // 196 - 20 - 2 leaves twelve 14-pixel rows.
  EXPECT_EQ(rc.bottom, 12 * 14);
  EXPECT_EQ(SendMessageA(h, CB_GETTOPINDEX, 0, 0), 0);
  Press(VK_END);
  EXPECT_EQ(SendMessageA(h, CB_GETTOPINDEX, 0, 0), 30 - 12);
  // The classic scroll bar: arrow buttons and a thumb at the bottom of a
  // dithered track.
  EXPECT_EQ(headless::ClientPixel(hList, rc.right - 16, 0), RGB(255, 255, 255));
  EXPECT_EQ(headless::ClientPixel(hList, rc.right - 1, 15), RGB(0, 0, 0));
  EXPECT_NE(headless::ClientPixel(hList, rc.right - 8, 20), headless::ClientPixel(hList, rc.right - 7, 20));
  EXPECT_TRUE(headless::KeepPng(hList, "combo_scroll.png"));
  // The scroll bar's up arrow scrolls one row; the item clicked is chosen.
  ClickAt(At(hList, rc.right - 8, 8));
  EXPECT_EQ(SendMessageA(h, CB_GETTOPINDEX, 0, 0), 30 - 13);
  EXPECT_TRUE(Dropped(h));
  ClickAt(At(hList, 10, 5));
  EXPECT_EQ(Sel(h), 17);
}

TEST_F(ComboTest, ClassicLookAndHoverHighlight) {
  HWND h = MakeMonths();
  headless::RunUntilIdle();
  const COLORREF kGray = RGB(128, 128, 128), kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255),
                 kFace = RGB(192, 192, 192), kNavy = RGB(0, 0, 128);
  // Sunken frame, white field, raised 16-pixel drop button with a black
  // arrow in its middle.
  EXPECT_EQ(headless::ClientPixel(h, 0, 0), kGray);
  EXPECT_EQ(headless::ClientPixel(h, 1, 1), kBlack);
  EXPECT_EQ(headless::ClientPixel(h, 61, 19), kWhite);
  EXPECT_EQ(headless::ClientPixel(h, 30, 3), kWhite);
  EXPECT_EQ(headless::ClientPixel(h, 44, 2), kWhite);  // the button's highlight edge
  EXPECT_EQ(headless::ClientPixel(h, 59, 17), kBlack);  // its dark edge
  EXPECT_EQ(headless::ClientPixel(h, 47, 5), kFace);
  EXPECT_EQ(headless::ClientPixel(h, 52, 8), kBlack);  // arrow, top row middle
  // Focused: the field's item is highlighted.
  SetFocus(h);
  headless::RunUntilIdle();
  EXPECT_EQ(headless::ClientPixel(h, 30, 4), kNavy);
  // Dropped: the item under the pointer is highlighted in the list.
  Press(VK_F4);
  HWND hList = List();
  const POINT pt = At(hList, 10, 3 * 14 + 5);
  headless::MouseMove(pt.x, pt.y);
  headless::RunUntilIdle();
  EXPECT_EQ(headless::ScreenPixel(pt.x + 30, pt.y), kNavy);
  const POINT ptOther = At(hList, 40, 5 * 14 + 5);
  EXPECT_EQ(headless::ScreenPixel(ptOther.x, ptOther.y), kWhite);
  EXPECT_TRUE(headless::KeepPng(hList, "combo_list.png"));
}

}  // namespace
}  // namespace controltest

namespace controltest {
namespace {

// A drop-down list that paints its own frame over the platform's, as the
// calendar's skinned month list does: its paint runs the platform's first,
// then asks whether the list is dropped.
WNDPROC g_pfnComboProc = nullptr;
std::vector<bool> g_aDroppedAtPaint;

LRESULT SkinnedComboProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      InvalidateRect(hWnd, nullptr, FALSE);
      return CallWindowProcA(g_pfnComboProc, hWnd, uMsg, wParam, lParam);
    case WM_PAINT: {
      const LRESULT r = CallWindowProcA(g_pfnComboProc, hWnd, uMsg, wParam, lParam);
      g_aDroppedAtPaint.push_back(SendMessageA(hWnd, CB_GETDROPPEDSTATE, 0, 0) != 0);
      HDC hdc = GetDC(hWnd);
      RECT rc;
      GetClientRect(hWnd, &rc);
      HBRUSH hBrush = CreateSolidBrush(RGB(177, 177, 177));
      FrameRect(hdc, &rc, hBrush);
      DeleteObject(hBrush);
      ReleaseDC(hWnd, hdc);
      return r;
    }
    default:
      return CallWindowProcA(g_pfnComboProc, hWnd, uMsg, wParam, lParam);
  }
}

class SkinnedComboTest : public ControlTest {};

TEST_F(SkinnedComboTest, PaintAfterThePressSeesTheListDroppedAndThePlatformLookBeneath) {
  HWND h = Make(WC_COMBOBOXA, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, RECT{96, 14, 158, 210}, 102);
  g_pfnComboProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SkinnedComboProc)));
  SendMessageA(h, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 14);
  for (const char* psz : kMonths) SendMessageA(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(psz));
  SendMessageA(h, CB_SETCURSEL, 0, 0);
  headless::RunUntilIdle();
  g_aDroppedAtPaint.clear();
  const POINT pt = At(h, 50, 10);
  headless::MouseDown(pt.x, pt.y);
  headless::RunUntilIdle();
  ASSERT_FALSE(g_aDroppedAtPaint.empty());
  EXPECT_TRUE(g_aDroppedAtPaint.back());
  // The skin's ring over the platform's sunken frame; the drop button
  // beneath it pressed while the mouse button is held.
  EXPECT_EQ(headless::ClientPixel(h, 0, 0), RGB(177, 177, 177));
  EXPECT_EQ(headless::ClientPixel(h, 1, 1), RGB(0, 0, 0));
  EXPECT_EQ(headless::ClientPixel(h, 44, 2), RGB(128, 128, 128));  // a flat shadow ring
  headless::MouseUp(pt.x, pt.y);
  headless::RunUntilIdle();
  EXPECT_TRUE(g_aDroppedAtPaint.back());  // released on the combo box: the list stays
  EXPECT_EQ(headless::ClientPixel(h, 44, 2), RGB(255, 255, 255));
  g_aDroppedAtPaint.clear();
  ClickAt(At(FindWindowA(WC_COMBOLBOXA, nullptr), 10, 3 * 14 + 3));
  ASSERT_FALSE(g_aDroppedAtPaint.empty());
  EXPECT_FALSE(g_aDroppedAtPaint.back());
  EXPECT_EQ(SendMessageA(h, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(headless::ClientPixel(h, 44, 2), RGB(255, 255, 255));  // raised again
}

}  // namespace
}  // namespace controltest
