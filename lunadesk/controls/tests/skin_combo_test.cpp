#include "lunadesk/controls/skin_combo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/testing/headless_test_api.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Where the panel puts the month list, and its id there.
constexpr RECT kListRect = {96, 14, 158, 210};
constexpr UINT kListId = 102;
constexpr int kParentLeft = 100;
constexpr int kParentTop = 80;

// Stands in for the panel: a top-level window with the 12-pixel Song font,
// recording the list's notifications.
class CTestParent : public CWnd {
 public:
  BOOL CreateParent() {
    m_fontSmall.CreateFont(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "\xCB\xCE\xCC\xE5");  // 宋体
    return CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, kParentLeft, kParentTop, 300, 260,
                    nullptr, nullptr);
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) m_aCommands.push_back(wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }

  CFont m_fontSmall;
  std::vector<WPARAM> m_aCommands;
};

// Counts the paint requests that reach the control.
class CCountingCombo : public CSkinCombo {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) ++m_nPaints;
    return CSkinCombo::WindowProc(message, wParam, lParam);
  }
  int m_nPaints = 0;
};

class SkinComboTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Start(); }

  void TearDown() override {
    m_pCombo.reset();
    m_pParent.reset();
    headless::Reset();
  }

  // The panel's month list, set up as the panel does.
  void MakeMonthList() {
    m_pParent = std::make_unique<CTestParent>();
    ASSERT_TRUE(m_pParent->CreateParent());
    m_pCombo = std::make_unique<CCountingCombo>();
    ASSERT_TRUE(m_pCombo->Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kListRect, m_pParent.get(), kListId));
    m_pCombo->SetFont(&m_pParent->m_fontSmall);
    m_pCombo->StartHoverTracking();
    m_pCombo->SetItemHeight(-1, 14);
    m_pCombo->SetItemHeight(1, 14);
    m_pCombo->ShowWindow(SW_SHOW);
    for (int i = 1; i <= 12; ++i) {
      char sz[8];
      std::snprintf(sz, sizeof(sz), "%d", i);
      m_pCombo->AddString(sz);
    }
    m_pCombo->SetCurSel(4);
    headless::RunUntilIdle();
  }

  COLORREF Pixel(int x, int y) const { return headless::ClientPixel(m_pCombo->m_hWnd, x, y); }

  std::unique_ptr<CTestParent> m_pParent;
  std::unique_ptr<CCountingCombo> m_pCombo;
};

TEST_F(SkinComboTest, ClosedControlIsSixtyTwoByTwentyWithTheButtonAtFortyFour) {
  MakeMonthList();
  CRect rc;
  m_pCombo->GetClientRect(&rc);
  EXPECT_EQ(rc.Width(), 62);
  EXPECT_EQ(rc.Height(), 20);
  const SkinComboLayout layout = ComputeSkinComboLayout(rc, ::GetSystemMetrics(SM_CXHTHUMB));
  EXPECT_EQ(layout.rcButton, CRect(44, 2, 60, 18));
  EXPECT_EQ(Pixel(0, 0), kComboRingNormal);
  EXPECT_EQ(Pixel(1, 1), kWhite);
  EXPECT_EQ(Pixel(44, 2), kComboButtonNormal);
  EXPECT_EQ(Pixel(43, 2), RGB(255, 255, 255));
  headless::WritePng(m_pParent->m_hWnd, "/tmp/skin_combo_normal.png");
}

}  // namespace
