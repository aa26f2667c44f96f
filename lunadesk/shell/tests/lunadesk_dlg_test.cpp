/*
 * Runs the whole main dialog on a headless window system and checks its geometry, pixels, focus
 * and selected date from inside its modal loop. The fixture starts and resets that system around a
 * test and fixes the screen size and the clock. Run queues a test's steps as idle callbacks before
 * it enters DoModal, so they execute in order while the dialog lives, and the last one ends it
 * with a key or a click. Painting is judged by comparing pixel vectors taken before and after an
 * action, so the window has to be brought to idle before a snapshot.
 */
#include "lunadesk/shell/lunadesk_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lunadesk/shell/image_cache.h"
#include "lunadesk/shell/panel_layout.h"
#include "platform/testing/gbk_text.h"
#include "platform/testing/headless_test_api.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// The members stand in the order year, month, day because the tables fill them by position, as in
// {2020, 5, 23}.
struct Date {
  WORD wYear, wMonth, wDay;
  bool operator==(const Date&) const = default;
};

// Asks the month view alone. The year field and the month list are separate controls that tests
// compare with this result to see whether they follow.
Date SelectedDate(CInfoPanel& panel) {
  Date d{};
  panel.MonthView().GetDate(&d.wYear, &d.wMonth, &d.wDay);
  return d;
}

// The pixels of a rectangle of the main window (window coordinates).
std::vector<COLORREF> AreaPixels(HWND hWnd, const RECT& rc) {
  // Row by row from the top left, with right and bottom excluded as usual for a RECT. kClockArea
  // gives 80 x 12 = 960 entries, and two results compare meaningfully only for the same rectangle.
  std::vector<COLORREF> a;
  for (int y = rc.top; y < rc.bottom; ++y)
    for (int x = rc.left; x < rc.right; ++x) a.push_back(headless::WindowPixel(hWnd, x, y));
  return a;
}

// The clock and the today line in window coordinates: the panel sits 25
// pixels down; the texts are 12 pixels high.
constexpr RECT kClockArea{420, 270, 500, 282};
// The top is the text's y in the panel plus the panel's offset: 245 + 25 = 270.
constexpr RECT kTodayArea{285, 270, 405, 282};

// The control that holds the focus, as its id among the dialog's and the
// panel's children; 0 for none.
UINT FocusedControl(CLunadeskDlg& dlg) {
  // The focus may lie on a window inside a control, such as the edit of the year field, so the
  // walk climbs until the parent is the dialog or the panel.
  for (HWND h = ::GetFocus(); h != nullptr; h = ::GetParent(h)) {
    HWND hParent = ::GetParent(h);
    if (hParent == dlg.m_hWnd || hParent == dlg.Panel().m_hWnd) return static_cast<UINT>(::GetDlgCtrlID(h));
  }
  return 0;
}

// A control's rectangle in the main window.
CRect ControlArea(CLunadeskDlg& dlg, UINT nId) {
  // Only the two window buttons are looked up in the dialog itself; another id is taken as a child
  // of the panel.
  HWND h = nId == IDC_BTN_MIN || nId == IDC_BTN_CLOSE ? ::GetDlgItem(dlg.m_hWnd, static_cast<int>(nId))
                                                       : ::GetDlgItem(dlg.Panel().m_hWnd, static_cast<int>(nId));
  CRect rc;
  ::GetWindowRect(h, &rc);
  // The window has no border or caption, so its client coordinates are also the window coordinates
  // that AreaPixels expects.
  dlg.ScreenToClient(&rc);
  return rc;
}

// Pixel (x, y) ends up at index y * kMainWidth + x; the tests that compare two snapshots index
// them that way.
std::vector<COLORREF> WindowPixels(HWND hWnd) {
  std::vector<COLORREF> a;
  for (int y = 0; y < kMainHeight; ++y)
    for (int x = 0; x < kMainWidth; ++x) a.push_back(headless::WindowPixel(hWnd, x, y));
  return a;
}

// The main window runs modally; each test gives it its steps, the last of
// which ends it.
class LunadeskDlgTest : public ::testing::Test {
 protected:
  // On this screen the 500 x 300 window is centred at ((1024 - 500) / 2, (768 - 300) / 2) = (262,
  // 234), which several tests expect. Unless a test sets another time, today is 23 May 2020.
  void SetUp() override {
    headless::Start();
    headless::Driver().SetScreenSize(1024, 768);
    headless::SetLocalTime(headless::MakeTime(2020, 5, 23, 9, 5, 7));
  }
  void TearDown() override { headless::Reset(); }
  // Between the runs of a table: nothing of the last run is left.
  void Restart() {
    // GoogleTest calls the pair once per test, so a test that opens several dialogs in a loop has
    // to repeat it itself.
    TearDown();
    SetUp();
  }

  // Runs the dialog with the steps; returns DoModal's result, or
  // kNotEnded when the steps left the dialog open (it is ended then).
  static constexpr INT_PTR kNotEnded = -2;
  // The steps must be queued before DoModal, which does not return until the dialog ends. They
  // hold dlg by reference, which works because it outlives the modal loop.
  INT_PTR Run(std::vector<std::function<void(CLunadeskDlg&)>> aSteps) {
    CLunadeskDlg dlg;
    for (auto& step : aSteps) headless::WhenIdle([&dlg, step] { step(dlg); });
    // Queued last, so it is reached only when no step ended the dialog. A forgotten or failed step
    // then shows up as -2, which is neither IDOK nor IDCANCEL, instead of a test that hangs.
    headless::WhenIdle([&dlg] { dlg.EndDialog(static_cast<int>(kNotEnded)); });
    return dlg.DoModal();
  }

  // Sends the month list's change for an index, as a choice in its list does.
  static void ChooseMonth(CInfoPanel& panel, int nIndex) {
    // SetCurSel does not send CBN_SELCHANGE to the parent, so the notification has to follow by
    // hand. The index counts from 0: 2 means March.
    panel.MonthCombo().SetCurSel(nIndex);
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MONTH_COMBO, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(panel.MonthCombo().m_hWnd));
    headless::RunUntilIdle();
  }
};

TEST_F(LunadeskDlgTest, BorderlessCentredWindowWithItsChildren) {
  const INT_PTR nResult = Run({[](CLunadeskDlg& dlg) {
    CRect rc;
    dlg.GetWindowRect(&rc);
    // 262 + 500 = 762 and 234 + 300 = 534.
    EXPECT_EQ(rc, CRect(262, 234, 762, 534));
    dlg.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 500, 300));
    // WS_CAPTION combines two style bits, WS_BORDER and WS_DLGFRAME; a result of 0 means that
    // neither is set.
    EXPECT_EQ(dlg.GetStyle() & WS_CAPTION, 0u);
    char szTitle[64] = {};
    dlg.GetWindowText(szTitle, sizeof(szTitle));
    EXPECT_EQ(std::string(szTitle), Gbk(u8"新旧节气日历"));

    // The rectangles are relative to each child's own parent. The info panel reaches to x 503,
    // three pixels past the dialog's client area.
    const struct {
      HWND hParent;
      UINT nId;
      RECT rc;
    } aChildren[] = {
        {dlg.m_hWnd, IDC_BTN_MIN, {445, 1, 470, 24}},
        {dlg.m_hWnd, IDC_BTN_CLOSE, {475, 1, 500, 24}},
        {dlg.m_hWnd, IDC_INFO_PANEL, {0, 25, 503, 293}},
        {dlg.Panel().m_hWnd, IDC_YEAR_SPIN, kYearSpinRect},
        {dlg.Panel().m_hWnd, IDC_TODAY_BUTTON, kTodayButtonRect},
    };
    for (const auto& c : aChildren) {
      SCOPED_TRACE(c.nId);
      HWND hChild = GetDlgItem(c.hParent, static_cast<int>(c.nId));
      ASSERT_NE(hChild, nullptr);
      RECT r;
      GetWindowRect(hChild, &r);
      // A null source window means screen coordinates, and the RECT is passed as its two corner
      // points.
      MapWindowPoints(nullptr, c.hParent, reinterpret_cast<POINT*>(&r), 2);
      EXPECT_EQ(CRect(r), CRect(c.rc));
    }
    // Only the origin of the month view is pinned here, not its size.
    HWND hView = GetDlgItem(dlg.Panel().m_hWnd, IDC_MONTH_VIEW);
    ASSERT_NE(hView, nullptr);
    RECT r;
    GetWindowRect(hView, &r);
    MapWindowPoints(nullptr, dlg.Panel().m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, kMonthViewOrigin.x);
    EXPECT_EQ(r.top, kMonthViewOrigin.y);
    // The year field and the month list show the selected date.
    EXPECT_EQ(dlg.Panel().YearSpin().GetValue(), 2020);
    // The list counts from 0, so May is 4.
    EXPECT_EQ(dlg.Panel().MonthCombo().GetCurSel(), 4);
    EXPECT_EQ(dlg.Panel().MonthCombo().GetCount(), 12);
    headless::KeyPress(VK_ESCAPE);
  }});
  EXPECT_EQ(nResult, IDCANCEL);
}

TEST_F(LunadeskDlgTest, BackgroundPictureShowsThroughThePanel) {
  const INT_PTR nResult = Run({[](CLunadeskDlg& dlg) {
    // A failing ASSERT leaves only this step, not the test. The dialog stays open until the
    // fallback in Run closes it, and the result check at the end fails as well.
    ASSERT_NE(dlg.Background(), nullptr) << "PictureFile beside the test program";
    BITMAP bm{};
    ASSERT_NE(::GetObjectA(dlg.Background(), sizeof(bm), &bm), 0);
    EXPECT_EQ(bm.bmWidth, 500);
    EXPECT_EQ(bm.bmHeight, 300);
    CDC dcMem;
    dcMem.CreateCompatibleDC(nullptr);
    // The picture is read through a memory DC and must be selected out again afterwards, because
    // the dialog still owns and draws it.
    HGDIOBJ hOld = ::SelectObject(dcMem.GetSafeHdc(), dlg.Background());
    // In the drag strip, between panel texts, and below the panel.
    const POINT aPoints[] = {{100, 10}, {200, 200}, {5, 250}, {300, 296}};
    for (const POINT& pt : aPoints)
      EXPECT_EQ(headless::WindowPixel(dlg.m_hWnd, pt.x, pt.y), dcMem.GetPixel(pt.x, pt.y)) << pt.x << "," << pt.y;
    ::SelectObject(dcMem.GetSafeHdc(), hOld);
    // Enter ends the dialog with IDOK, whereas Escape gives IDCANCEL.
    headless::KeyPress(VK_RETURN);
  }});
  EXPECT_EQ(nResult, IDOK);
}

TEST_F(LunadeskDlgTest, ClockTicksRepaintOnlyTheClockRectangle) {
  EXPECT_EQ(IDCANCEL, Run({[](CLunadeskDlg& dlg) {
    // Lets the first painting finish; otherwise late drawing would count as a change caused by the
    // tick.
    headless::RunUntilIdle();
    const std::vector<COLORREF> aBefore = WindowPixels(dlg.m_hWnd);
    // Only the time jumps and the date stays 23 May, so the today line has no reason to change
    // along with the clock.
    headless::SetLocalTime(headless::MakeTime(2020, 5, 23, 23, 59, 10));
    headless::AdvanceClock(1000);
    headless::RunUntilIdle();
    const std::vector<COLORREF> aAfter = WindowPixels(dlg.m_hWnd);
    // The clock in window coordinates: the panel sits 25 pixels down.
    const CRect rcClock(kClockRect.left, kClockRect.top + kDragStripHeight, kClockRect.right,
                        kClockRect.bottom + kDragStripHeight);
    int nChangedInside = 0;
    int nChangedOutside = 0;
    for (int y = 0; y < kMainHeight; ++y) {
      for (int x = 0; x < kMainWidth; ++x) {
        if (aBefore[y * kMainWidth + x] == aAfter[y * kMainWidth + x]) continue;
        (rcClock.PtInRect(CPoint(x, y)) ? nChangedInside : nChangedOutside)++;
      }
    }
    // Without this check the test would also pass if the tick painted nothing at all.
    EXPECT_GT(nChangedInside, 0);
    EXPECT_EQ(nChangedOutside, 0);
    headless::KeyPress(VK_ESCAPE);
  }}));
}

TEST_F(LunadeskDlgTest, ClockChangesWhenTheSecondDoesAndNotBetween) {
  SYSTEMTIME start = headless::MakeTime(2020, 5, 23, 9, 5, 7);
  // From 07.400 the steps lead to 07.999, 08.000, 08.999 and 09.000. A plain one-second timer
  // counted from the start would first fire at 08.400 and miss the change expected at 08.000.
  start.wMilliseconds = 400;
  headless::SetLocalTime(start);
  EXPECT_EQ(IDCANCEL, Run({[](CLunadeskDlg& dlg) {
    headless::RunUntilIdle();
    const std::vector<COLORREF> a07 = AreaPixels(dlg.m_hWnd, kClockArea);
    headless::AdvanceClock(599);
    headless::RunUntilIdle();
    EXPECT_EQ(AreaPixels(dlg.m_hWnd, kClockArea), a07) << "the clock changed before 09:05:08";
    headless::AdvanceClock(1);
    headless::RunUntilIdle();
    const std::vector<COLORREF> a08 = AreaPixels(dlg.m_hWnd, kClockArea);
    EXPECT_NE(a08, a07) << "the clock did not show 09:05:08 when it began";
    headless::AdvanceClock(999);
    headless::RunUntilIdle();
    EXPECT_EQ(AreaPixels(dlg.m_hWnd, kClockArea), a08);
    headless::AdvanceClock(1);
    headless::RunUntilIdle();
    EXPECT_NE(AreaPixels(dlg.m_hWnd, kClockArea), a08) << "the clock did not show 09:05:09 when it began";
    headless::KeyPress(VK_ESCAPE);
  }}));
}

TEST_F(LunadeskDlgTest, TodayLineTurnsAtMidnight) {
  // An ordinary day, a month's end, a leap day and a year's end. One second after 23:59:59 on 29
  // February 2020 the line has to show 1 March.
  const struct {
    int nYear, nMonth, nDay;
  } kLastSeconds[] = {{2020, 5, 23}, {2020, 5, 31}, {2020, 2, 29}, {2020, 12, 31}};
  for (const auto& c : kLastSeconds) {
    SCOPED_TRACE(testing::Message() << c.nYear << "-" << c.nMonth << "-" << c.nDay);
    // Has to come before SetLocalTime, because SetUp puts the clock back to 23 May 2020.
    Restart();
    headless::SetLocalTime(headless::MakeTime(c.nYear, c.nMonth, c.nDay, 23, 59, 59));
    EXPECT_EQ(IDCANCEL, Run({[](CLunadeskDlg& dlg) {
      headless::RunUntilIdle();
      const std::vector<COLORREF> aBefore = AreaPixels(dlg.m_hWnd, kTodayArea);
      headless::AdvanceClock(1000);
      headless::RunUntilIdle();
      const std::vector<COLORREF> aAfter = AreaPixels(dlg.m_hWnd, kTodayArea);
      EXPECT_NE(aAfter, aBefore) << "the today line kept the day before";
      // What a repaint of the whole panel shows.
      dlg.Panel().Invalidate(FALSE);
      // The full repaint serves as the reference: if the tick had redrawn only part of the line,
      // the pixels would differ now.
      headless::RunUntilIdle();
      EXPECT_EQ(AreaPixels(dlg.m_hWnd, kTodayArea), aAfter);
      // A tick on the same day leaves it alone.
      headless::AdvanceClock(1000);
      headless::RunUntilIdle();
      EXPECT_EQ(AreaPixels(dlg.m_hWnd, kTodayArea), aAfter);
      headless::KeyPress(VK_ESCAPE);
    }}));
  }
}

// Key, the control that then has the focus, and the selected date with the
// year field and the month list beside it.
TEST_F(LunadeskDlgTest, KeyboardReachesEveryControlAndMovesTheDay) {
  headless::SetLocalTime(headless::MakeTime(2020, 12, 30, 10));
  // Virtual key codes are positive, so the negative value cannot collide with a real key in the
  // table.
  constexpr int kShiftTab = -VK_TAB;
  // The rows build on each other, so one cannot be moved or dropped alone. Key 0 presses nothing
  // and checks the opening state. Up and Down move a week: 1 January 2021 goes back to 25 December
  // 2020. Page Down moves a month, to 25 January 2021, and Home returns to today, 30 December. Tab
  // wraps from the close button to the year field.
  const struct {
    int nKey;
    UINT nFocus;
    Date date;
  } kSteps[] = {
      {0, IDC_YEAR_SPIN, {2020, 12, 30}},
      {VK_TAB, IDC_MONTH_COMBO, {2020, 12, 30}},
      {VK_TAB, IDC_MONTH_VIEW, {2020, 12, 30}},
      {VK_RIGHT, IDC_MONTH_VIEW, {2020, 12, 31}},
      {VK_RIGHT, IDC_MONTH_VIEW, {2021, 1, 1}},
      {VK_UP, IDC_MONTH_VIEW, {2020, 12, 25}},
      {VK_NEXT, IDC_MONTH_VIEW, {2021, 1, 25}},
      {VK_DOWN, IDC_MONTH_VIEW, {2021, 2, 1}},
      {VK_PRIOR, IDC_MONTH_VIEW, {2021, 1, 1}},
      {VK_LEFT, IDC_MONTH_VIEW, {2020, 12, 31}},
      {VK_HOME, IDC_MONTH_VIEW, {2020, 12, 30}},
      {VK_TAB, IDC_TODAY_BUTTON, {2020, 12, 30}},
      {VK_TAB, IDC_BTN_MIN, {2020, 12, 30}},
      {VK_TAB, IDC_BTN_CLOSE, {2020, 12, 30}},
      {VK_TAB, IDC_YEAR_SPIN, {2020, 12, 30}},
      {kShiftTab, IDC_BTN_CLOSE, {2020, 12, 30}},
      {kShiftTab, IDC_BTN_MIN, {2020, 12, 30}},
      {kShiftTab, IDC_TODAY_BUTTON, {2020, 12, 30}},
      {kShiftTab, IDC_MONTH_VIEW, {2020, 12, 30}},
      {kShiftTab, IDC_MONTH_COMBO, {2020, 12, 30}},
      {kShiftTab, IDC_YEAR_SPIN, {2020, 12, 30}},
  };
  EXPECT_EQ(IDCANCEL, Run({[&](CLunadeskDlg& dlg) {
    CInfoPanel& panel = dlg.Panel();
    headless::RunUntilIdle();
    for (const auto& step : kSteps) {
      SCOPED_TRACE(testing::Message() << "key " << step.nKey << " to control " << step.nFocus);
      if (step.nKey == kShiftTab) {
        // Shift is released right after the Tab so that it does not alter the keys of later rows.
        headless::KeyDown(VK_SHIFT);
        headless::KeyPress(VK_TAB);
        headless::KeyUp(VK_SHIFT);
      } else if (step.nKey != 0) {
        headless::KeyPress(step.nKey);
      }
      headless::RunUntilIdle();
      EXPECT_EQ(FocusedControl(dlg), step.nFocus);
      EXPECT_EQ(SelectedDate(panel), step.date);
      EXPECT_EQ(panel.YearSpin().GetValue(), step.date.wYear);
      // wMonth counts from 1 and the list from 0.
      EXPECT_EQ(panel.MonthCombo().GetCurSel(), step.date.wMonth - 1);
    }
    headless::KeyPress(VK_ESCAPE);
  }}));
}

TEST_F(LunadeskDlgTest, EveryControlShowsItsFocus) {
  EXPECT_EQ(IDCANCEL, Run({[](CLunadeskDlg& dlg) {
    headless::RunUntilIdle();
    // The ids stand in tab order, since each pass ends with a Tab that must land on the next one;
    // the ASSERT below stops the step if it does not.
    for (UINT nId : {IDC_YEAR_SPIN, IDC_MONTH_COMBO, IDC_MONTH_VIEW, IDC_TODAY_BUTTON, IDC_BTN_MIN, IDC_BTN_CLOSE}) {
      SCOPED_TRACE(testing::Message() << "control " << nId);
      ASSERT_EQ(FocusedControl(dlg), nId);
      const CRect rc = ControlArea(dlg, nId);
      // The same rectangle is taken with the focus and again after Tab has moved it on, so a
      // difference can only be the control's focus look.
      const std::vector<COLORREF> aFocused = AreaPixels(dlg.m_hWnd, rc);
      headless::KeyPress(VK_TAB);
      headless::RunUntilIdle();
      EXPECT_NE(AreaPixels(dlg.m_hWnd, rc), aFocused) << "nothing shows that it had the focus";
    }
    headless::KeyPress(VK_ESCAPE);
  }}));
}

TEST_F(LunadeskDlgTest, WithoutAWindowManagerMinimizeLeavesTheWindowRunning) {
  // Both ways must end alike. The mouse hits (457, 12), the middle of the minimize button at 445
  // to 470 by 1 to 24.
  const struct {
    const char* pszHow;
    std::function<void(CLunadeskDlg&)> minimize;
  } kWays[] = {
      {"mouse",
       [](CLunadeskDlg& dlg) {
         CRect rc;
         dlg.GetWindowRect(&rc);
         headless::Click(rc.left + 457, rc.top + 12);
       }},
      {"keyboard",
       [](CLunadeskDlg& dlg) {
         // Counts no Tabs, so the order of the controls may change as long as the button can still
         // be reached by Tab.
         while (FocusedControl(dlg) != IDC_BTN_MIN) {
           headless::KeyPress(VK_TAB);
           headless::RunUntilIdle();
         }
         headless::KeyPress(VK_SPACE);
       }},
  };
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.pszHow);
    Restart();
    // Set after Restart, whose reset comes first, and before the dialog opens.
    headless::Driver().SetWindowManager(false);
    // Minimizing and checking are separate steps, so the dialog's loop can handle the click or key
    // in between.
    EXPECT_EQ(IDCANCEL, Run({[&](CLunadeskDlg& dlg) {
                               headless::RunUntilIdle();
                               way.minimize(dlg);
                             },
                             [](CLunadeskDlg& dlg) {
                               EXPECT_FALSE(dlg.IsIconic());
                               // The clock goes on, and a click still picks a day.
                               const std::vector<COLORREF> aClock = AreaPixels(dlg.m_hWnd, kClockArea);
                               headless::AdvanceClock(1000);
                               headless::RunUntilIdle();
                               EXPECT_NE(AreaPixels(dlg.m_hWnd, kClockArea), aClock);
                               CInfoPanel& panel = dlg.Panel();
                               // Scans the view for the first pixel that belongs to the 24th and
                               // clicks three pixels further in, away from the cell's edge.
                               // Setting y to 150 also ends the outer loop after the break.
                               for (int y = 0; y < 150; ++y) {
                                 for (int x = 0; x < 228; ++x) {
                                   if (panel.MonthView().HitTestDay(CPoint(x, y)) != 24) continue;
                                   headless::Click(panel.MonthView().m_hWnd, x + 3, y + 3);
                                   y = 150;
                                   break;
                                 }
                               }
                               headless::RunUntilIdle();
                               EXPECT_EQ(SelectedDate(panel), (Date{2020, 5, 24}));
                               headless::KeyPress(VK_ESCAPE);
                             }}));
  }
}

TEST_F(LunadeskDlgTest, TodayButtonOutsideTheTablesKeepsTheListWithTheGrid) {
  // The year lies past the last supported one, so the calendar settles on that range's end, 31
  // December 2050, instead of today.
  headless::SetLocalTime(headless::MakeTime(2061, 3, 4, 10));
  EXPECT_EQ(IDCANCEL, Run({[](CLunadeskDlg& dlg) {
    CInfoPanel& panel = dlg.Panel();
    headless::RunUntilIdle();
    EXPECT_EQ(SelectedDate(panel), (Date{2050, 12, 31}));
    EXPECT_EQ(panel.MonthCombo().GetCurSel(), 11);
    // Moves away from the clamped date so that the button has something to restore. March has 31
    // days, so the day is kept.
    ChooseMonth(panel, 2);
    EXPECT_EQ(SelectedDate(panel), (Date{2050, 3, 31}));
    headless::Click(panel.TodayButton().m_hWnd, 47, 10);
    headless::RunUntilIdle();
    EXPECT_EQ(SelectedDate(panel), (Date{2050, 12, 31}));
    EXPECT_EQ(panel.YearSpin().GetValue(), 2050);
    EXPECT_EQ(panel.MonthCombo().GetCurSel(), 11);
    headless::KeyPress(VK_ESCAPE);
  }}));
}

TEST_F(LunadeskDlgTest, ColourChooserOpensCentredOnTheCalendar) {
  // Lives outside the steps because it is filled while the chooser is open and checked after the
  // dialog has ended.
  CRect rcChooser;
  EXPECT_EQ(IDCANCEL, Run({[](CLunadeskDlg& dlg) {
                             headless::RunUntilIdle();
                             // Posted, not sent: the chooser runs its own modal loop, and a sent
                             // message would not return to this step until it closed. The next
                             // step runs while the chooser is open.
                             dlg.Panel().MonthView().PostMessage(WM_COMMAND, ID_TITLE_BKCOLOR, 0);
                           },
                           [&](CLunadeskDlg&) {
                             HWND hChooser = headless::FindWindowByTitle(Gbk(u8"颜色").c_str());
                             ASSERT_NE(hChooser, nullptr);
                             ::GetWindowRect(hChooser, &rcChooser);
                             // This Escape closes only the chooser; the one in the last step
                             // closes the dialog.
                             headless::KeyPress(VK_ESCAPE);
                           },
                           [](CLunadeskDlg&) { headless::KeyPress(VK_ESCAPE); }}));
  // The calendar lies at (262, 234)-(762, 534) on the 1024 x 768 screen.
  EXPECT_NEAR(rcChooser.CenterPoint().x, 512, 1);
  // The middle of 234 and 534 is 384. One pixel of tolerance allows for a chooser with an odd
  // width or height.
  EXPECT_NEAR(rcChooser.CenterPoint().y, 384, 1);
}

TEST_F(LunadeskDlgTest, RestoredWindowLooksAtThePointerAgain) {
  EXPECT_EQ(IDOK, Run({[](CLunadeskDlg& dlg) {
                         CInfoPanel& panel = dlg.Panel();
                         headless::RunUntilIdle();
                         // Takes the focus off the year field, so that its frame colour depends on
                         // the pointer alone.
                         panel.MonthView().SetFocus();
                         // Over the year field's up arrow, then into its edit, then away
                         // past the edit's edge: the field never hears that the pointer
                         // left.
                         headless::MouseMove(panel.YearSpin().m_hWnd, 61, 4);
                         headless::MouseMove(panel.YearSpin().m_hWnd, 20, 10);
                         headless::RunUntilIdle();
                         // The leftmost column of the field is its frame; it has to be lit first,
                         // or the check after restoring would prove nothing.
                         EXPECT_EQ(headless::ClientPixel(panel.YearSpin().m_hWnd, 0, 10), kSpinFrameActive);
                         headless::MouseMove(5, 5);
                         headless::RunUntilIdle();
                         dlg.ShowWindow(SW_MINIMIZE);
                       },
                       [](CLunadeskDlg& dlg) { dlg.ShowWindow(SW_RESTORE); },
                       [](CLunadeskDlg& dlg) {
                         headless::RunUntilIdle();
                         // The pointer still rests at (5, 5), outside the field, so the restored
                         // field must have dropped its active frame.
                         EXPECT_EQ(headless::ClientPixel(dlg.Panel().YearSpin().m_hWnd, 0, 10), kSpinFrameNormal);
                         headless::KeyPress(VK_RETURN);
                       }}));
}

TEST_F(LunadeskDlgTest, MonthListClampsTheDay) {
  // The index counts from 0: 31 January 2021 with index 1 asks for 31 February and must give the
  // 28th, or the 29th in the leap year 2020.
  const struct {
    Date start;
    int nIndex;
    Date expected;
  } aCases[] = {
      {{2021, 1, 31}, 1, {2021, 2, 28}},
      {{2020, 1, 31}, 1, {2020, 2, 29}},
      {{2020, 3, 31}, 3, {2020, 4, 30}},
      {{2020, 3, 15}, 2, {2020, 3, 15}},  // the same month: nothing
  };
  EXPECT_EQ(IDCANCEL, Run({[&](CLunadeskDlg& dlg) {
    CInfoPanel& panel = dlg.Panel();
    for (const auto& c : aCases) {
      // Each row sets its own start date, so the rows do not depend on each other.
      panel.MonthView().SetDate(c.start.wYear, c.start.wMonth, c.start.wDay);
      ChooseMonth(panel, c.nIndex);
      EXPECT_EQ(SelectedDate(panel), c.expected) << c.start.wYear << "-" << c.start.wMonth << "-" << c.start.wDay;
    }
    headless::KeyPress(VK_ESCAPE);
  }}));
}

TEST_F(LunadeskDlgTest, YearTypedInTwoThenFourDigits) {
  const INT_PTR nResult = Run({[](CLunadeskDlg& dlg) {
    CInfoPanel& panel = dlg.Panel();
    panel.MonthView().SetDate(2012, 2, 29);
    // The view and the field are set one by one so that both start from the same year.
    panel.YearSpin().SetValue(2012);
    headless::RunUntilIdle();
    CEdit* pEdit = panel.YearSpin().GetEdit();
    ASSERT_NE(pEdit, nullptr);
    pEdit->SetFocus();
    // Selecting the whole text makes the typed digits replace it instead of being added to it.
    pEdit->SetSel(0, -1);
    headless::TypeText("20");
    headless::RunUntilIdle();
    // "20" alone is not a usable year, so the date must wait for the remaining digits.
    EXPECT_EQ(SelectedDate(panel), (Date{2012, 2, 29}));
    headless::TypeText("13");
    headless::RunUntilIdle();
    // The field now reads 2013, which has no 29 February, so the day is clamped to 28.
    EXPECT_EQ(SelectedDate(panel), (Date{2013, 2, 28}));
    pEdit->SetSel(0, -1);
    headless::TypeText("2030");
    headless::RunUntilIdle();
    EXPECT_EQ(SelectedDate(panel), (Date{2030, 2, 28}));
    // Enter ends Lunadesk even while the field is being edited.
    ASSERT_EQ(GetFocus(), pEdit->m_hWnd);
    headless::KeyPress(VK_RETURN);
  }});
  EXPECT_EQ(nResult, IDOK);
}

TEST_F(LunadeskDlgTest, TodayButtonReturnsEverythingToToday) {
  EXPECT_EQ(IDCANCEL, Run({[](CLunadeskDlg& dlg) {
    CInfoPanel& panel = dlg.Panel();
    // The three controls are moved separately, so the button has to bring back each of them.
    panel.MonthView().SetDate(1999, 12, 31);
    panel.YearSpin().SetValue(1999);
    panel.MonthCombo().SetCurSel(11);
    headless::RunUntilIdle();
    headless::Click(panel.TodayButton().m_hWnd, 47, 10);
    headless::RunUntilIdle();
    EXPECT_EQ(SelectedDate(panel), (Date{2020, 5, 23}));
    EXPECT_EQ(panel.YearSpin().GetValue(), 2020);
    EXPECT_EQ(panel.MonthCombo().GetCurSel(), 4);
    // On today's date it changes nothing, not even the other controls.
    panel.YearSpin().SetValue(2001);
    headless::Click(panel.TodayButton().m_hWnd, 47, 10);
    headless::RunUntilIdle();
    // 2001 was put out of step with the view on purpose; it survives because the click finds today
    // already selected.
    EXPECT_EQ(panel.YearSpin().GetValue(), 2001);
    headless::KeyPress(VK_ESCAPE);
  }}));
}

TEST_F(LunadeskDlgTest, ClickOnADayChangesTheLunarLinesOnly) {
  EXPECT_EQ(IDCANCEL, Run({[](CLunadeskDlg& dlg) {
    CInfoPanel& panel = dlg.Panel();
    headless::RunUntilIdle();
    const std::vector<COLORREF> aBefore = WindowPixels(dlg.m_hWnd);
    // The day cells: find the 24th by hit-testing the view.
    CWnd& view = panel.MonthView();
    // A negative x means that no cell has been found yet, and it is also what keeps both loops
    // running.
    CPoint ptDay(-1, -1);
    for (int y = 0; y < 150 && ptDay.x < 0; ++y)
      for (int x = 0; x < 228 && ptDay.x < 0; ++x)
        if (panel.MonthView().HitTestDay(CPoint(x, y)) == 24) ptDay = CPoint(x + 3, y + 3);
    ASSERT_GE(ptDay.x, 0);
    headless::Click(view.m_hWnd, ptDay.x, ptDay.y);
    headless::RunUntilIdle();
    EXPECT_EQ(SelectedDate(panel), (Date{2020, 5, 24}));
    EXPECT_EQ(panel.YearSpin().GetValue(), 2020);
    EXPECT_EQ(panel.MonthCombo().GetCurSel(), 4);
    const std::vector<COLORREF> aAfter = WindowPixels(dlg.m_hWnd);
    // Outside the month view, only the lunar line (y 60 in the panel)
    // changed, and the year field, which gave the view the focus.
    CRect rcView;
    view.GetWindowRect(&rcView);
    dlg.ScreenToClient(&rcView);
    // Left out of the count because losing the focus changes how the field is drawn.
    const CRect rcYear = ControlArea(dlg, IDC_YEAR_SPIN);
    // The lunar line covers rows 85 to 96: panel y 60 plus the 25 pixels of the strip, 12 pixels
    // high.
    int nLunar = 0;
    int nElsewhere = 0;
    for (int y = 0; y < kMainHeight; ++y) {
      for (int x = 0; x < kMainWidth; ++x) {
        if (aBefore[y * kMainWidth + x] == aAfter[y * kMainWidth + x] || rcView.PtInRect(CPoint(x, y)) ||
            rcYear.PtInRect(CPoint(x, y)))
          continue;
        (y >= 85 && y < 97 ? nLunar : nElsewhere)++;
      }
    }
    EXPECT_GT(nLunar, 0);
    // Neither day is a solar term and both lie in the same lunar year, so the zodiac and term
    // lines must stay as they were.
    EXPECT_EQ(nElsewhere, 0);
    headless::KeyPress(VK_ESCAPE);
  }}));
}

TEST_F(LunadeskDlgTest, SolarTermLineIsErasedOnTheNextDay) {
  headless::SetLocalTime(headless::MakeTime(2024, 2, 4, 12, 0, 0));  // 立春
  EXPECT_EQ(IDCANCEL, Run({[](CLunadeskDlg& dlg) {
    CInfoPanel& panel = dlg.Panel();
    headless::RunUntilIdle();
    // The name's place: after "节气： " (7 bytes, 6 pixels each at 12 pixels).
    const CRect rcName(15 + 42, 128 + 25, 15 + 72, 128 + 25 + 12);
    // Counts the pixels that are not white; each comparison adds 0 or 1. It relies on the
    // background picture being white at this place.
    auto ink = [&] {
      int n = 0;
      for (int y = rcName.top; y < rcName.bottom; ++y)
        for (int x = rcName.left; x < rcName.right; ++x) n += headless::WindowPixel(dlg.m_hWnd, x, y) != kWhite;
      return n;
    };
    EXPECT_GT(ink(), 0);
    panel.MonthView().SetDate(2024, 2, 5);
    // FALSE asks for no erasing, so the old name can go only if the new drawing covers it.
    panel.Invalidate(FALSE);
    headless::RunUntilIdle();
    EXPECT_EQ(ink(), 0);
    headless::KeyPress(VK_ESCAPE);
  }}));
}

TEST_F(LunadeskDlgTest, DragStripMovesTheWindowThePanelDoesNot) {
  EXPECT_EQ(IDCANCEL, Run({[](CLunadeskDlg& dlg) {
    CRect rc;
    dlg.GetWindowRect(&rc);
    // Starts at y 200, on the panel, so the next step must find the window where it was.
    headless::Drag(CPoint(rc.left + 200, rc.top + 200), CPoint(rc.left + 260, rc.top + 240));
  },
       [](CLunadeskDlg& dlg) {
         CRect rc;
         dlg.GetWindowRect(&rc);
         EXPECT_EQ(rc.TopLeft(), CPoint(262, 234));
         // Starts at y 10, inside the drag strip. The move by (60, 40) takes the corner from (262,
         // 234) to (322, 274).
         headless::Drag(CPoint(rc.left + 100, rc.top + 10), CPoint(rc.left + 160, rc.top + 50));
       },
       [](CLunadeskDlg& dlg) {
         CRect rc;
         dlg.GetWindowRect(&rc);
         EXPECT_EQ(rc.TopLeft(), CPoint(322, 274));
         headless::KeyPress(VK_ESCAPE);
       }}));
}

TEST_F(LunadeskDlgTest, WindowButtonsMinimizeAndClose) {
  const INT_PTR nResult = Run({[](CLunadeskDlg& dlg) {
    CRect rc;
    dlg.GetWindowRect(&rc);
    headless::Click(rc.left + 457, rc.top + 12);
  },
                               [](CLunadeskDlg& dlg) {
                                 // With a window manager present the button really minimizes,
                                 // unlike in the test that switches it off.
                                 EXPECT_TRUE(dlg.IsIconic());
                                 dlg.ShowWindow(SW_RESTORE);
                               },
                               [](CLunadeskDlg& dlg) {
                                 EXPECT_FALSE(dlg.IsIconic());
                                 CRect rc;
                                 dlg.GetWindowRect(&rc);
                                 headless::Click(rc.left + 487, rc.top + 12);
                               }});
  // The close button ends the dialog with IDOK, not with IDCANCEL as Escape and the system close
  // do.
  EXPECT_EQ(nResult, IDOK);
}

TEST_F(LunadeskDlgTest, PicturesAreBorrowedWhileTheWindowLivesAndGoneAfter) {
  // The cache is shared by the whole program, so the counts below mean something only if it starts
  // empty.
  ASSERT_EQ(ImageCache::GetSize(), 0u);
  {
    // Run is not used here because it destroys the dialog before it returns, and the cache must
    // also be looked at between the end of DoModal and the destructor.
    CLunadeskDlg dlg;
    headless::WhenIdle([&] {
      // The close, minimize and today buttons' pictures, one use each.
      EXPECT_EQ(ImageCache::GetSize(), 3u);
      headless::KeyPress(VK_ESCAPE);
    });
    dlg.DoModal();
    // The window is gone, the objects not yet: still lent out.
    EXPECT_EQ(ImageCache::GetSize(), 3u);
  }
  // The block's end destroyed the dialog and its buttons, which gave back the three pictures.
  EXPECT_EQ(ImageCache::GetSize(), 0u);
}

TEST_F(LunadeskDlgTest, SystemCloseEndsTheDialog) {
  // The close request must be handled before the fallback in Run, which would otherwise end the
  // dialog with kNotEnded.
  const INT_PTR nResult = Run({[](CLunadeskDlg& dlg) { dlg.PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }});
  EXPECT_EQ(nResult, IDCANCEL);
}

}  // namespace
