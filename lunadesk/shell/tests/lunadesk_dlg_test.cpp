#include "lunadesk/shell/lunadesk_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lunadesk/shell/image_cache.h"
#include "lunadesk/shell/panel_layout.h"
#include "platform/testing/headless_test_api.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Date {
  WORD wYear, wMonth, wDay;
  bool operator==(const Date&) const = default;
};

Date SelectedDate(CInfoPanel& panel) {
  Date d{};
  panel.MonthView().GetDate(&d.wYear, &d.wMonth, &d.wDay);
  return d;
}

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
  void SetUp() override {
    headless::Start();
    headless::Driver().SetScreenSize(1024, 768);
    headless::SetLocalTime(headless::MakeTime(2020, 5, 23, 9, 5, 7));
  }
  void TearDown() override { headless::Reset(); }

  // Runs the dialog with the steps; returns DoModal's result, or
  // kNotEnded when the steps left the dialog open (it is ended then).
  static constexpr INT_PTR kNotEnded = -2;
  INT_PTR Run(std::vector<std::function<void(CLunadeskDlg&)>> aSteps) {
    CLunadeskDlg dlg;
    for (auto& step : aSteps) headless::WhenIdle([&dlg, step] { step(dlg); });
    headless::WhenIdle([&dlg] { dlg.EndDialog(static_cast<int>(kNotEnded)); });
    return dlg.DoModal();
  }

  // Sends the month list's change for an index, as a choice in its list does.
  static void ChooseMonth(CInfoPanel& panel, int nIndex) {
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
    EXPECT_EQ(rc, CRect(262, 234, 762, 534));
    dlg.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 500, 300));
    EXPECT_EQ(dlg.GetStyle() & WS_CAPTION, 0u);
    char szTitle[64] = {};
    dlg.GetWindowText(szTitle, sizeof(szTitle));
    EXPECT_STREQ(szTitle, "\xD0\xC2\xBE\xC9\xBD\xDA\xC6\xF8\xC8\xD5\xC0\xFA");  // 新旧节气日历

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
      MapWindowPoints(nullptr, c.hParent, reinterpret_cast<POINT*>(&r), 2);
      EXPECT_EQ(CRect(r), CRect(c.rc));
    }
    HWND hView = GetDlgItem(dlg.Panel().m_hWnd, IDC_MONTH_VIEW);
    ASSERT_NE(hView, nullptr);
    RECT r;
    GetWindowRect(hView, &r);
    MapWindowPoints(nullptr, dlg.Panel().m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, kMonthViewOrigin.x);
    EXPECT_EQ(r.top, kMonthViewOrigin.y);
    // The year field and the month list show the selected date.
    EXPECT_EQ(dlg.Panel().YearSpin().GetValue(), 2020);
    EXPECT_EQ(dlg.Panel().MonthCombo().GetCurSel(), 4);
    EXPECT_EQ(dlg.Panel().MonthCombo().GetCount(), 12);
    headless::KeyPress(VK_ESCAPE);
  }});
  EXPECT_EQ(nResult, IDCANCEL);
}

TEST_F(LunadeskDlgTest, BackgroundPictureShowsThroughThePanel) {
  const INT_PTR nResult = Run({[](CLunadeskDlg& dlg) {
    ASSERT_NE(dlg.Background(), nullptr) << "PictureFile beside the test program";
    BITMAP bm{};
    ASSERT_NE(::GetObjectA(dlg.Background(), sizeof(bm), &bm), 0);
    EXPECT_EQ(bm.bmWidth, 500);
    EXPECT_EQ(bm.bmHeight, 300);
    CDC dcMem;
    dcMem.CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(dcMem.GetSafeHdc(), dlg.Background());
    // In the drag strip, between panel texts, and below the panel.
    const POINT aPoints[] = {{100, 10}, {200, 200}, {5, 250}, {300, 296}};
    for (const POINT& pt : aPoints)
      EXPECT_EQ(headless::WindowPixel(dlg.m_hWnd, pt.x, pt.y), dcMem.GetPixel(pt.x, pt.y)) << pt.x << "," << pt.y;
    ::SelectObject(dcMem.GetSafeHdc(), hOld);
    headless::KeyPress(VK_RETURN);
  }});
  EXPECT_EQ(nResult, IDOK);
}

TEST_F(LunadeskDlgTest, ClockTicksRepaintOnlyTheClockRectangle) {
  EXPECT_EQ(IDCANCEL, Run({[](CLunadeskDlg& dlg) {
    headless::RunUntilIdle();
    const std::vector<COLORREF> aBefore = WindowPixels(dlg.m_hWnd);
    headless::SetLocalTime(headless::MakeTime(2020, 5, 23, 23, 59, 10));
    headless::AdvanceClock(100);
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
    EXPECT_GT(nChangedInside, 0);
    EXPECT_EQ(nChangedOutside, 0);
    headless::KeyPress(VK_ESCAPE);
  }}));
}

TEST_F(LunadeskDlgTest, MonthListClampsTheDay) {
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
    panel.YearSpin().SetValue(2012);
    headless::RunUntilIdle();
    CEdit* pEdit = panel.YearSpin().GetEdit();
    ASSERT_NE(pEdit, nullptr);
    pEdit->SetFocus();
    pEdit->SetSel(0, -1);
    headless::TypeText("20");
    headless::RunUntilIdle();
    EXPECT_EQ(SelectedDate(panel), (Date{2012, 2, 29}));
    headless::TypeText("13");
    headless::RunUntilIdle();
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
    // Outside the month view, only the lunar line (y 60 in the panel) changed.
    CRect rcView;
    view.GetWindowRect(&rcView);
    dlg.ScreenToClient(&rcView);
    int nLunar = 0;
    int nElsewhere = 0;
    for (int y = 0; y < kMainHeight; ++y) {
      for (int x = 0; x < kMainWidth; ++x) {
        if (aBefore[y * kMainWidth + x] == aAfter[y * kMainWidth + x] || rcView.PtInRect(CPoint(x, y))) continue;
        (y >= 85 && y < 97 ? nLunar : nElsewhere)++;
      }
    }
    EXPECT_GT(nLunar, 0);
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
    auto ink = [&] {
      int n = 0;
      for (int y = rcName.top; y < rcName.bottom; ++y)
        for (int x = rcName.left; x < rcName.right; ++x) n += headless::WindowPixel(dlg.m_hWnd, x, y) != kWhite;
      return n;
    };
    EXPECT_GT(ink(), 0);
    panel.MonthView().SetDate(2024, 2, 5);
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
    headless::Drag(CPoint(rc.left + 200, rc.top + 200), CPoint(rc.left + 260, rc.top + 240));
  },
       [](CLunadeskDlg& dlg) {
         CRect rc;
         dlg.GetWindowRect(&rc);
         EXPECT_EQ(rc.TopLeft(), CPoint(262, 234));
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
                                 EXPECT_TRUE(dlg.IsIconic());
                                 dlg.ShowWindow(SW_RESTORE);
                               },
                               [](CLunadeskDlg& dlg) {
                                 EXPECT_FALSE(dlg.IsIconic());
                                 CRect rc;
                                 dlg.GetWindowRect(&rc);
                                 headless::Click(rc.left + 487, rc.top + 12);
                               }});
  EXPECT_EQ(nResult, IDOK);
}

TEST_F(LunadeskDlgTest, PicturesAreBorrowedWhileTheWindowLivesAndGoneAfter) {
  ASSERT_EQ(ImageCache::GetSize(), 0u);
  {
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
  EXPECT_EQ(ImageCache::GetSize(), 0u);
}

TEST_F(LunadeskDlgTest, SystemCloseEndsTheDialog) {
  const INT_PTR nResult = Run({[](CLunadeskDlg& dlg) { dlg.PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }});
  EXPECT_EQ(nResult, IDCANCEL);
}

}  // namespace
