// A program that links the controls and calls nothing of theirs: the
// control classes exist and dialogs get the controls' keys.
#include <gtest/gtest.h>

#include <utility>

#include "platform/controls/control_defs.h"
#include "platform/core/dialog.h"
#include "platform/core/user.h"
#include "platform/testing/headless_test_api.h"

namespace {

constexpr int kFirst = 10;
constexpr int kSecond = 11;

INT_PTR DlgProc(HWND, UINT uMsg, WPARAM, LPARAM) { return uMsg == WM_INITDIALOG ? TRUE : FALSE; }

// The selection of an edit as (start, end).
std::pair<DWORD, DWORD> Selection(HWND hEdit) {
  DWORD nStart = 0;
  DWORD nEnd = 0;
  SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&nStart), reinterpret_cast<LPARAM>(&nEnd));
  return {nStart, nEnd};
}

TEST(ControlsStartupTest, ControlClassesExistBeforeAnyCall) {
  // The first thing the program does: no window, no control call before.
  WNDCLASSA wc{};
  for (const char* pszClass : {"Button", "Edit", "ComboBox", "ComboLBox", "Static", "#32768"}) {
    SCOPED_TRACE(pszClass);
    EXPECT_TRUE(GetClassInfoA(nullptr, pszClass, &wc));
  }
}

TEST(ControlsStartupTest, DialogFocusSelectsAnEditsText) {
  headless::Start();
  const DialogTemplate t = DialogTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 60)
                               .Control("EDIT", "abc", kFirst, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 4, 4, 60, 13)
                               .Control("EDIT", "hello", kSecond, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 4, 24, 60, 13);
  HWND hDlg = CreateDialogIndirectParamA(nullptr, &t, nullptr, DlgProc, 0);
  ASSERT_NE(hDlg, nullptr);
  headless::RunUntilIdle();
  HWND hFirst = GetDlgItem(hDlg, kFirst);
  HWND hSecond = GetDlgItem(hDlg, kSecond);
  ASSERT_EQ(GetFocus(), hFirst);
  EXPECT_EQ(Selection(hFirst), std::make_pair(DWORD{0}, DWORD{3}));
  // Tab goes through the controls' part of the dialog manager, which
  // selects the text of the edit it arrives at.
  MSG msg{hFirst, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_TRUE(IsDialogMessageA(hDlg, &msg));
  EXPECT_EQ(GetFocus(), hSecond);
  EXPECT_EQ(Selection(hSecond), std::make_pair(DWORD{0}, DWORD{5}));
  DestroyWindow(hDlg);
}

}  // namespace
