// The window manager in a program that links no controls: it builds and
// runs on its own layers, finds no control class, and its dialogs still
// take the plain Tab, Enter and Esc.
#include <gtest/gtest.h>

#include "platform/core/dialog.h"
#include "platform/core/user.h"
#include "platform/testing/headless_test_api.h"

namespace {

constexpr int kFirst = 10;
constexpr int kSecond = 11;
constexpr const char* kFieldClass = "CoreAloneField";

LRESULT FieldProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

struct Commands {
  int m_nLast = 0;
};
Commands g_commands;

INT_PTR DlgProc(HWND, UINT uMsg, WPARAM wParam, LPARAM) {
  if (uMsg == WM_COMMAND) g_commands.m_nLast = LOWORD(wParam);
  return uMsg == WM_INITDIALOG ? TRUE : FALSE;
}

class CoreAloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    static const bool s_bRegistered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = FieldProc;
      wc.lpszClassName = kFieldClass;
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(s_bRegistered);
    g_commands = Commands{};
  }
};

TEST_F(CoreAloneTest, NoControlClassExists) {
  WNDCLASSA wc{};
  for (const char* pszClass : {"Button", "Edit", "ComboBox", "Static"}) {
    SCOPED_TRACE(pszClass);
    EXPECT_FALSE(GetClassInfoA(nullptr, pszClass, &wc));
  }
  // A template that names one fails as a whole.
  const DialogTemplate t =
      DialogTemplate(WS_POPUP | WS_CAPTION, 0, 0, 100, 60).Control("BUTTON", "OK", IDOK, WS_VISIBLE, 4, 4, 40, 14);
  EXPECT_EQ(CreateDialogIndirectParamA(nullptr, &t, nullptr, DlgProc, 0), nullptr);
}

TEST_F(CoreAloneTest, DialogTakesThePlainKeys) {
  const DialogTemplate t = DialogTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 60)
                               .Control(kFieldClass, "", kFirst, WS_VISIBLE | WS_TABSTOP, 4, 4, 40, 14)
                               .Control(kFieldClass, "", kSecond, WS_VISIBLE | WS_TABSTOP, 4, 24, 40, 14);
  HWND hDlg = CreateDialogIndirectParamA(nullptr, &t, nullptr, DlgProc, 0);
  ASSERT_NE(hDlg, nullptr);
  headless::RunUntilIdle();
  // The first tab stop has the focus after WM_INITDIALOG answered TRUE.
  EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, kFirst));

  const auto press = [&](int nVirtKey) {
    MSG msg{GetFocus(), WM_KEYDOWN, static_cast<WPARAM>(nVirtKey), 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(hDlg, &msg));
  };
  press(VK_TAB);
  EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, kSecond));
  press(VK_RETURN);
  EXPECT_EQ(g_commands.m_nLast, IDOK);
  press(VK_ESCAPE);
  EXPECT_EQ(g_commands.m_nLast, IDCANCEL);
  DestroyWindow(hDlg);
}

}  // namespace
