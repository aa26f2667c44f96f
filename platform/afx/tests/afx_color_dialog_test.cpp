/*
 * Runs the modal colour dialog on a headless desktop and checks what it hands back after OK and
 * Cancel. DoModal does not return until the dialog ends, so each test queues its input with
 * WhenIdle beforehand, and the callbacks run one by one inside the modal loop.
 */
#include "platform/afx/afx_color_dialog.h"

#include <gtest/gtest.h>

#include "platform/afx/afxwin.h"
#include "platform/controls/color_swatches.h"
#include "platform/testing/gbk_text.h"
#include "platform/testing/headless_test_api.h"

namespace {

const std::string kCaption = Gbk(u8"颜色");

class ColorDialogClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    ASSERT_TRUE(m_wndOwner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200,
                                    nullptr, nullptr));
    headless::RunUntilIdle();
  }
  void TearDown() override {
    m_wndOwner.DestroyWindow();
    headless::Reset();
  }

  static HWND Chooser() { return headless::FindWindowByTitle(kCaption.c_str()); }
  // Clicks the middle of a cell in the swatch control's own coordinates; it works only while the
  // dialog is open, as the window is looked up by title.
  static void ClickBasic(int nIndex) {
    HWND hBasic = GetDlgItem(Chooser(), controls::kColorBasicSwatches);
    const RECT rc = controls::SwatchCellRect(hBasic, nIndex);
    headless::Click(hBasic, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }

  CWnd m_wndOwner;
};

TEST_F(ColorDialogClassTest, OkReturnsTheChosenColourOwnedByTheParent) {
  CColorDialog dlg(RGB(255, 0, 0), 0, &m_wndOwner);
  EXPECT_EQ(dlg.m_cc.lStructSize, sizeof(CHOOSECOLORA));
  EXPECT_EQ(dlg.m_cc.lpCustColors, CColorDialog::GetSavedCustomColors());
  bool bOwnerDisabled = false;
  // Differs from the expected index, so a callback that never ran fails the check.
  int nInitialChoice = -2;
  headless::WhenIdle([&] {
    ASSERT_NE(Chooser(), nullptr);
    bOwnerDisabled = !m_wndOwner.IsWindowEnabled();
    nInitialChoice = controls::GetSwatchSelection(GetDlgItem(Chooser(), controls::kColorBasicSwatches));
    ClickBasic(28);
  });
  // Enter waits for a later idle turn, after the click on swatch 28 has been handled.
  headless::WhenIdle([] { headless::KeyPress(VK_RETURN); });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetColor(), RGB(0, 0, 255));
  EXPECT_EQ(dlg.m_cc.hwndOwner, m_wndOwner.GetSafeHwnd());
  EXPECT_TRUE(bOwnerDisabled);
  EXPECT_EQ(nInitialChoice, 8);
  EXPECT_TRUE(m_wndOwner.IsWindowEnabled());
}

TEST_F(ColorDialogClassTest, CancelKeepsTheInitialColour) {
  // Black is taken as the initial choice too.
  CColorDialog dlg(RGB(0, 0, 0), CC_FULLOPEN, &m_wndOwner);
  int nInitialChoice = -2;
  headless::WhenIdle([&] {
    nInitialChoice = controls::GetSwatchSelection(GetDlgItem(Chooser(), controls::kColorBasicSwatches));
    // This picks another swatch, which Escape must then discard.
    ClickBasic(9);
  });
  headless::WhenIdle([] { headless::KeyPress(VK_ESCAPE); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(nInitialChoice, 40);
  EXPECT_EQ(dlg.GetColor(), RGB(0, 0, 0));
}

TEST_F(ColorDialogClassTest, SetCurrentColorChoosesIt) {
  CColorDialog dlg;
  // Cleared first, so the CC_RGBINIT bit seen below can only come from SetCurrentColor.
  dlg.m_cc.Flags = 0;
  dlg.SetCurrentColor(RGB(0, 128, 0));
  EXPECT_NE(dlg.m_cc.Flags & CC_RGBINIT, 0u);
  headless::WhenIdle([] { headless::KeyPress(VK_RETURN); });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetColor(), RGB(0, 128, 0));
}

}  // namespace
