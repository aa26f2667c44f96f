/*
 * Exercises the dialog manager on a modeless dialog built from an in-memory template: tab order,
 * default button, Enter and Esc, closing, focus kept over activation, minimized painting and
 * dragging by the caption. The fixture builds the dialog, lets its messages settle and then
 * empties the shared HostLog, so a test sees only what it causes. Keys go in through Key, which
 * pumps the queue through IsDialogMessageA before ordinary dispatch. The dialog procedure logs
 * what arrives, and tests read the button commands back with Commands or look at the focus and
 * button styles.
 */
#include <string>

#include "platform/controls/tests/control_test_util.h"

namespace controltest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Ids of the controls other than OK and Cancel, which use IDOK and IDCANCEL because the dialog
// manager gives those two a meaning.
constexpr int kEdit = 10;
constexpr int kPlain = 12;
constexpr int kCombo = 13;
constexpr int kLabel = 14;

// Logs like HostProc, but under the rules of a dialog procedure: it returns whether the message
// was handled and does not call the default procedure itself. TRUE for WM_INITDIALOG lets the
// dialog manager choose the first focus. WM_COMMAND is only logged, so neither OK nor Cancel ends
// the dialog.
INT_PTR TestDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  HostLog& log = HostLog::Get();
  log.m_aLog.push_back(Sent{hDlg, uMsg, wParam, lParam});
  if (log.m_handler) {
    auto fn = log.m_handler;
    if (std::optional<LRESULT> r = fn(hDlg, uMsg, wParam, lParam)) {
      // The handler's answer has to travel in DWLP_MSGRESULT, because the TRUE returned below only
      // says that the message was handled.
      SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, *r);
      return TRUE;
    }
  }
  return uMsg == WM_COMMAND || uMsg == WM_INITDIALOG ? TRUE : FALSE;
}

// A dialog with, in tab order: an edit, OK (default), Cancel, a push
// button without WS_TABSTOP, a label, and a drop-down list.
class DialogTest : public ControlTest {
 protected:
  void SetUp() override {
    // Must come first: it starts the platform, clears any old handler and makes m_hFont, which
    // Child uses.
    ControlTest::SetUp();
    // Dialog units of the 12-pixel Song font: 6 x 12 pixels per 4 x 8.
    m_template =
        DialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME, 200, 130, 174, 110)
            .ExStyle(WS_EX_DLGMODALFRAME)
            .Caption("dialog")
            .Font(Gbk(u8"宋体").c_str(), 9)
            .Control("EDIT", "abc", kEdit, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 7, 7, 73,
                     13)
            .Control("BUTTON", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 93, 7, 50, 14)
            .Control("BUTTON", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 93, 27, 50, 14)
            .Control("BUTTON", "Plain", kPlain, WS_CHILD | WS_VISIBLE, 93, 47, 50, 14)
            .Control("STATIC", "Label", kLabel, WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 27, 73, 10)
            .Control("COMBOBOX", "", kCombo, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 7, 47, 73, 60);
    // The template has no WS_VISIBLE, so the dialog stays hidden until the list is filled and
    // ShowWindow is called. Its 174 x 110 units come to 261 x 165 pixels: 174 * 6 / 4 and 110 * 12
    // / 8.
    m_hDlg = CreateDialogIndirectParamA(nullptr, &m_template, nullptr, TestDlgProc, 0);
    ASSERT_NE(m_hDlg, nullptr);
    m_hEdit = GetDlgItem(m_hDlg, kEdit);
    m_hOk = GetDlgItem(m_hDlg, IDOK);
    m_hCancel = GetDlgItem(m_hDlg, IDCANCEL);
    m_hPlain = GetDlgItem(m_hDlg, kPlain);
    m_hLabel = GetDlgItem(m_hDlg, kLabel);
    m_hCombo = GetDlgItem(m_hDlg, kCombo);
    for (const char* psz : {"one", "two", "three"})
      SendMessageA(m_hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(psz));
    SendMessageA(m_hCombo, CB_SETCURSEL, 0, 0);
    ShowWindow(m_hDlg, SW_SHOW);
    Pump();
    // Drops the messages of creation and first showing, so Commands starts out empty in the tests.
    HostLog::Get().Clear();
  }
  HWND Child(const char* pszClass, const char* pszText, DWORD dwStyle, RECT rc, int nId) {
    HWND h = MakeControl(pszClass, pszText, dwStyle, rc, m_hDlg, nId);
    SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
    return h;
  }
  // The dialog's modal loop: keys go through the dialog manager first.
  void Pump() {
    MSG msg;
    // PeekMessageA returns when the queue is empty, where GetMessageA would wait and hang the
    // test.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A quit message is dropped and the rest of the queue still handled.
      if (msg.message == WM_QUIT) continue;
      // A nonzero result means the message has already been processed, so dispatching it again
      // would deliver it twice.
      if (!IsDialogMessageA(m_hDlg, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
  // Used in place of the base fixture's Press, so that Tab, Enter, Esc and the arrows are offered
  // to the dialog manager.
  void Key(int vk) {
    headless::KeyPress(vk);
    Pump();
  }
  // Shift is released only after Key has pumped the Tab, because its state is looked at when the
  // Tab is handled.
  void ShiftTab() {
    headless::KeyDown(VK_SHIFT);
    Key(VK_TAB);
    headless::KeyUp(VK_SHIFT);
    Pump();
  }
  // Ids of the clicks the dialog received, in order. Since BN_CLICKED is 0, notifications with
  // another code, such as the list's CBN_SELCHANGE, are left out, and a command the dialog manager
  // makes for Enter or Esc counts as a click.
  std::vector<UINT> Commands() const {
    std::vector<UINT> out;
    for (const Sent& s : HostLog::Get().m_aLog)
      if (s.m_nMsg == WM_COMMAND && s.m_hWnd == m_hDlg && HIWORD(static_cast<DWORD_PTR>(s.m_wParam)) == BN_CLICKED)
        out.push_back(LOWORD(static_cast<DWORD_PTR>(s.m_wParam)));
    return out;
  }
  // Masks out the button's type; the default look is a change of type between BS_PUSHBUTTON and
  // BS_DEFPUSHBUTTON, so tests can read it from the style.
  static DWORD ButtonType(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & BS_TYPEMASK; }

  DialogTemplate m_template;
  HWND m_hDlg = nullptr, m_hEdit = nullptr, m_hOk = nullptr, m_hCancel = nullptr, m_hPlain = nullptr,
       m_hLabel = nullptr, m_hCombo = nullptr;
};

TEST_F(DialogTest, FirstTabStopTakesTheFocusWithItsTextSelected) {
  EXPECT_EQ(GetFocus(), m_hEdit);
  DWORD s = 0, e = 0;
  // EM_GETSEL writes the start and the end just past the selection, so 0 and 3 cover all of "abc".
  SendMessageA(m_hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  EXPECT_EQ(s, 0u);
  EXPECT_EQ(e, 3u);
}

TEST_F(DialogTest, TabAndShiftTabMoveAmongTabStops) {
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), m_hOk);
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), m_hCancel);
  Key(VK_TAB);  // the button without WS_TABSTOP and the label are passed over
  EXPECT_EQ(GetFocus(), m_hCombo);
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), m_hEdit);
  ShiftTab();
  EXPECT_EQ(GetFocus(), m_hCombo);
  // Disabled and hidden controls are passed over too.
  EnableWindow(m_hEdit, FALSE);
  ShowWindow(m_hOk, SW_HIDE);
  // From the list the search wraps round, passes the disabled edit and the hidden OK, and stops at
  // Cancel.
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), m_hCancel);
  // With no starting control, the search gives the first tab stop forwards and the last one
  // backwards.
  EXPECT_EQ(GetNextDlgTabItem(m_hDlg, nullptr, FALSE), m_hCancel);
  EXPECT_EQ(GetNextDlgTabItem(m_hDlg, nullptr, TRUE), m_hCombo);
  EXPECT_THAT(Commands(), IsEmpty());
}

TEST_F(DialogTest, TabWalksThroughAControlParentsControlsInItsPlace) {
  // A control parent (itself a tab stop) after the list, holding two
  // buttons: they take its place in the order, and it never takes the focus.
  HWND hHolder = CreateWindowExA(WS_EX_CONTROLPARENT, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 150,
                                 200, 30, m_hDlg, reinterpret_cast<HMENU>(20), nullptr, nullptr);
  ASSERT_NE(hHolder, nullptr);
  // The inner buttons are children of the holder, not of the dialog, so Tab reaches them only by
  // going into the holder.
  HWND hInner1 = MakeControl("BUTTON", "one", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{0, 0, 60, 20}, hHolder, 21);
  HWND hInner2 = MakeControl("BUTTON", "two", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{70, 0, 130, 20}, hHolder, 22);
  SetFocus(m_hCombo);
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), hInner1);
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), hInner2);
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), m_hEdit);
  // Backwards the holder is entered from its end: the second button comes before the first.
  ShiftTab();
  EXPECT_EQ(GetFocus(), hInner2);
  ShiftTab();
  EXPECT_EQ(GetFocus(), hInner1);
  ShiftTab();
  EXPECT_EQ(GetFocus(), m_hCombo);
  // The focus on the holder itself (a click may put it there) is on no
  // control: Tab goes to the first.
  SetFocus(hHolder);
  EXPECT_EQ(GetNextDlgTabItem(m_hDlg, hHolder, FALSE), m_hEdit);
  // A disabled holder takes its controls out of the order.
  EnableWindow(hHolder, FALSE);
  SetFocus(m_hCombo);
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), m_hEdit);
}

TEST_F(DialogTest, EnterInTheEditEndsWithIdokEscWithIdcancel) {
  ASSERT_EQ(GetFocus(), m_hEdit);
  Key(VK_RETURN);
  EXPECT_THAT(Commands(), ElementsAre(static_cast<UINT>(IDOK)));
  Key(VK_ESCAPE);
  EXPECT_THAT(Commands(), ElementsAre(static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)));
  char sz[16];
  GetWindowTextA(m_hEdit, sz, sizeof(sz));
  EXPECT_STREQ(sz, "abc");  // Enter and Esc typed nothing
  // The command names the button.
  for (const Sent& s : HostLog::Get().m_aLog)
    if (s.m_nMsg == WM_COMMAND && LOWORD(static_cast<DWORD_PTR>(s.m_wParam)) == IDOK) {
      EXPECT_EQ(reinterpret_cast<HWND>(s.m_lParam), m_hOk);
    }
}

TEST_F(DialogTest, EnterOnAFocusedPushButtonPressesThatButton) {
  // Without WS_TABSTOP the button cannot be reached by Tab, but SetFocus still works. Enter must
  // then give its id and not that of the default OK.
  SetFocus(m_hPlain);
  Pump();
  Key(VK_RETURN);
  EXPECT_THAT(Commands(), ElementsAre(static_cast<UINT>(kPlain)));
}

TEST_F(DialogTest, SystemCloseAndWmCloseAnswerIdcancel) {
  // SC_CLOSE turns into WM_CLOSE, which the dialog answers with the Cancel command.
  SendMessageA(m_hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
  EXPECT_THAT(Commands(), ElementsAre(static_cast<UINT>(IDCANCEL)));
  EXPECT_TRUE(IsWindow(m_hDlg));  // ending is the dialog procedure's business
  // Chosen from the system menu, Close does the same.
  headless::WhenIdle([&] {
    // Runs inside the menu's own loop, once the menu is open. Close is the last entry, hence the
    // count less one.
    HMENU hSys = GetSystemMenu(m_hDlg, FALSE);
    RECT rc{};
    ASSERT_TRUE(GetMenuItemRect(m_hDlg, hSys, static_cast<UINT>(GetMenuItemCount(hSys) - 1), &rc));
    headless::Click(rc.left + 5, rc.top + 5);
  });
  // The space opens the system menu, and the call does not return until the menu is closed. The
  // click therefore has to be queued beforehand.
  SendMessageA(m_hDlg, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  Pump();
  EXPECT_THAT(Commands(), ElementsAre(static_cast<UINT>(IDCANCEL), static_cast<UINT>(IDCANCEL)));
  // A disabled Cancel button blocks it.
  EnableWindow(m_hCancel, FALSE);
  // The posted WM_CLOSE waits until Key pumps the queue, so both ways of cancelling are tried here
  // and the count must stay at the earlier 2.
  PostMessageA(m_hDlg, WM_CLOSE, 0, 0);
  Key(VK_ESCAPE);
  EXPECT_EQ(Commands().size(), 2u);
}

TEST_F(DialogTest, DefaultLookFollowsTheFocusedPushButton) {
  EXPECT_EQ(ButtonType(m_hOk), BS_DEFPUSHBUTTON);
  Key(VK_TAB);
  Key(VK_TAB);
  ASSERT_EQ(GetFocus(), m_hCancel);
  EXPECT_EQ(ButtonType(m_hCancel), BS_DEFPUSHBUTTON);
  EXPECT_EQ(ButtonType(m_hOk), BS_PUSHBUTTON);
  // Enter follows the focused Cancel button, although the dialog's stored default id is still
  // IDOK.
  Key(VK_RETURN);
  EXPECT_THAT(Commands(), ElementsAre(static_cast<UINT>(IDCANCEL)));
  Key(VK_TAB);  // to the combo box: the dialog's default button again
  EXPECT_EQ(ButtonType(m_hCancel), BS_PUSHBUTTON);
  EXPECT_EQ(ButtonType(m_hOk), BS_DEFPUSHBUTTON);
  // DM_SETDEFID moves the default.
  SendMessageA(m_hDlg, DM_SETDEFID, kPlain, 0);
  // The answer holds the id in its low word and DC_HASDEFID in its high word.
  EXPECT_EQ(SendMessageA(m_hDlg, DM_GETDEFID, 0, 0), MAKELONG(kPlain, DC_HASDEFID));
  EXPECT_EQ(ButtonType(m_hPlain), BS_DEFPUSHBUTTON);
  EXPECT_EQ(ButtonType(m_hOk), BS_PUSHBUTTON);
}

TEST_F(DialogTest, DroppedListTakesEnterAndEsc) {
  SetFocus(m_hCombo);
  Key(VK_F4);
  ASSERT_NE(SendMessageA(m_hCombo, CB_GETDROPPEDSTATE, 0, 0), 0);
  // Moves the highlight from item 0 to item 1, which Enter then chooses. Had the dialog manager
  // taken Enter, IDOK would be in Commands and the list would still be open.
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(SendMessageA(m_hCombo, CB_GETCURSEL, 0, 0), 1);
  Key(VK_F4);
  Key(VK_ESCAPE);
  EXPECT_EQ(SendMessageA(m_hCombo, CB_GETDROPPEDSTATE, 0, 0), 0);
  EXPECT_THAT(Commands(), IsEmpty());
  // Closed, the keys belong to the dialog again.
  Key(VK_RETURN);
  EXPECT_THAT(Commands(), ElementsAre(static_cast<UINT>(IDOK)));
}

TEST_F(DialogTest, ArrowsMoveWithinTheGroup) {
  // No control in the template has WS_GROUP, so they all form one group and the arrows follow the
  // order of creation: OK, Cancel, Plain.
  SetFocus(m_hOk);
  Pump();
  Key(VK_DOWN);
  EXPECT_EQ(GetFocus(), m_hCancel);
  Key(VK_DOWN);
  EXPECT_EQ(GetFocus(), m_hPlain);  // no tab stop needed within a group
  Key(VK_UP);
  EXPECT_EQ(GetFocus(), m_hCancel);
}

TEST_F(DialogTest, FocusReturnsToItsControlWhenTheDialogIsActivatedAgain) {
  Key(VK_TAB);
  ASSERT_EQ(GetFocus(), m_hOk);
  // Takes the activation, and the focus with it, away from the dialog, which must remember OK and
  // not fall back to its first tab stop.
  SetActiveWindow(m_hHost);
  EXPECT_NE(GetFocus(), m_hOk);
  SetActiveWindow(m_hDlg);
  EXPECT_EQ(GetFocus(), m_hOk);
}

TEST_F(DialogTest, MinimizedPaintErasesTheIconBackgroundAndDrawsTheIcon) {
  HICON hIcon = controls::InformationIcon();
  SendMessageA(m_hDlg, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(m_hDlg, WM_QUERYDRAGICON, 0, 0)), hIcon);
  ShowWindow(m_hDlg, SW_MINIMIZE);
  // Cleared after minimizing, so that only the paint forced below is counted. InvalidateRect asks
  // for the background to be erased and UpdateWindow paints at once, without the queue.
  HostLog::Get().Clear();
  InvalidateRect(m_hDlg, nullptr, TRUE);
  UpdateWindow(m_hDlg);
  EXPECT_EQ(HostLog::Get().Count(WM_ICONERASEBKGND), 1);
  // The icon background is the desktop's colour.
  HDC hdc = CreateCompatibleDC(nullptr);
  HBITMAP hbm = CreateCompatibleBitmap(hdc, 8, 8);
  HGDIOBJ hOld = SelectObject(hdc, hbm);
  EXPECT_EQ(SendMessageA(m_hDlg, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0), 1);
  EXPECT_EQ(GetPixel(hdc, 3, 3), RGB(0, 128, 128));
  // The bitmap has to leave the device context before it can be deleted.
  SelectObject(hdc, hOld);
  DeleteObject(hbm);
  DeleteDC(hdc);
}

TEST_F(DialogTest, CaptionDragPostedFromAPressMovesTheWindowWhileHeld) {
  HostLog::Get().m_handler = [&](HWND hWnd, UINT uMsg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (hWnd == m_hDlg && uMsg == WM_LBUTTONDOWN) {
      // As the calendar does: the client point, posted.
      PostMessageA(m_hDlg, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
      // Counts as an answer, so the press gets no further default handling and only the posted
      // message starts the drag.
      return 0;
    }
    return std::nullopt;
  };
  RECT rcBefore;
  GetWindowRect(m_hDlg, &rcBefore);
  // A bare spot of the dialog: the lowest button in this column, Plain, ends near y = 91, so the
  // press goes to the dialog itself and not to a control.
  const POINT pt = At(m_hDlg, 200, 120);
  headless::MouseDown(pt.x, pt.y);
  // The drag runs its own loop inside the dispatch below, so its moves and the release are queued
  // first and played one by one as that loop goes idle.
  headless::WhenIdle([&] { headless::MouseMove(pt.x + 30, pt.y + 20); });
  headless::WhenIdle([&] { headless::MouseMove(pt.x + 50, pt.y + 40); });
  headless::WhenIdle([&] { headless::MouseUp(pt.x + 50, pt.y + 40); });
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    if (!IsDialogMessageA(m_hDlg, &msg)) DispatchMessageA(&msg);
    // Checked after the dispatch, which returns only when the drag is over, so the window already
    // has its final place.
    if (msg.message == WM_NCLBUTTONDOWN) break;
  }
  RECT rcAfter;
  GetWindowRect(m_hDlg, &rcAfter);
  // The window moves by the pointer's whole way from the press, 50 and 40; the first stop at 30
  // and 20 is not added on top.
  EXPECT_EQ(rcAfter.left, rcBefore.left + 50);
  EXPECT_EQ(rcAfter.top, rcBefore.top + 40);
}

TEST_F(DialogTest, LookOfADialogWithEachControl) {
  HWND hIcon = Child(WC_STATICA, "", SS_ICON, RECT{225, 100, 245, 120}, 15);
  SendMessageA(hIcon, STM_SETICON, reinterpret_cast<WPARAM>(controls::ExclamationIcon()), 0);
  RECT rcIcon;
  GetWindowRect(hIcon, &rcIcon);
  EXPECT_EQ(rcIcon.right - rcIcon.left, 32);  // an icon static takes the icon's size
  SetWindowTextA(m_hEdit, Gbk(u8"2010年").c_str());
  // Positions count bytes of the GBK text, so 2 to 4 selects the "10" of the year; the last
  // character takes two bytes.
  SendMessageA(m_hEdit, EM_SETSEL, 2, 4);
  EnableWindow(m_hPlain, FALSE);
  SetFocus(m_hCancel);  // the focused push button takes the default look
  Pump();
  EXPECT_EQ(headless::ClientPixel(m_hDlg, 5, 5), RGB(192, 192, 192));  // the dialog's face
  EXPECT_EQ(headless::ClientPixel(hIcon, 10, 24), RGB(255, 255, 0));   // the yellow triangle
  EXPECT_TRUE(headless::KeepPng(m_hDlg, "dialog.png"));
}

}  // namespace
}  // namespace controltest
