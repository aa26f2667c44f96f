/*
 * Drives popup menus and a window's system menu through the Win32 menu calls with simulated keys
 * and clicks. TrackPopupMenu returns only once the menu has closed, so each tracking test queues
 * its steps beforehand and they run inside the tracking loop. The last step has to close the menu,
 * by a choice, a press outside or Esc. Afterwards the tests check the return value, and the
 * commands in HostLog once RunUntilIdle has delivered what was posted.
 */
#include <string>
#include <thread>

#include "platform/controls/tests/control_test_util.h"

namespace controltest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The month view's context menu (GBK texts).
const std::string kTitleBack = Gbk(u8"标题背景色...");
const std::string kTitleText = Gbk(u8"标题前景色...");
const std::string kDateText = Gbk(u8"日期前景色...");
const std::string kSelected = Gbk(u8"选中区颜色...");

// Gives each test its own menu of four items. The identifiers do not follow the positions:
// position 2 holds 111 and position 3 holds 110, so a test that confuses the two ways of
// addressing an item gets a different number.
class MenuTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    m_hMenu = CreatePopupMenu();
    AppendMenuA(m_hMenu, MF_STRING, 108, kTitleBack.c_str());
    AppendMenuA(m_hMenu, MF_STRING, 109, kTitleText.c_str());
    AppendMenuA(m_hMenu, MF_STRING, 111, kDateText.c_str());
    AppendMenuA(m_hMenu, MF_STRING, 110, kSelected.c_str());
  }
  void TearDown() override {
    DestroyMenu(m_hMenu);
    ControlTest::TearDown();
  }
  // The screen centre of an item of the menu being tracked.
  POINT ItemCentre(UINT nPos) const {
    RECT rc{0, 0, 0, 0};
    // ASSERT_TRUE would need a function returning void, so a failed lookup is only recorded here
    // and the caller still gets a point. The lookup works only on the thread that is tracking the
    // menu, so call this from a step passed to Track.
    EXPECT_TRUE(GetMenuItemRect(m_hHost, m_hMenu, nPos, &rc));
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  // Runs TrackPopupMenu with the steps queued to run inside its loop.
  BOOL Track(UINT uFlags, std::initializer_list<std::function<void()>> steps, int x = 150, int y = 150) {
    // Each step is queued on its own, which lets the loop deal with the input of one step before
    // the next one runs. A step that reads pixels can therefore rely on the mouse move made in the
    // step before it.
    for (const auto& step : steps) headless::WhenIdle(step);
    return TrackPopupMenu(m_hMenu, uFlags, x, y, 0, m_hHost, nullptr);
  }

  // Owned by the fixture: tests may add or gray items, but TearDown destroys the menu.
  HMENU m_hMenu = nullptr;
};

TEST_F(MenuTest, ItemsCanBeReadBack) {
  EXPECT_EQ(GetMenuItemCount(m_hMenu), 4);
  EXPECT_EQ(GetMenuItemID(m_hMenu, 2), 111u);
  char sz[64];
  // The length is counted in bytes without the terminator: five double-byte characters and three
  // dots give 5 * 2 + 3 = 13.
  EXPECT_EQ(GetMenuStringA(m_hMenu, 110, sz, sizeof(sz), MF_BYCOMMAND), 13);
  EXPECT_EQ(std::string(sz), kSelected);
  AppendMenuA(m_hMenu, MF_SEPARATOR, 0, nullptr);
  EXPECT_EQ(GetMenuItemID(m_hMenu, 4), 0u);
  EXPECT_EQ(GetMenuState(m_hMenu, 4, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  // EnableMenuItem returns the state the item had before the call, so the first graying reports
  // MF_ENABLED. An identifier that is not in the menu gives -1 instead.
  EXPECT_EQ(EnableMenuItem(m_hMenu, 109, MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(m_hMenu, 109, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(m_hMenu, 999, MF_GRAYED), static_cast<UINT>(-1));
  HMENU hGone = CreatePopupMenu();
  EXPECT_TRUE(DestroyMenu(hGone));
  EXPECT_FALSE(IsMenu(hGone));
  EXPECT_FALSE(AppendMenuA(hGone, MF_STRING, 1, "x"));
  EXPECT_FALSE(DestroyMenu(hGone));
}

TEST_F(MenuTest, ClickedChoiceArrivesAsCommandAfterTheCallReturns) {
  const BOOL bResult = Track(TPM_LEFTALIGN | TPM_RIGHTBUTTON, {[&] {
                               const POINT pt = ItemCentre(2);
                               headless::MouseMove(pt.x, pt.y);
                               headless::Click(pt.x, pt.y);
                             }});
  // Without TPM_RETURNCMD the result only tells success; the identifier of the choice travels in
  // the posted WM_COMMAND.
  EXPECT_TRUE(bResult);
  EXPECT_EQ(controls::TrackedMenuWindow(), nullptr);
  EXPECT_EQ(FindWindowA(WC_POPUPMENUA, nullptr), nullptr);
  // Not yet: the command is posted.
  EXPECT_THAT(HostLog::Get().Commands(), IsEmpty());
  headless::RunUntilIdle();
  EXPECT_THAT(HostLog::Get().Commands(), ElementsAre(111u));
}

TEST_F(MenuTest, KeyboardNavigationChoosesWithEnterAndEscDismisses) {
  // No item is selected at first, so three Downs go to positions 0, 1 and 2, and Up goes back to
  // 1. Enter then chooses identifier 109.
  Track(0, {[] { headless::KeyPress(VK_DOWN); }, [] { headless::KeyPress(VK_DOWN); },
            [] { headless::KeyPress(VK_DOWN); }, [] { headless::KeyPress(VK_UP); },
            [] { headless::KeyPress(VK_RETURN); }});
  headless::RunUntilIdle();
  EXPECT_THAT(HostLog::Get().Commands(), ElementsAre(109u));
  HostLog::Get().Clear();
  Track(0, {[] { headless::KeyPress(VK_DOWN); }, [] { headless::KeyPress(VK_ESCAPE); }});
  headless::RunUntilIdle();
  EXPECT_THAT(HostLog::Get().Commands(), IsEmpty());
  // The keys never reached the host.
  EXPECT_EQ(HostLog::Get().Count(WM_KEYDOWN), 0);
}

// Another thread sees no menu of its own and cannot end this thread's.
TEST_F(MenuTest, TrackingBelongsToTheThreadThatTracks) {
  // These start as the opposite of what is expected at the end, so the checks fail if the other
  // thread never fills them in.
  HWND hSeenElsewhere = reinterpret_cast<HWND>(1);
  BOOL bEndedElsewhere = TRUE;
  BOOL bRectElsewhere = TRUE;
  HWND hStillTracked = nullptr;
  const BOOL bResult = Track(TPM_RETURNCMD, {[&] {
                               std::thread other([&] {
                                 hSeenElsewhere = controls::TrackedMenuWindow();
                                 bEndedElsewhere = EndMenu();
                                 RECT rc{};
                                 bRectElsewhere = GetMenuItemRect(m_hHost, m_hMenu, 0, &rc);
                               });
                               // Joining inside the step holds up the tracking loop, so the menu
                               // is still open while the other thread looks at it, and the
                               // captured results are complete before they are read.
                               other.join();
                               hStillTracked = controls::TrackedMenuWindow();
                               headless::KeyPress(VK_ESCAPE);
                             }});
  // With TPM_RETURNCMD, 0 means that the menu closed without a choice.
  EXPECT_EQ(bResult, 0);
  EXPECT_EQ(hSeenElsewhere, nullptr);
  EXPECT_FALSE(bEndedElsewhere);
  EXPECT_FALSE(bRectElsewhere);
  EXPECT_NE(hStillTracked, nullptr);
  EXPECT_EQ(controls::TrackedMenuWindow(), nullptr);
}

TEST_F(MenuTest, PressOutsideDismissesAndIsEaten) {
  Track(0, {[] {
          headless::Click(20, 20);  // outside the menu and the host
        }});
  // This press lands on the host itself, which would log a WM_LBUTTONDOWN if the menu passed the
  // press on after closing.
  Track(0, {[&] {
          const POINT pt = At(m_hHost, 10, 10);
          headless::Click(pt.x, pt.y);
        }});
  headless::RunUntilIdle();
  EXPECT_THAT(HostLog::Get().Commands(), IsEmpty());
  EXPECT_EQ(HostLog::Get().Count(WM_LBUTTONDOWN), 0);
}

TEST_F(MenuTest, RightButtonChoosesOnlyWithTpmRightButton) {
  auto RightClickItem0 = [&] {
    const POINT pt = ItemCentre(0);
    headless::MouseMove(pt.x, pt.y);
    headless::Click(pt.x, pt.y, headless::Button::kRight);
  };
  Track(TPM_RIGHTBUTTON, {RightClickItem0});
  headless::RunUntilIdle();
  EXPECT_THAT(HostLog::Get().Commands(), ElementsAre(108u));
  // Drops the 108 of the first run, so that the check for no commands judges the second run alone.
  HostLog::Get().Clear();
  // Without it the right button does nothing inside the menu; Esc ends it.
  Track(0, {RightClickItem0, [] { headless::KeyPress(VK_ESCAPE); }});
  headless::RunUntilIdle();
  EXPECT_THAT(HostLog::Get().Commands(), IsEmpty());
}

TEST_F(MenuTest, ReturnCmdGrayedItemsAndPlacement) {
  EnableMenuItem(m_hMenu, 109, MF_GRAYED);
  // With TPM_RETURNCMD the BOOL carries the chosen identifier. The click on the grayed 109 must
  // leave the loop running, or the second step would find no item rectangle to click; its click on
  // position 3 then returns 110.
  const BOOL nGrayed = Track(TPM_RETURNCMD, {[&] {
                               const POINT pt = ItemCentre(1);
                               headless::Click(pt.x, pt.y);  // grayed: stays open
                             },
                                             [&] {
                                               const POINT pt = ItemCentre(3);
                                               headless::Click(pt.x, pt.y);
                                             }});
  EXPECT_EQ(nGrayed, 110);
  headless::RunUntilIdle();
  EXPECT_THAT(HostLog::Get().Commands(), IsEmpty());  // TPM_RETURNCMD posts nothing
  // A menu asked for at (-1, -1) opens in the top-left corner of the screen;
  // one at the bottom-right corner stays on the screen.
  RECT rc1{}, rc2{};
  // The rectangles are fetched in a step because they can be had only while the menu is tracked.
  Track(0, {[&] { GetMenuItemRect(m_hHost, m_hMenu, 0, &rc1); }, [] { headless::KeyPress(VK_ESCAPE); }}, -1, -1);
  Track(0, {[&] { GetMenuItemRect(m_hHost, m_hMenu, 3, &rc2); }, [] { headless::KeyPress(VK_ESCAPE); }}, 1023, 767);
  // The items begin three pixels inside the popup's corner, past its frame, so a popup at (0, 0)
  // has its first item at (3, 3).
  EXPECT_EQ(rc1.left, 3);
  EXPECT_EQ(rc1.top, 3);
  EXPECT_LE(rc2.right, 1024);
  EXPECT_LE(rc2.bottom, 768);
  // The upper bounds alone would also hold for a menu opened at the top of the screen; this ties
  // it to the bottom, where it was asked for.
  EXPECT_GT(rc2.top, 600);
}

TEST_F(MenuTest, SystemMenuTakesAppendedItemsAndSendsSysCommand) {
  HMENU hSys = GetSystemMenu(m_hHost, FALSE);
  ASSERT_NE(hSys, nullptr);
  // Asking again gives the same handle, so items appended through it stay in the menu that the
  // window shows.
  EXPECT_EQ(GetSystemMenu(m_hHost, FALSE), hSys);
  EXPECT_EQ(GetMenuItemID(hSys, GetMenuItemCount(hSys) - 1), static_cast<UINT>(SC_CLOSE));
  AppendMenuA(hSys, MF_SEPARATOR, 0, nullptr);
  // WM_SYSCOMMAND keeps the low four bits of the identifier for the system, and the system's own
  // commands start at 0xF000. An added item needs an identifier below that with those bits zero,
  // such as 0x0010.
  AppendMenuA(hSys, MF_STRING, 0x0010, "&About Reelwright...");
  const int nAbout = GetMenuItemCount(hSys) - 1;
  headless::WhenIdle([&] {
    RECT rc{};
    ASSERT_TRUE(GetMenuItemRect(m_hHost, hSys, static_cast<UINT>(nAbout), &rc));
    headless::Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  });
  controls::ShowSystemMenu(m_hHost, POINT{120, 110});
  headless::RunUntilIdle();
  // A choice from the system menu arrives as WM_SYSCOMMAND and must not show up as a WM_COMMAND
  // too.
  EXPECT_THAT(HostLog::Get().Commands(WM_SYSCOMMAND), ElementsAre(0x0010u));
  EXPECT_THAT(HostLog::Get().Commands(), IsEmpty());
  // The window's copy goes with the window.
  EXPECT_EQ(GetSystemMenu(m_hHost, TRUE), nullptr);
  // Passing TRUE to GetSystemMenu drops the window's changed copy, so the handle fetched earlier
  // no longer names a menu.
  EXPECT_FALSE(IsMenu(hSys));
}

TEST_F(MenuTest, LookWithHoverHighlight) {
  // Both items go after the fixture's four, so positions 0 to 3 keep their meaning in the steps
  // below.
  AppendMenuA(m_hMenu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m_hMenu, MF_STRING | MF_GRAYED, 120, "Grayed\tCtrl+G");
  Track(0, {[&] {
              const POINT pt = ItemCentre(1);
              headless::MouseMove(pt.x, pt.y);
            },
            [&] {
              HWND hPopup = controls::TrackedMenuWindow();
              ASSERT_NE(hPopup, nullptr);
              // The window tells which menu it shows.
              EXPECT_EQ(reinterpret_cast<HMENU>(SendMessageA(hPopup, MN_GETHMENU, 0, 0)), m_hMenu);
              const POINT pt = ItemCentre(1);
              EXPECT_EQ(headless::ScreenPixel(pt.x - 30, pt.y), RGB(0, 0, 128));
              const POINT ptOther = ItemCentre(2);
              EXPECT_EQ(headless::ScreenPixel(ptOther.x + 40, ptOther.y), RGB(192, 192, 192));
              RECT rc;
              GetWindowRect(hPopup, &rc);
              EXPECT_EQ(headless::ScreenPixel(rc.left, rc.top), RGB(192, 192, 192));   // 3D light
              EXPECT_EQ(headless::ScreenPixel(rc.left + 1, rc.top + 1), RGB(255, 255, 255));
              // The right and bottom of a RECT lie just outside the window, so its last pixel is
              // one less in each direction.
              EXPECT_EQ(headless::ScreenPixel(rc.right - 1, rc.bottom - 1), RGB(0, 0, 0));
              EXPECT_TRUE(headless::KeepPng(hPopup, "menu.png"));
              headless::KeyPress(VK_ESCAPE);
            }});
}

}  // namespace
}  // namespace controltest
