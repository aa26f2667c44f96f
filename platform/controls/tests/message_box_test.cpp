/*
 * Checks the modal message box: its owner, caption, look, keys and the record kept of it. The call
 * that shows a box returns only after it is answered, so each test first queues a step or key
 * presses that inspect or answer the box from inside its loop. What a step sees is copied to
 * locals where it has to be compared after the box is gone.
 */
#include <string>

#include "platform/controls/tests/control_test_util.h"

namespace controltest {
namespace {

// One of the two messages Reelwright shows.
const std::string kMessage = Gbk(u8"程序在运行过程中发生混乱导致错误！");

class MessageBoxTest : public ControlTest {};

TEST_F(MessageBoxTest, ApplicationBoxIsModalRecordedAndAnsweredWithOk) {
  bool bOwnerDisabled = false;
  HWND hBoxSeen = nullptr;
  headless::WhenIdle([&] {
    hBoxSeen = controls::CurrentMessageBox();
    bOwnerDisabled = !IsWindowEnabled(m_hHost);
    // The record is there while the box is still open, but its result can be checked only after
    // the answer, as is done below the call.
    const auto records = controls::RecordedMessageBoxes();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_strText, kMessage);
    EXPECT_EQ(records[0].m_hOwner, m_hHost);
    EXPECT_TRUE(controls::PressMessageBoxButton(IDOK));
  });
  // No owner is passed here; the checks show that the box takes the host window as its owner.
  const int nResult = controls::ApplicationMessageBox(kMessage.c_str(), MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(nResult, IDOK);
  ASSERT_NE(hBoxSeen, nullptr);
  EXPECT_FALSE(IsWindow(hBoxSeen));
  EXPECT_TRUE(bOwnerDisabled);
  // The owner is disabled only while the box is up. It must be enabled and active again once the
  // call returns.
  EXPECT_TRUE(IsWindowEnabled(m_hHost));
  EXPECT_EQ(GetActiveWindow(), m_hHost);
  const auto records = controls::RecordedMessageBoxes();
  ASSERT_EQ(records.size(), 1u);
  // The program's file name without extension is the caption.
  EXPECT_EQ(records[0].m_strCaption, "platform_controls_tests");
  EXPECT_EQ(controls::ProgramTitle(), "platform_controls_tests");
  EXPECT_EQ(records[0].m_uType, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(records[0].m_nResult, IDOK);
  EXPECT_EQ(controls::CurrentMessageBox(), nullptr);
}

TEST_F(MessageBoxTest, KeysAnswerAsTheButtonsAllow) {
  struct Case {
    UINT m_uType;
    std::vector<int> m_aKeys;
    int m_nResult;
  };
  // Focus starts on the default button. For MB_YESNO with Esc, Tab and Enter, Esc is ignored, Tab
  // moves from Yes to No, and Enter answers IDNO. With MB_YESNOCANCEL two Tabs reach Cancel.
  const Case cases[] = {
      {MB_OK, {VK_ESCAPE}, IDOK},
      {MB_OK, {VK_RETURN}, IDOK},
      {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_YESNO, {VK_RETURN}, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {MB_YESNO, {VK_ESCAPE, VK_TAB, VK_RETURN}, IDNO},  // Esc does nothing without Cancel
      {MB_YESNOCANCEL, {VK_TAB, VK_TAB, VK_RETURN}, IDCANCEL},
  };
  for (const Case& c : cases) {
    // The key is captured by value because the step runs later, inside MessageBoxA, when this
    // loop's variable no longer exists.
    for (int vk : c.m_aKeys) headless::WhenIdle([vk] { headless::KeyPress(vk); });
    EXPECT_EQ(MessageBoxA(m_hHost, "text", "caption", c.m_uType), c.m_nResult) << c.m_uType;
    headless::Reset();
    headless::Start();
  }
}

TEST_F(MessageBoxTest, ClickOnOkAndTheLook) {
  headless::WhenIdle([&] {
    HWND hBox = controls::CurrentMessageBox();
    ASSERT_NE(hBox, nullptr);
    char sz[64];
    GetWindowTextA(hBox, sz, sizeof(sz));
    EXPECT_STREQ(sz, "platform_controls_tests");
    HWND hOk = GetDlgItem(hBox, IDOK);
    ASSERT_NE(hOk, nullptr);
    GetWindowTextA(hOk, sz, sizeof(sz));
    EXPECT_EQ(std::string(sz), Gbk(u8"确定"));
    EXPECT_EQ(GetFocus(), hOk);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hOk, GWL_STYLE)) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    // The exclamation icon at the top left: the yellow inside the triangle.
    EXPECT_EQ(headless::ClientPixel(hBox, 12 + 16, 12 + 22), RGB(255, 255, 0));
    // Centred on its owner.
    RECT rcBox, rcOwner;
    GetWindowRect(hBox, &rcBox);
    GetWindowRect(m_hHost, &rcOwner);
    // Halving whole pixels can round the two centres differently, hence the tolerance of one.
    EXPECT_NEAR((rcBox.left + rcBox.right) / 2, (rcOwner.left + rcOwner.right) / 2, 1);
    EXPECT_TRUE(headless::KeepPng(hBox, "message_box.png"));
    RECT rcOk;
    GetWindowRect(hOk, &rcOk);
    // This click is what closes the box and lets the call below return IDOK.
    headless::Click(rcOk.left + 10, rcOk.top + 10);
  });
  EXPECT_EQ(controls::ApplicationMessageBox(kMessage.c_str(), MB_OK | MB_ICONEXCLAMATION), IDOK);
}

TEST_F(MessageBoxTest, HiddenOwnerStillOwnsAndTheBoxIsCentredOnTheScreen) {
  ShowWindow(m_hHost, SW_HIDE);
  // Makes sure of the starting point: no window is active, so the owner checked below cannot have
  // come from the active window.
  ASSERT_EQ(GetActiveWindow(), nullptr);
  RECT rcBox{};
  headless::WhenIdle([&] {
    GetWindowRect(controls::CurrentMessageBox(), &rcBox);
    controls::PressMessageBoxButton(IDOK);
  });
  EXPECT_EQ(controls::ApplicationMessageBox("x", MB_OK | MB_ICONEXCLAMATION), IDOK);
  EXPECT_EQ(controls::RecordedMessageBoxes().at(0).m_hOwner, m_hHost);
  // The screen is 1024 by 768, so its centre is (512, 384).
  EXPECT_NEAR((rcBox.left + rcBox.right) / 2, 512, 1);
  EXPECT_NEAR((rcBox.top + rcBox.bottom) / 2, 384, 1);
}

}  // namespace
}  // namespace controltest
