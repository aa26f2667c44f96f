/*
 * Tests the month view as a real child window on a simulated desktop, judging it by the pixels it
 * paints, the messages its parent receives and the date it reports. A typical test sets the local
 * clock, builds a panel and a view through Make, sends clicks, keys or commands, lets the message
 * queue drain, and then compares pixels with the positions given by month_layout.h. Menus and the
 * colour chooser run their own message loops inside the triggering call, so their tests queue
 * WhenIdle steps beforehand. The panel supplies the font and logs messages, and it must outlive
 * the view.
 */
#include "lunadesk/month_view/month_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lunadesk/resources/resource.h"
#include "platform/controls/color_dialog.h"
#include "platform/controls/color_swatches.h"
#include "platform/controls/menu.h"
#include "platform/testing/gbk_text.h"
#include "platform/testing/headless_test_api.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The title and selection greens differ only in blue, 51 against 53, so an exact pixel comparison
// tells which of the two fills was used.
constexpr COLORREF kTitleGreen = RGB(102, 153, 51);
constexpr COLORREF kSelGreen = RGB(102, 153, 53);
constexpr COLORREF kYellow = RGB(255, 255, 0);
const std::string kChooserCaption = Gbk(u8"颜色");

// Where the panel puts the month view, and its id there.
constexpr int kViewLeft = 261;
constexpr int kViewTop = 14;
constexpr UINT kViewId = 107;

// One message as the panel received it, with its parameters left packed so that the tests can
// check the packing itself.
struct PostedMessage {
  UINT nMessage;
  WPARAM wParam;
  LPARAM lParam;
};

// Stands in for the information panel: a top-level window of the panel's
// size that owns the 16-pixel Song font the view draws with and records
// what the view sends it.
class CTestPanel : public CWnd {
 public:
  // The window is a borderless popup, so its client origin is its screen position (40, 30). It has
  // no WS_CLIPCHILDREN, which lets an invalidation of the panel reach the view as well.
  BOOL CreatePanel() {
    m_fontLarge.CreateFont(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, Gbk(u8"宋体").c_str());
    return CreateEx(0, AfxRegisterWndClass(0), "panel", WS_POPUP | WS_VISIBLE, 40, 30, 503, 268, nullptr, nullptr);
  }

  // WM_GETFONT must be answered here because the view draws with its parent's font. WM_COMMAND is
  // logged beside the day message so that a menu command which ends up at the panel instead of the
  // view shows up in m_aMessages.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(m_fontLarge.GetSafeHandle());
    if (message == WM_MONTHVIEW_DAYSELECTED || message == WM_COMMAND) {
      m_aMessages.push_back(PostedMessage{message, wParam, lParam});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

  // Owns the font whose bare handle WM_GETFONT hands out, so it has to live as long as the view
  // may paint.
  CFont m_fontLarge;
  std::vector<PostedMessage> m_aMessages;
};

// Holds one panel and one view at a time. A test that calls Make again resets m_pView and then
// m_pPanel first, because Make replaces the panel before the view and would otherwise destroy the
// old parent under a view that still exists.
class MonthViewTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Start(); }

  void TearDown() override {
    // The view goes before the panel, since destroying a parent window also destroys its child
    // windows. Both are gone before the simulated desktop is reset.
    m_pView.reset();
    m_pPanel.reset();
    headless::Reset();
  }

  // A panel with a month view that starts on the given local date, painted
  // once its labels are loaded.
  void Make(int nYear, int nMonth, int nDay) {
    // The clock is set before the view is constructed because the CMonthView constructor takes its
    // starting date from it.
    headless::SetLocalTime(headless::MakeTime(nYear, nMonth, nDay, 12));
    m_pPanel = std::make_unique<CTestPanel>();
    ASSERT_TRUE(m_pPanel->CreatePanel());
    m_pView = std::make_unique<CMonthView>();
    RECT rect = {kViewLeft, kViewTop, 0, 0};
    ASSERT_TRUE(m_pView->Create(rect, m_pPanel.get(), kViewId));
    Repaint();
  }

  // Invalidates the panel, not the view, and then drains the queue so that the painting is
  // finished when this returns. Tests need it after SetDate, which never repaints by itself.
  void Repaint() {
    ::InvalidateRect(m_pPanel->m_hWnd, nullptr, FALSE);
    headless::RunUntilIdle();
  }

  COLORREF Pixel(int x, int y) const { return headless::ClientPixel(m_pView->m_hWnd, x, y); }

  // Counts the pixels of a rectangle of the view that have the colour.
  int Count(const RECT& rect, COLORREF crColor) const {
    // Right and bottom are exclusive, as usual for a RECT, which matches Area: a day cell of 30 by
    // 20 pixels gives 600 in both.
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) n += Pixel(x, y) == crColor ? 1 : 0;
    }
    return n;
  }
  static int Area(const RECT& rect) { return (rect.right - rect.left) * (rect.bottom - rect.top); }

  // The view's pixels of a day's label against the label picture itself:
  // black strokes on white, or white strokes on the fill when selected.
  ::testing::AssertionResult LabelShows(int nRow, int nColumn, int nIndex, bool bSelected,
                                        COLORREF crFill = kSelGreen) const {
    CBitmap bitmap;
    // Label pictures have consecutive resource ids. Index 0 is the first lunar day and 29 the
    // thirtieth; the first day of lunar month N has index 29 + N, so month 4 is 33.
    if (!bitmap.LoadBitmap(IDB_LUNARDAY1 + nIndex)) return ::testing::AssertionFailure() << "no label " << nIndex;
    CDC memDC;
    memDC.CreateCompatibleDC(nullptr);
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    const POINT origin = LunarLabelOrigin(nRow, nColumn);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    // A failed result converts to false, so both loops stop at the first wrong pixel and the
    // message names that one.
    for (int y = 0; y < kLunarLabelHeight && result; ++y) {
      for (int x = 0; x < kLunarLabelWidth && result; ++x) {
        const bool bStroke = memDC.GetPixel(x, y) == kBlack;
        // The picture only decides stroke or background; the colours come from the selection
        // state. A black source pixel is expected as white in a selected cell, and any other
        // source pixel as crFill there.
        const COLORREF want = bStroke ? (bSelected ? kWhite : kBlack) : (bSelected ? crFill : kWhite);
        const COLORREF got = Pixel(origin.x + x, origin.y + y);
        if (got != want) {
          result = ::testing::AssertionFailure() << "label " << nIndex << " pixel (" << x << ", " << y << ") is 0x"
                                                 << std::hex << got << ", want 0x" << want;
        }
      }
    }
    // Puts the DC's original bitmap back, so that the picture is no longer selected when the two
    // local objects are destroyed.
    memDC.SelectObject(pOld);
    return result;
  }

  std::unique_ptr<CTestPanel> m_pPanel;
  std::unique_ptr<CMonthView> m_pView;
};

TEST_F(MonthViewTest, CreateSizesTheChildAndStylesIt) {
  headless::SetLocalTime(headless::MakeTime(2020, 5, 23));
  CTestPanel panel;
  ASSERT_TRUE(panel.CreatePanel());
  CMonthView view;
  // Only the top left is an input. Create fills in right and bottom from the view's fixed size,
  // giving 261 + 228 and 14 + 150.
  RECT rect = {kViewLeft, kViewTop, 0, 0};
  ASSERT_TRUE(view.Create(rect, &panel, kViewId));
  EXPECT_EQ(rect.right, kViewLeft + 228);
  EXPECT_EQ(rect.bottom, kViewTop + 150);

  RECT client{};
  view.GetClientRect(&client);
  EXPECT_EQ(client.right, 228);
  EXPECT_EQ(client.bottom, 150);
  EXPECT_EQ(view.GetDlgCtrlID(), static_cast<int>(kViewId));
  EXPECT_EQ(view.GetStyle() & (WS_CHILD | WS_VISIBLE | WS_TABSTOP), WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  EXPECT_EQ(view.GetExStyle() & WS_EX_TRANSPARENT, WS_EX_TRANSPARENT);
  WNDCLASSA wc{};
  char szClass[128] = {};
  ASSERT_GT(::GetClassNameA(view.m_hWnd, szClass, sizeof szClass), 0);
  ASSERT_TRUE(::GetClassInfoA(nullptr, szClass, &wc));
  // An exact comparison, so it also proves that CS_DBLCLKS is absent. Without that style the
  // second press of a double click arrives as an ordinary button press, which
  // PicksADayAndPostsItToTheParent counts on.
  EXPECT_EQ(wc.style, CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW);
  EXPECT_NE(wc.hbrBackground, nullptr);

  // The window dies with the object.
  const HWND hView = view.m_hWnd;
  // The handle was copied first because the object is about to end. The placement new on the next
  // line puts a live object back into the same storage, so that the destructor run at the end of
  // the scope has something valid to destroy.
  view.~CMonthView();
  new (&view) CMonthView;
  EXPECT_FALSE(::IsWindow(hView));
}

// Without a parent, Create has to return 0 and leave the object with no window.
TEST_F(MonthViewTest, CreateFailsWithoutAParent) {
  CMonthView view;
  RECT rect = {0, 0, 0, 0};
  EXPECT_EQ(view.Create(rect, nullptr, kViewId), 0);
  EXPECT_EQ(view.m_hWnd, nullptr);
}

TEST_F(MonthViewTest, ContextMenuHoldsTheFourColourEntries) {
  Make(2020, 5, 23);
  // The menu as it shows: taken from its window while it is open.
  HMENU hMenu = nullptr;
  // Queued before the message is sent, because the menu runs its own loop inside SendMessage. The
  // Esc press ends that loop; without it the call would not come back.
  headless::WhenIdle([&] {
    const HWND hPopup = controls::TrackedMenuWindow();
    if (hPopup != nullptr) hMenu = reinterpret_cast<HMENU>(::SendMessageA(hPopup, MN_GETHMENU, 0, 0));
    headless::KeyPress(VK_ESCAPE);
  });
  // Coordinates (-1, -1) are how Windows marks a context menu request made from the keyboard.
  m_pView->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_pView->m_hWnd), MAKELPARAM(0xFFFF, 0xFFFF));
  headless::RunUntilIdle();
  ASSERT_NE(hMenu, nullptr);
  // The popup is closed by now, so this relies on the menu handle outliving the window that showed
  // it.
  ASSERT_EQ(::GetMenuItemCount(hMenu), 4);
  const struct {
    UINT nId;
    const char8_t* pszText;
  } entries[] = {
      {108, u8"标题背景色..."},
      {109, u8"标题前景色..."},
      {111, u8"日期前景色..."},
      {110, u8"选中区颜色..."},
  };
  // The position matters as well as the id: the day number entry (111) comes before the selection
  // entry (110), so the order on screen is not the numeric order.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(::GetMenuItemID(hMenu, i), entries[i].nId);
    char szText[64] = {};
    ::GetMenuStringA(hMenu, static_cast<UINT>(i), szText, sizeof szText, MF_BYPOSITION);
    EXPECT_EQ(std::string(szText), Gbk(entries[i].pszText));
  }
}

// Runs while the context menu is open: notes where it shows, then acts.
struct MenuProbe {
  bool bShown = false;
  RECT rcPopup{};
  RECT rcFirstItem{};
};

// Three queued steps follow the nested loops in order: the first measures the open menu, the
// second clicks its first entry, and the third finds the chooser and cancels it. They cannot be
// merged, since the chooser exists only after the click has been handled.
TEST_F(MonthViewTest, ContextMenuOpensAtThePointAndAChoiceOpensTheChooser) {
  Make(2020, 5, 23);
  const COLORREF crTitle = Pixel(2, 2);
  // With the panel at (40, 30) and the view at (261, 14) inside it, client point (100, 60) becomes
  // screen point (401, 104), where the popup's top left corner must be exactly.
  const POINT pt = headless::ClientToScreenPoint(m_pView->m_hWnd, 100, 60);
  MenuProbe probe;
  const HWND hView = m_pView->m_hWnd;
  HWND hChooser = nullptr;
  headless::WhenIdle([&] {
    const HWND hPopup = controls::TrackedMenuWindow();
    probe.bShown = hPopup != nullptr;
    ::GetWindowRect(hPopup, &probe.rcPopup);
    const auto hMenu = reinterpret_cast<HMENU>(::SendMessageA(hPopup, MN_GETHMENU, 0, 0));
    ::GetMenuItemRect(hView, hMenu, 0, &probe.rcFirstItem);
  });
  headless::WhenIdle([&] {
    // Aims at the middle of the rectangle stored by the previous step, so the two steps must stay
    // in this order.
    headless::Click((probe.rcFirstItem.left + probe.rcFirstItem.right) / 2,
                    (probe.rcFirstItem.top + probe.rcFirstItem.bottom) / 2);
  });
  // "标题背景色..." opens the chooser; Esc leaves it.
  headless::WhenIdle([&] {
    hChooser = headless::FindWindowByTitle(kChooserCaption.c_str());
    headless::KeyPress(VK_ESCAPE);
  });
  // The right button's release asks for the context menu.
  headless::Click(pt.x, pt.y, headless::Button::kRight);
  headless::RunUntilIdle();

  ASSERT_TRUE(probe.bShown);
  EXPECT_EQ(probe.rcPopup.left, pt.x);
  EXPECT_EQ(probe.rcPopup.top, pt.y);
  EXPECT_EQ(controls::TrackedMenuWindow(), nullptr);
  EXPECT_NE(hChooser, nullptr);
  EXPECT_FALSE(::IsWindow(hChooser));
  // Cancelled: the colours, the date and the parent's messages stay as
  // they were.
  Repaint();
  EXPECT_EQ(Pixel(2, 2), crTitle);
  WORD year = 0, month = 0, day = 0;
  m_pView->GetDate(&year, &month, &day);
  EXPECT_EQ(day, 23);
  // The log takes WM_COMMAND too, so an empty log shows that neither a day message nor the menu
  // command reached the panel.
  EXPECT_TRUE(m_pPanel->m_aMessages.empty());
}

TEST_F(MonthViewTest, ContextMenuFromTheKeyboardOpensAtTheSelectedDay) {
  // 23 May 2020, a Saturday in the fourth row: the cell spans x 193..222
  // and y 86..105 of the view (cells 32 apart, rows 20 high from y 26).
  const struct {
    const char* pszHow;
    std::function<void(HWND)> ask;
  } kCases[] = {
      {"menu key", [](HWND) { headless::KeyPress(VK_APPS); }},
      {"Shift+F10",
       [](HWND) {
         headless::KeyDown(VK_SHIFT);
         headless::KeyPress(VK_F10);
         headless::KeyUp(VK_SHIFT);
       }},
      {"WM_CONTEXTMENU at (-1, -1)",
       [](HWND hView) {
         ::SendMessageA(hView, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hView), MAKELPARAM(0xFFFF, 0xFFFF));
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszHow);
    Make(2020, 5, 23);
    // The two key cases ignore the handle they are given and depend on the focus, because key
    // presses go to the focused window.
    m_pView->SetFocus();
    headless::RunUntilIdle();
    const POINT ptCell = headless::ClientToScreenPoint(m_pView->m_hWnd, 193, 86);
    MenuProbe probe;
    headless::WhenIdle([&] {
      const HWND hPopup = controls::TrackedMenuWindow();
      probe.bShown = hPopup != nullptr;
      ::GetWindowRect(hPopup, &probe.rcPopup);
    });
    headless::WhenIdle([] { headless::KeyPress(VK_ESCAPE); });
    c.ask(m_pView->m_hWnd);
    headless::RunUntilIdle();
    ASSERT_TRUE(probe.bShown);
    // On screen the cell's top left is (494, 130). The popup's left must fall within the cell's 30
    // pixels, while its top may be as low as 150, the edge just below the cell, so a menu that
    // drops from the cell's bottom passes too.
    EXPECT_GE(probe.rcPopup.left, ptCell.x);
    EXPECT_LT(probe.rcPopup.left, ptCell.x + 30);
    EXPECT_GE(probe.rcPopup.top, ptCell.y);
    EXPECT_LE(probe.rcPopup.top, ptCell.y + 20);
    EXPECT_EQ(controls::TrackedMenuWindow(), nullptr);
    // Clears the way for the next Make, view first and panel second.
    m_pView.reset();
    m_pPanel.reset();
  }
}

TEST_F(MonthViewTest, FocusShowsAFrameInsideTheSelectedCell) {
  Make(2020, 5, 23);
  // Just inside the black frame of the selected cell (193..222, 86..105).
  const POINT ptInside{194, 87};
  EXPECT_EQ(Pixel(ptInside.x, ptInside.y), kSelGreen);
  // Only the queue is drained after this and after the focus moves away, with no Repaint, so the
  // view itself has to ask for repainting when it gains or loses the focus.
  m_pView->SetFocus();
  headless::RunUntilIdle();
  EXPECT_EQ(Pixel(ptInside.x, ptInside.y), kWhite);
  ::SetFocus(m_pPanel->m_hWnd);
  headless::RunUntilIdle();
  EXPECT_EQ(Pixel(ptInside.x, ptInside.y), kSelGreen);
}

// Key, the selected date before and after, and whether the parent is told.
TEST_F(MonthViewTest, KeysMoveTheSelectedDay) {
  struct Date {
    WORD wYear, wMonth, wDay;
  };
  // Month steps shorten the day to the target month: 31 January goes to 29 February in 2020 and 28
  // February in 2021. At the ends of the range a step that would leave it is dropped, not
  // shortened: Up from 6 January 1901 would reach 30 December 1900, so the date stays on the 6th
  // and does not slide to the 1st.
  const struct {
    int nKey;
    Date from;
    Date to;
  } kCases[] = {
      {VK_RIGHT, {2020, 5, 23}, {2020, 5, 24}},   {VK_LEFT, {2020, 5, 23}, {2020, 5, 22}},
      {VK_DOWN, {2020, 5, 23}, {2020, 5, 30}},    {VK_UP, {2020, 5, 23}, {2020, 5, 16}},
      {VK_RIGHT, {2020, 5, 31}, {2020, 6, 1}},    {VK_LEFT, {2021, 1, 1}, {2020, 12, 31}},
      {VK_DOWN, {2020, 2, 26}, {2020, 3, 4}},     {VK_UP, {2021, 3, 3}, {2021, 2, 24}},
      {VK_NEXT, {2020, 1, 31}, {2020, 2, 29}},    {VK_NEXT, {2021, 1, 31}, {2021, 2, 28}},
      {VK_PRIOR, {2020, 3, 31}, {2020, 2, 29}},   {VK_NEXT, {2020, 12, 15}, {2021, 1, 15}},
      {VK_PRIOR, {2021, 1, 15}, {2020, 12, 15}},  {VK_HOME, {1999, 12, 31}, {2020, 5, 23}},
      // The ends of the tables' range hold.
      {VK_LEFT, {1901, 1, 1}, {1901, 1, 1}},      {VK_UP, {1901, 1, 6}, {1901, 1, 6}},
      {VK_PRIOR, {1901, 1, 20}, {1901, 1, 20}},   {VK_RIGHT, {2050, 12, 31}, {2050, 12, 31}},
      {VK_DOWN, {2050, 12, 25}, {2050, 12, 25}},  {VK_NEXT, {2050, 12, 1}, {2050, 12, 1}},
  };
  // This date is also the expected target of the Home case, since Home goes to the local date.
  Make(2020, 5, 23);
  m_pView->SetFocus();
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "key " << c.nKey << " from " << c.from.wYear << "-" << c.from.wMonth << "-"
                                    << c.from.wDay);
    ASSERT_TRUE(m_pView->SetDate(c.from.wYear, c.from.wMonth, c.from.wDay));
    // Cleared for each case, so that the count below covers this one key press.
    m_pPanel->m_aMessages.clear();
    headless::KeyPress(c.nKey);
    headless::RunUntilIdle();
    WORD year = 0, month = 0, day = 0;
    m_pView->GetDate(&year, &month, &day);
    EXPECT_EQ(year, c.to.wYear);
    EXPECT_EQ(month, c.to.wMonth);
    EXPECT_EQ(day, c.to.wDay);
    const bool bMoved = c.from.wYear != c.to.wYear || c.from.wMonth != c.to.wMonth || c.from.wDay != c.to.wDay;
    if (bMoved) {
      ASSERT_EQ(m_pPanel->m_aMessages.size(), 1u);
      EXPECT_EQ(m_pPanel->m_aMessages[0].nMessage, WM_MONTHVIEW_DAYSELECTED);
      // The year goes into the high word: 1 June 2020 gives 2020 * 65536 + 6, or 0x07E40006.
      EXPECT_EQ(m_pPanel->m_aMessages[0].wParam, static_cast<WPARAM>(c.to.wYear * 65536 + c.to.wMonth));
      EXPECT_EQ(m_pPanel->m_aMessages[0].lParam, static_cast<LPARAM>(c.to.wDay));
    } else {
      // A key that cannot move the day must stay silent, so the parent never gets a message for an
      // unchanged date.
      EXPECT_TRUE(m_pPanel->m_aMessages.empty());
    }
    EXPECT_EQ(::GetFocus(), m_pView->m_hWnd);
  }
}

TEST_F(MonthViewTest, HomeGoesToTodayOrTheNearestSupportedDay) {
  Make(2020, 5, 23);
  m_pView->SetFocus();
  // The clock changes after the view was built, which shows that Home reads it at the key press
  // and does not return to the starting date. The year 2061 is past the range, so the last
  // supported day is selected.
  headless::SetLocalTime(headless::MakeTime(2061, 3, 4, 12));
  headless::KeyPress(VK_HOME);
  headless::RunUntilIdle();
  WORD year = 0, month = 0, day = 0;
  m_pView->GetDate(&year, &month, &day);
  EXPECT_EQ(year * 10000 + month * 100 + day, 20501231);
}

TEST_F(MonthViewTest, TitleBarIsGreenWithYellowWeekdayNames) {
  Make(2020, 5, 23);
  // Every pixel of the bar is the fill or a stroke of a name, and the
  // strokes lie only in the names' character cells.
  for (int y = 1; y < 21; ++y) {
    for (int x = 1; x < 227; ++x) {
      const COLORREF px = Pixel(x, y);
      // Names start every 32 pixels from x = 9 and are 16 wide. For example x = 41 gives column 1
      // and lies in its name, while x = 57 also gives column 1 but is already past the name's end
      // at 57. The x >= 9 test is needed because integer division would put the pixels left of the
      // first name into column 0.
      const int column = (x - 9) / 32;
      const bool bInName = x >= 9 && column < 7 && x < 9 + 32 * column + 16 && y >= 3 && y < 19;
      if (bInName) {
        ASSERT_TRUE(px == kTitleGreen || px == kYellow) << x << ", " << y;
      } else {
        ASSERT_EQ(px, kTitleGreen) << x << ", " << y;
      }
    }
  }
  for (int column = 0; column < 7; ++column) {
    const POINT pt = WeekdayNameOrigin(column);
    // A low threshold that proves a name was drawn under each column without tying the test to
    // exact glyph shapes.
    EXPECT_GT(Count(RECT{pt.x, pt.y, pt.x + 16, pt.y + 16}, kYellow), 8) << "weekday " << column;
  }
  // The one-pixel margin and the band down to the grid stay white.
  EXPECT_EQ(Count(RECT{0, 0, 228, 1}, kWhite), 228);
  EXPECT_EQ(Count(RECT{0, 0, 1, 26}, kWhite), 26);
  EXPECT_EQ(Count(RECT{227, 0, 228, 26}, kWhite), 26);
  EXPECT_EQ(Count(RECT{0, 21, 228, 26}, kWhite), 228 * 5);
}

TEST_F(MonthViewTest, NormalAndEmptyCells) {
  Make(2020, 5, 23);  // May 2020 starts on a Friday and ends in row 5
  // Day 1 (row 0, column 5) is 初九: black strokes on white.
  const RECT cell = MonthCellRect(0, 5);
  // White and black together fill the cell, so no third colour, such as a selection fill or a
  // smoothed edge, can be present.
  EXPECT_EQ(Count(cell, kWhite) + Count(cell, kBlack), Area(cell));
  const POINT number = DayNumberOrigin(0, 5);
  // The box is 16 pixels wide from x offset 2 in the column and ends before the label at offset
  // 19, so label strokes cannot be counted as part of the number.
  EXPECT_GT(Count(RECT{number.x, number.y, number.x + 16, number.y + 16}, kBlack), 4);
  EXPECT_TRUE(LabelShows(0, 5, LunarLabelIndexOfDate(2020, 5, 1), false));

  // Cells before day 1 and after day 31, the gaps between the columns and
  // the strip right of the grid are white.
  for (int column = 0; column < 5; ++column) EXPECT_EQ(Count(MonthCellRect(0, column), kWhite), 600) << column;
  for (int column = 1; column < 7; ++column) EXPECT_EQ(Count(MonthCellRect(5, column), kWhite), 600) << column;
  // The two-pixel gap between the first two columns, over six rows of 20 pixels.
  EXPECT_EQ(Count(RECT{31, 26, 33, 146}, kWhite), 2 * 120);
  EXPECT_EQ(Count(RECT{224, 21, 228, 150}, kWhite), 4 * 129);
  EXPECT_EQ(Count(RECT{0, 146, 228, 150}, kWhite), 228 * 4);
}

TEST_F(MonthViewTest, SelectedCellIsFilledFramedWithWhiteNumberAndLabel) {
  // 23 May 2020 is the first day of the leap fourth month: its month label
  // appears with white strokes.
  Make(2020, 5, 23);
  // The month starts in column 5, so the 23rd has index 5 + 22 = 27, which is row 3, column 6.
  const MonthGrid grid = MakeMonthGrid(2020, 5);
  const int row = grid.RowOf(23);
  const int column = grid.ColumnOf(23);
  const RECT cell = MonthCellRect(row, column);

  for (int x = cell.left; x < cell.right; ++x) {
    EXPECT_EQ(Pixel(x, cell.top), kBlack) << x;
    EXPECT_EQ(Pixel(x, cell.bottom - 1), kBlack) << x;
  }
  for (int y = cell.top; y < cell.bottom; ++y) {
    EXPECT_EQ(Pixel(cell.left, y), kBlack) << y;
    EXPECT_EQ(Pixel(cell.right - 1, y), kBlack) << y;
  }
  // Shrinks the cell by its one-pixel black frame, leaving 28 by 18 pixels that may hold only the
  // fill and white strokes.
  const RECT inside = {cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
  EXPECT_EQ(Count(inside, kSelGreen) + Count(inside, kWhite), Area(inside));
  const POINT number = DayNumberOrigin(row, column);
  const RECT numberBox = {number.x, number.y, number.x + 16, number.y + 16};
  EXPECT_GT(Count(numberBox, kWhite), 4);
  EXPECT_EQ(Count(numberBox, kWhite) + Count(numberBox, kSelGreen), Area(numberBox));
  EXPECT_TRUE(LabelShows(row, column, 29 + 4, true));

  // Selecting another day moves the highlight once the view repaints.
  ASSERT_TRUE(m_pView->SetDate(2020, 5, 22));
  Repaint();
  // The old cell must lose its fill completely, and its label must return to black on white as the
  // 22nd takes over the highlight.
  EXPECT_EQ(Count(inside, kSelGreen), 0);
  EXPECT_TRUE(LabelShows(row, column, 29 + 4, false));
  EXPECT_TRUE(LabelShows(grid.RowOf(22), grid.ColumnOf(22), 29, true));  // 三十
}

struct LabelCase {
  WORD wYear;
  WORD wMonth;
  WORD wDay;
  int nIndex;
};

// Runs the label rules through real painting, with dates around a leap month and around the change
// of lunar year where a wrong month count would pick another picture.
TEST_F(MonthViewTest, LabelsFollowLeapMonthsAndTheTurnOfTheLunarYear) {
  const LabelCase cases[] = {
      {2020, 6, 21, 29 + 5},   // month 5 after the leap fourth month
      {2020, 6, 20, 28},       // 廿九, last day of the leap month
      {1901, 1, 19, 28},       // 廿九 of month 11 of 1900
      {1901, 1, 20, 29 + 12},  // month 12 of 1900
      {2034, 1, 20, 29 + 12},
      {2033, 12, 22, 29 + 11},
      {2020, 6, 11, 19},       // 二十
  };
  Make(2020, 6, 1);
  for (const LabelCase& c : cases) {
    // Select day 1 so that the checked day draws unselected.
    ASSERT_TRUE(m_pView->SetDate(c.wYear, c.wMonth, 1));
    // SetDate changed the month without painting, so the pixels would still show the previous
    // case.
    Repaint();
    const MonthGrid grid = MakeMonthGrid(c.wYear, c.wMonth);
    EXPECT_TRUE(LabelShows(grid.RowOf(c.wDay), grid.ColumnOf(c.wDay), c.nIndex, false))
        << c.wYear << "-" << c.wMonth << "-" << c.wDay;
  }
}

TEST_F(MonthViewTest, LabelPicturesAreTheGeneratedArtwork) {
  // 初一: the lower glyph 一 is a bar across row 11, columns 0 to 6.
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadBitmap(IDB_LUNARDAY1));
  BITMAP bm{};
  ASSERT_TRUE(bitmap.GetBitmap(&bm));
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmHeight, 16);
  CDC memDC;
  ASSERT_TRUE(memDC.CreateCompatibleDC(nullptr));
  CBitmap* pOld = memDC.SelectObject(&bitmap);
  for (int x = 0; x < 7; ++x) EXPECT_EQ(memDC.GetPixel(x, 11), kBlack) << x;
  EXPECT_EQ(memDC.GetPixel(7, 11), kWhite);
  EXPECT_EQ(memDC.GetPixel(0, 10), kWhite);
  memDC.SelectObject(pOld);
  // LabelShows reaches a picture by adding an index to IDB_LUNARDAY1, so the whole id range up to
  // the twelfth month has to load without a hole.
  for (UINT id = IDB_LUNARDAY1; id <= IDB_LUNARMONTH12; ++id) {
    CBitmap label;
    EXPECT_TRUE(label.LoadBitmap(id)) << id;
  }
}

struct ClickCase {
  int nX;
  int nY;
  WORD wDay;  // 0: nothing selected, nothing posted
};

// The points sit on edges of the layout: (223, 45) is the last pixel counted to column 6 and
// selects the 2nd, while (224, 60) is one pixel further right and hits nothing. Both y = 21 and y
// = 25 lie in the band between title and grid.
TEST_F(MonthViewTest, ClicksSelectTheDayUnderThePoint) {
  // March 2024 starts on a Friday and has 31 days.
  const ClickCase cases[] = {
      {170, 30, 1},  {10, 30, 0},   {10, 130, 31}, {40, 130, 0},  {100, 10, 0},
      {100, 21, 0},  {100, 25, 0},  {224, 60, 0},  {227, 60, 0},  {223, 45, 2},
  };
  Make(2024, 3, 15);
  for (const ClickCase& c : cases) {
    // Starts each case from the 15th, a day that none of the points selects, so a miss is
    // recognised by the date staying there.
    ASSERT_TRUE(m_pView->SetDate(2024, 3, 15));
    m_pPanel->m_aMessages.clear();
    EXPECT_EQ(m_pView->HitTestDay(POINT{c.nX, c.nY}), c.wDay);
    headless::Click(m_pView->m_hWnd, c.nX, c.nY);
    headless::RunUntilIdle();
    WORD year = 0, month = 0, day = 0;
    m_pView->GetDate(&year, &month, &day);
    EXPECT_EQ(day, c.wDay != 0 ? c.wDay : 15) << c.nX << ", " << c.nY;
    EXPECT_EQ(m_pPanel->m_aMessages.size(), c.wDay != 0 ? 1u : 0u) << c.nX << ", " << c.nY;
    // Every press takes the focus.
    EXPECT_EQ(::GetFocus(), m_pView->m_hWnd);
  }
}

TEST_F(MonthViewTest, PicksADayAndPostsItToTheParent) {
  Make(2024, 5, 20);
  const MonthGrid grid = MakeMonthGrid(2024, 5);
  const RECT cell = MonthCellRect(grid.RowOf(9), grid.ColumnOf(9));
  headless::Click(m_pView->m_hWnd, cell.left + 5, cell.top + 5);
  // Posted, not sent: the view already holds the new day when it arrives.
  EXPECT_TRUE(m_pPanel->m_aMessages.empty());
  headless::RunUntilIdle();
  ASSERT_EQ(m_pPanel->m_aMessages.size(), 1u);
  // Literal numbers pin the contract with the parent independently of the header's constant: 1024
  // + 101 is 1125, and 2024 is 0x07E8 in the high word with month 5 in the low word.
  EXPECT_EQ(m_pPanel->m_aMessages[0].nMessage, 1125u);
  EXPECT_EQ(m_pPanel->m_aMessages[0].wParam, 0x07E80005u);
  EXPECT_EQ(m_pPanel->m_aMessages[0].lParam, 9);
  WORD year = 0, month = 0, day = 0;
  m_pView->GetDate(&year, &month, &day);
  EXPECT_EQ(year, 2024);
  EXPECT_EQ(month, 5);
  EXPECT_EQ(day, 9);

  // The selected day again, and a double click on another day (two presses,
  // as the class takes no double clicks): one more notification in all.
  m_pPanel->m_aMessages.clear();
  headless::Click(m_pView->m_hWnd, cell.left + 5, cell.top + 5);
  headless::RunUntilIdle();
  EXPECT_TRUE(m_pPanel->m_aMessages.empty());
  const RECT other = MonthCellRect(grid.RowOf(10), grid.ColumnOf(10));
  headless::DoubleClick(headless::ClientToScreenPoint(m_pView->m_hWnd, other.left + 5, other.top + 5).x,
                        headless::ClientToScreenPoint(m_pView->m_hWnd, other.left + 5, other.top + 5).y);
  headless::RunUntilIdle();
  // The first press of the double click selects the 10th and posts; the second finds it already
  // selected and posts nothing.
  ASSERT_EQ(m_pPanel->m_aMessages.size(), 1u);
  EXPECT_EQ(m_pPanel->m_aMessages[0].lParam, 10);
}

struct SetDateCase {
  WORD wYear;
  WORD wMonth;
  WORD wDay;
  BOOL bAccepted;
};

TEST_F(MonthViewTest, SetDateAcceptsOnlySupportedDates) {
  const SetDateCase cases[] = {
      {2050, 12, 31, 1}, {2024, 2, 29, 1}, {1901, 1, 1, 1},   {2051, 1, 1, 0},  {1900, 12, 31, 0},
      {2023, 2, 29, 0},  {2024, 13, 1, 0}, {2024, 5, 0, 0},   {2024, 0, 5, 0},  {2024, 4, 31, 0},
  };
  Make(2020, 5, 23);
  for (const SetDateCase& c : cases) {
    // Goes back to a known date first, so a refused call has to leave exactly 23 May 2020 and
    // cannot pass by leaving the previous case's date.
    ASSERT_TRUE(m_pView->SetDate(2020, 5, 23));
    EXPECT_EQ(m_pView->SetDate(c.wYear, c.wMonth, c.wDay), c.bAccepted)
        << c.wYear << "-" << c.wMonth << "-" << c.wDay;
    WORD year = 0, month = 0, day = 0;
    m_pView->GetDate(&year, &month, &day);
    if (c.bAccepted) {
      EXPECT_EQ(year, c.wYear);
      EXPECT_EQ(month, c.wMonth);
      EXPECT_EQ(day, c.wDay);
    } else {
      EXPECT_EQ(year, 2020);
      EXPECT_EQ(month, 5);
      EXPECT_EQ(day, 23);
    }
  }
}

TEST_F(MonthViewTest, StartsOnTheLocalDateOrTheNearestSupportedOne) {
  const struct {
    int nYear, nMonth, nDay;
    WORD wYear, wMonth, wDay;
  } cases[] = {
      {2024, 2, 29, 2024, 2, 29},
      {2051, 3, 1, 2050, 12, 31},
      {2099, 12, 31, 2050, 12, 31},
      {1900, 6, 15, 1901, 1, 1},
  };
  for (const auto& c : cases) {
    headless::SetLocalTime(headless::MakeTime(c.nYear, c.nMonth, c.nDay, 9));
    // Reads the clock back through the ordinary system call, to confirm that code asking for the
    // local time sees the simulated date.
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    ASSERT_EQ(now.wYear, c.nYear);
    // No window is created: the starting date is fixed by the constructor alone.
    CMonthView view;
    WORD year = 0, month = 0, day = 0;
    view.GetDate(&year, &month, &day);
    EXPECT_EQ(year, c.wYear) << c.nYear;
    EXPECT_EQ(month, c.wMonth) << c.nYear;
    EXPECT_EQ(day, c.wDay) << c.nYear;
  }
}

// Each colour entry opens the chooser on the colour it edits; OK applies the
// colour picked and the view shows it at once. The labels keep their
// strokes whatever the colours.
TEST_F(MonthViewTest, ColourCommandsOpenTheChooserAndApplyTheColourAtOnce) {
  constexpr COLORREF kRed = RGB(255, 0, 0);
  constexpr COLORREF kBlue = RGB(0, 0, 255);
  struct Case {
    UINT nId;
    int nInitialChoice;  // the basic colour chosen on opening, -1 for none
    int nPick;
    COLORREF crPicked;
  };
  const Case cases[] = {
      {ID_TITLE_BKCOLOR, -1, 28, kBlue},
      {ID_TITLE_TEXTCOLOR, 9, 8, kRed},
      {ID_DATE_TEXTCOLOR, 40, 28, kBlue},
      {ID_SELECTION_COLOR, -1, 8, kRed},
  };
  for (const Case& c : cases) {
    Make(2020, 5, 23);
    // Neither a swatch index nor the -1 for no match, so the check below also fails if the queued
    // step never ran.
    int nInitialChoice = -2;
    HWND hOwner = nullptr;
    // Two steps are queued before the command, one to pick a swatch and one to press OK, because
    // the chooser keeps control until it closes.
    headless::WhenIdle([&] {
      HWND hChooser = headless::FindWindowByTitle(kChooserCaption.c_str());
      ASSERT_NE(hChooser, nullptr);
      hOwner = ::GetWindow(hChooser, GW_OWNER);
      HWND hBasic = ::GetDlgItem(hChooser, controls::kColorBasicSwatches);
      nInitialChoice = controls::GetSwatchSelection(hBasic);
      const RECT rc = controls::SwatchCellRect(hBasic, c.nPick);
      headless::Click(hBasic, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    });
    headless::WhenIdle([] {
      headless::Click(::GetDlgItem(headless::FindWindowByTitle(kChooserCaption.c_str()), IDOK), 5, 5);
    });
    m_pView->SendMessage(WM_COMMAND, c.nId, 0);
    // A child window cannot own a top-level window, so the chooser belongs to the panel and not to
    // the view.
    EXPECT_EQ(hOwner, m_pPanel->m_hWnd) << c.nId;
    EXPECT_EQ(nInitialChoice, c.nInitialChoice) << c.nId;

    // No repaint asked for: the view repainted when the chooser closed.
    const MonthGrid grid = MakeMonthGrid(2020, 5);
    const RECT selected = MonthCellRect(grid.RowOf(23), grid.ColumnOf(23));
    const RECT inside = {selected.left + 1, selected.top + 1, selected.right - 1, selected.bottom - 1};
    // The 2nd is an unselected day in row 0, column 6. It shows the plain number colour, and its
    // label must stay black on white whichever of the four colours was changed.
    const POINT number = DayNumberOrigin(grid.RowOf(2), grid.ColumnOf(2));
    const RECT numberBox = {number.x, number.y, number.x + 16, number.y + 16};
    const POINT label = LunarLabelOrigin(grid.RowOf(2), grid.ColumnOf(2));
    const RECT labelBox = {label.x, label.y, label.x + kLunarLabelWidth, label.y + kLunarLabelHeight};
    switch (c.nId) {
      case ID_TITLE_BKCOLOR:
        EXPECT_EQ(Pixel(2, 2), kBlue);
        EXPECT_GT(Count(kMonthTitleRect, kYellow), 0);
        break;
      case ID_TITLE_TEXTCOLOR:
        EXPECT_EQ(Pixel(2, 2), kTitleGreen);
        EXPECT_GT(Count(kMonthTitleRect, kRed), 0);
        EXPECT_EQ(Count(kMonthTitleRect, kYellow), 0);
        break;
      case ID_DATE_TEXTCOLOR:
        EXPECT_GT(Count(numberBox, kBlue), 4);
        EXPECT_EQ(Count(numberBox, kBlue) + Count(numberBox, kWhite), Area(numberBox));
        break;
      default:
        // More than 300 of the 504 inner pixels must be red, and the rest must be white strokes.
        EXPECT_GT(Count(inside, kRed), 300);
        EXPECT_EQ(Count(inside, kRed) + Count(inside, kWhite), Area(inside));
        EXPECT_TRUE(LabelShows(grid.RowOf(23), grid.ColumnOf(23), 29 + 4, true, kRed));
        break;
    }
    EXPECT_EQ(Count(labelBox, kBlack) + Count(labelBox, kWhite), Area(labelBox)) << c.nId;
    EXPECT_GT(Count(labelBox, kBlack), 4) << c.nId;

    // The colour stays for later paints.
    Repaint();
    if (c.nId == ID_TITLE_BKCOLOR) {
      EXPECT_EQ(Pixel(2, 2), kBlue);
    }
    if (c.nId == ID_SELECTION_COLOR) {
      EXPECT_GT(Count(inside, kRed), 300);
    }
    // The next case gets a new view and a fresh desktop, so it starts from the default colours.
    // The closing Start leaves a running desktop for TearDown.
    m_pView.reset();
    m_pPanel.reset();
    headless::Reset();
    headless::Start();
  }
}

TEST_F(MonthViewTest, CancellingTheChooserChangesNothing) {
  Make(2020, 5, 23);
  const MonthGrid grid = MakeMonthGrid(2020, 5);
  const RECT selected = MonthCellRect(grid.RowOf(23), grid.ColumnOf(23));
  // Taken before the command as the reference. The later check for more than 300 pixels keeps the
  // equality from passing on two counts of zero.
  const int nGreen = Count(selected, kSelGreen);
  // Another swatch is picked before Esc, so the test covers throwing away a changed choice and not
  // just closing an untouched dialog.
  headless::WhenIdle([] {
    HWND hBasic = ::GetDlgItem(headless::FindWindowByTitle(kChooserCaption.c_str()), controls::kColorBasicSwatches);
    const RECT rc = controls::SwatchCellRect(hBasic, 8);
    headless::Click(hBasic, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  });
  headless::WhenIdle([] { headless::KeyPress(VK_ESCAPE); });
  m_pView->SendMessage(WM_COMMAND, ID_SELECTION_COLOR, 0);
  EXPECT_EQ(headless::FindWindowByTitle(kChooserCaption.c_str()), nullptr);
  Repaint();
  EXPECT_EQ(Count(selected, kSelGreen), nGreen);
  EXPECT_GT(nGreen, 300);
}

TEST_F(MonthViewTest, PictureOfAMonth) {
  // For looking at: PL_TEST_PNG_DIR=/tmp writes May 2020 with 23 selected.
  Make(2020, 5, 23);
  // No pixel is compared here; the result depends only on what KeepPng returns.
  EXPECT_TRUE(headless::KeepPng(m_pView->m_hWnd, "month_view_2020_05.png"));
}

}  // namespace
