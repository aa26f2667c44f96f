// The class-library wrappers on top of the controls, in dialogs run by
// CDialog::DoModal as the programs run theirs.
#include "platform/afx/afx_controls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/testing/gbk_text.h"
#include "platform/testing/headless_test_api.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kSong = Gbk(u8"宋体");

// Two flat owner-drawn buttons as the calendar's title bar has them.
DialogTemplate OwnerDrawTemplate() {
  // Button 1000 comes before 1030, which makes it the first tab stop and gives it the focus when
  // the dialog opens. Neither is a default push button, so Enter falls back to IDOK.
  return DialogTemplate(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT, 0, 0, 287, 178)
      .ExStyle(WS_EX_APPWINDOW)
      .Font(kSong.c_str(), 9)
      .Control("BUTTON", "", 1000, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_FLAT | BS_OWNERDRAW, 243, 0, 14, 14)
      .Control("BUTTON", "", 1030, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_FLAT | BS_OWNERDRAW, 269, 0, 15, 14);
}

// Leaves two traces of each draw: the item state in a list and a fill colour that depends on the
// focus, green with it and red without. A test can thus check the request and the pixels
// separately.
class CLoggingButton : public CButton {
 public:
  std::vector<UINT> m_aStates;
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override {
    m_aStates.push_back(lpDIS->itemState);
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    pDC->FillSolidRect(&lpDIS->rcItem, (lpDIS->itemState & ODS_FOCUS) != 0 ? RGB(0, 255, 0) : RGB(255, 0, 0));
  }
};

class COwnerDrawDlg : public CDialog {
 public:
  explicit COwnerDrawDlg(const DialogTemplate* p) : CDialog(p) {}
  CLoggingButton m_btnMin;
  CLoggingButton m_btnClose;
  CEdit m_edit;
  CComboBox m_list;
  std::vector<std::string> m_aLog;

 protected:
  // Ties the template's two buttons to their objects, so that their draw requests arrive in
  // CLoggingButton::DrawItem.
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1030, m_btnClose);
    DDX_Control(pDX, 1000, m_btnMin);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != nullptr) {
      // The two additions end the system menu, which puts About last and Close third from the end.
      // ClickSystemMenuItem counts on that order.
      pSysMenu->AppendMenu(MF_SEPARATOR);
      pSysMenu->AppendMenu(MF_STRING, 0x0010, "&About...");
    }
    m_edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(7, 40, 46, 54), this, 6231);
    // The height of 196 pixels (40 to 236) is room for the dropped list. The closed box takes its
    // height from item height -1, set below.
    m_list.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, CRect(96, 40, 158, 236), this, 102);
    m_list.SetItemHeight(-1, 14);
    m_list.SetItemHeight(1, 14);
    m_list.ShowWindow(SW_SHOW);
    for (const char* psz : {"Jan", "Feb", "Mar"}) m_list.AddString(psz);
    m_list.SetCurSel(1);
    return TRUE;
  }
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam) {
    // The system uses the low four bits of a WM_SYSCOMMAND id itself, so they are masked off
    // before the comparison. The About id 0x0010 has them clear for that reason. Other commands
    // must go on to the base class, or Close would stop working.
    if ((nID & 0xFFF0) == 0x0010) {
      m_aLog.push_back("about");
    } else {
      CDialog::OnSysCommand(nID, lParam);
    }
  }
  afx_msg void OnListChange() { m_aLog.push_back("selchange " + std::to_string(m_list.GetCurSel())); }
  afx_msg void OnEditChange() { m_aLog.push_back("editchange"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerDrawDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_CBN_SELCHANGE(102, &COwnerDrawDlg::OnListChange)
  ON_EN_CHANGE(6231, &COwnerDrawDlg::OnEditChange)
END_MESSAGE_MAP()

class AfxControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    controls::ClearRecordedMessageBoxes();
    m_template = OwnerDrawTemplate();
  }
  void TearDown() override { headless::Reset(); }
  // The screen centre of the last item of the dialog's system menu.
  static void ClickSystemMenuItem(HWND hDlg, int nFromEnd) {
    HMENU hSys = ::GetSystemMenu(hDlg, FALSE);
    RECT rc{};
    ASSERT_TRUE(GetMenuItemRect(hDlg, hSys, static_cast<UINT>(GetMenuItemCount(hSys) - 1 - nFromEnd), &rc));
    headless::Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }
  // The dialogs are given a pointer to this template, so it must outlive them.
  DialogTemplate m_template;
};

TEST_F(AfxControlsTest, OwnerDrawButtonsDrawThemselvesAndEnterEndsTheDialog) {
  COwnerDrawDlg dlg(&m_template);
  // DoModal blocks until the dialog ends, so steps are queued before the call and run inside its
  // message loop.
  headless::WhenIdle([&] {
    // The first tab stop has the focus; it drew itself with ODS_FOCUS.
    EXPECT_EQ(GetFocus(), dlg.m_btnMin.m_hWnd);
    ASSERT_FALSE(dlg.m_btnMin.m_aStates.empty());
    EXPECT_EQ(dlg.m_btnMin.m_aStates.back() & ODS_FOCUS, ODS_FOCUS);
    ASSERT_FALSE(dlg.m_btnClose.m_aStates.empty());
    EXPECT_EQ(dlg.m_btnClose.m_aStates.back(), 0u);
    EXPECT_EQ(headless::ClientPixel(dlg.m_btnMin.m_hWnd, 3, 3), RGB(0, 255, 0));
    EXPECT_EQ(headless::ClientPixel(dlg.m_btnClose.m_hWnd, 3, 3), RGB(255, 0, 0));
    headless::KeyPress(VK_RETURN);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(AfxControlsTest, EnterInTheEditAndTheSystemMenuClose) {
  {
    COwnerDrawDlg dlg(&m_template);
    headless::WhenIdle([&] {
      dlg.m_edit.SetFocus();
      // The keys are handled after this step ends, so the text is read back in the next one.
      headless::TypeText("2010");
    });
    headless::WhenIdle([&] {
      CString s;
      dlg.m_edit.GetWindowText(s);
      EXPECT_STREQ(s, "2010");
      // An end of -1 selects up to the end of the text, and GetSel then reports the real position,
      // 4.
      dlg.m_edit.SetSel(0, -1);
      int nStart = 0, nEnd = 0;
      dlg.m_edit.GetSel(nStart, nEnd);
      EXPECT_EQ(nEnd, 4);
      headless::KeyPress(VK_RETURN);  // the edit takes no Enter
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // One change notification for each of the four characters. Reading and selecting the text add
    // none.
    EXPECT_EQ(std::count(dlg.m_aLog.begin(), dlg.m_aLog.end(), "editchange"), 4);
  }
  {
    COwnerDrawDlg dlg(&m_template);
    // Opens the system menu as Alt+Space does. The menu runs a loop of its own, and the next step
    // clicks in it.
    headless::WhenIdle([&] { dlg.SendMessage(WM_SYSCOMMAND, SC_KEYMENU, ' '); });
    headless::WhenIdle([&] { ClickSystemMenuItem(dlg.m_hWnd, 2); });  // Close, before the separator and About
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
}

TEST_F(AfxControlsTest, SystemMenuAboutAndListNotifications) {
  COwnerDrawDlg dlg(&m_template);
  headless::WhenIdle([&] { dlg.SendMessage(WM_SYSCOMMAND, SC_KEYMENU, ' '); });
  headless::WhenIdle([&] { ClickSystemMenuItem(dlg.m_hWnd, 0); });
  headless::WhenIdle([&] {
    // Setting the selection from code stays silent, but the arrow key that moves it from 2 to 1
    // notifies the parent.
    dlg.m_list.SetCurSel(2);  // no notification
    dlg.m_list.SetFocus();
    headless::KeyPress(VK_UP);
  });
  headless::WhenIdle([&] {
    EXPECT_EQ(dlg.m_list.GetCurSel(), 1);
    CString s;
    dlg.m_list.GetLBText(1, s);
    EXPECT_STREQ(s, "Feb");
    CRect rc;
    dlg.m_list.GetWindowRect(&rc);
    // The 14 pixels set for the closed box plus 6 for its borders.
    EXPECT_EQ(rc.Height(), 20);
    // A result that neither Enter nor Close would give, so it shows that this call ended the
    // dialog.
    dlg.EndDialog(IDABORT);
  });
  EXPECT_EQ(dlg.DoModal(), IDABORT);
  // The silent selections, 1 at the start and 2 in the step, leave no entry.
  EXPECT_THAT(dlg.m_aLog, ElementsAre("about", "selchange 1"));
}

// A window whose context menu offers two commands.
class CMenuHost : public CWnd {
 public:
  CMenu m_menu;
  std::vector<UINT> m_aCommands;
  BOOL Make() {
    if (!CreateEx(0, AfxRegisterWndClass(0), "menu host", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr, nullptr))
      return FALSE;
    m_menu.CreatePopupMenu();
    m_menu.AppendMenu(MF_STRING, 108, "One");
    m_menu.AppendMenu(MF_STRING, 109, "Two");
    return TRUE;
  }

 protected:
  // The menu is tracked with this window as its owner, so the chosen id comes back as WM_COMMAND
  // and lands in OnCommand.
  afx_msg void OnContextMenu(CWnd*, CPoint pos) { m_menu.TrackPopupMenu(TPM_RIGHTBUTTON, pos.x, pos.y, this); }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    m_aCommands.push_back(LOWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuHost, CWnd)
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

TEST_F(AfxControlsTest, ContextMenuChoiceReachesTheOwnerAsCommand) {
  CMenuHost host;
  ASSERT_TRUE(host.Make());
  headless::RunUntilIdle();
  // The handle must lead back to the very object that created the menu, not to a temporary
  // wrapper.
  EXPECT_EQ(CMenu::FromHandle(host.m_menu.GetSafeHmenu()), &host.m_menu);
  // Queued before the click that opens the menu, because the menu's loop then holds control until
  // an item is chosen. Item 1 is "Two", id 109. The right button can choose it because of
  // TPM_RIGHTBUTTON.
  headless::WhenIdle([&] {
    RECT rc{};
    ASSERT_TRUE(GetMenuItemRect(host.m_hWnd, host.m_menu, 1, &rc));
    headless::Click(rc.left + 5, rc.top + 5, headless::Button::kRight);
  });
  const POINT pt = headless::ClientToScreenPoint(host.m_hWnd, 20, 20);
  headless::Click(pt.x, pt.y, headless::Button::kRight);  // WM_RBUTTONUP makes WM_CONTEXTMENU
  headless::RunUntilIdle();
  EXPECT_THAT(host.m_aCommands, ElementsAre(109u));
  // Kept aside because the CMenu gives up its handle when the menu is destroyed.
  HMENU hMenu = host.m_menu.GetSafeHmenu();
  host.DestroyWindow();
  host.m_menu.DestroyMenu();
  EXPECT_FALSE(IsMenu(hMenu));
}

TEST_F(AfxControlsTest, AfxMessageBoxShowsTheProgramNameAndTheExclamation) {
  // The box is modal, so the press that ends it has to be queued first.
  headless::WhenIdle([] { controls::PressMessageBoxButton(IDOK); });
  EXPECT_EQ(AfxMessageBox(Gbk(u8"错").c_str()), IDOK);
  const auto records = controls::RecordedMessageBoxes();
  ASSERT_EQ(records.size(), 1u);
  // The caption is the name of the running test program, so renaming that program changes the
  // expected text.
  EXPECT_EQ(records[0].m_strCaption, "platform_controls_tests");
  // The call names no icon, and the exclamation mark is added to the plain MB_OK type.
  EXPECT_EQ(records[0].m_uType, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace
