#include <string>

#include "platform/controls/tests/control_test_util.h"

namespace controltest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class EditTest : public ControlTest {
 protected:
  HWND MakeEdit(DWORD dwStyle = ES_AUTOHSCROLL, const char* pszText = "") {
    return Make(WC_EDITA, pszText, WS_TABSTOP | dwStyle, RECT{10, 10, 110, 30}, 5, WS_EX_CLIENTEDGE);
  }
  static std::string Text(HWND h) {
    char sz[256];
    GetWindowTextA(h, sz, sizeof(sz));
    return sz;
  }
  static std::pair<int, int> Sel(HWND h) {
    DWORD s = 0, e = 0;
    SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return {static_cast<int>(s), static_cast<int>(e)};
  }
};

TEST_F(EditTest, SetWindowTextSendsUpdateThenChange) {
  HWND h = MakeEdit();
  HostLog::Get().Clear();
  SetWindowTextA(h, "2010");
  EXPECT_THAT(HostLog::Get().Codes(h), ElementsAre(EN_UPDATE, EN_CHANGE));
  EXPECT_EQ(Text(h), "2010");
  EXPECT_EQ(GetWindowTextLengthA(h), 4);
  EXPECT_EQ(Sel(h), std::make_pair(0, 0));
  // The handler sees the new text while EN_CHANGE is sent.
  std::string strSeen;
  HostLog::Get().m_handler = [&](HWND, UINT uMsg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (uMsg == WM_COMMAND && HIWORD(static_cast<DWORD_PTR>(wParam)) == EN_CHANGE) strSeen = Text(h);
    return std::nullopt;
  };
  SetWindowTextA(h, "");
  EXPECT_EQ(strSeen, "");
  SetWindowTextA(h, "abc");
  EXPECT_EQ(strSeen, "abc");
}

TEST_F(EditTest, TypingEditsAtTheCaretAndNotifiesEachChange) {
  HWND h = MakeEdit();
  SetFocus(h);
  headless::TypeText("205");
  headless::RunUntilIdle();
  EXPECT_EQ(Text(h), "205");
  int nChanges = 0;
  for (UINT c : HostLog::Get().Codes(h)) nChanges += c == EN_CHANGE ? 1 : 0;
  EXPECT_EQ(nChanges, 3);
  Press(VK_LEFT);
  Press(VK_BACK);
  EXPECT_EQ(Text(h), "25");
  Press(VK_HOME);
  Press(VK_DELETE);
  EXPECT_EQ(Text(h), "5");
  Press(VK_END);
  headless::TypeText("0");
  headless::RunUntilIdle();
  EXPECT_EQ(Text(h), "50");
  EXPECT_EQ(Sel(h), std::make_pair(2, 2));
  // Nothing to delete: no notification.
  HostLog::Get().Clear();
  Press(VK_DELETE);
  EXPECT_THAT(HostLog::Get().Codes(h), IsEmpty());
}

TEST_F(EditTest, DoubleByteCharacterIsTypedAndErasedAsOne) {
  HWND h = MakeEdit();
  SetFocus(h);
  headless::TypeText("a");
  headless::TypeChar(0xC4EA);  // 年
  headless::TypeText("b");
  headless::RunUntilIdle();
  EXPECT_EQ(Text(h), Gbk(u8"a年b"));
  Press(VK_LEFT);
  EXPECT_EQ(Sel(h), std::make_pair(3, 3));
  Press(VK_LEFT);
  EXPECT_EQ(Sel(h), std::make_pair(1, 1));  // over the whole character
  Press(VK_DELETE);
  EXPECT_EQ(Text(h), "ab");
  // The lead byte alone changes nothing and sends nothing.
  HostLog::Get().Clear();
  SendMessageA(h, WM_CHAR, 0xC4, 0);
  EXPECT_THAT(HostLog::Get().Codes(h), IsEmpty());
  SendMessageA(h, WM_CHAR, 0xEA, 0);
  EXPECT_EQ(Text(h), Gbk(u8"a年b"));
}

TEST_F(EditTest, ShiftSelectsAndTypingReplacesTheSelection) {
  HWND h = MakeEdit(ES_AUTOHSCROLL, "hello");
  SetFocus(h);
  Press(VK_END);
  headless::KeyDown(VK_SHIFT);
  Press(VK_LEFT);
  Press(VK_LEFT);
  headless::KeyUp(VK_SHIFT);
  headless::RunUntilIdle();
  EXPECT_EQ(Sel(h), std::make_pair(3, 5));
  headless::TypeText("p");
  headless::RunUntilIdle();
  EXPECT_EQ(Text(h), "help");
  SendMessageA(h, EM_SETSEL, 0, -1);
  EXPECT_EQ(Sel(h), std::make_pair(0, 4));
  EXPECT_EQ(SendMessageA(h, EM_GETSEL, 0, 0), MAKELONG(0, 4));
  Press(VK_BACK);
  EXPECT_EQ(Text(h), "");
}

TEST_F(EditTest, LimitNumberAndReadOnly) {
  HWND h = MakeEdit(ES_AUTOHSCROLL | ES_NUMBER);
  SetFocus(h);
  SendMessageA(h, EM_LIMITTEXT, 4, 0);
  headless::TypeText("12a345");
  headless::RunUntilIdle();
  EXPECT_EQ(Text(h), "1234");
  EXPECT_THAT(HostLog::Get().Codes(h), ::testing::Contains(EN_MAXTEXT));
  // WM_SETTEXT is not held to the limit.
  SetWindowTextA(h, "123456");
  EXPECT_EQ(Text(h), "123456");
  SendMessageA(h, EM_SETREADONLY, TRUE, 0);
  headless::TypeText("7");
  Press(VK_BACK);
  EXPECT_EQ(Text(h), "123456");
}

TEST_F(EditTest, FocusNotificationsAndDialogCode) {
  HWND h = MakeEdit();
  HWND hOther = Make(WC_BUTTONA, "x", BS_PUSHBUTTON, RECT{10, 40, 60, 60}, 9);
  HostLog::Get().Clear();
  SetFocus(h);
  SetFocus(hOther);
  EXPECT_THAT(HostLog::Get().Codes(h), ElementsAre(EN_SETFOCUS, EN_KILLFOCUS));
  const LRESULT nCode = SendMessageA(h, WM_GETDLGCODE, 0, 0);
  EXPECT_EQ(nCode & DLGC_WANTALLKEYS, 0);
  EXPECT_NE(nCode & DLGC_HASSETSEL, 0);
  // Enter, Tab and Esc type nothing.
  SetFocus(h);
  SendMessageA(h, WM_CHAR, '\r', 0);
  SendMessageA(h, WM_CHAR, '\t', 0);
  SendMessageA(h, WM_CHAR, 0x1B, 0);
  EXPECT_EQ(Text(h), "");
}

TEST_F(EditTest, MouseSelectsByDragAndWordByDoubleClick) {
  HWND h = MakeEdit(ES_AUTOHSCROLL, "abc def");
  RECT rc;
  GetClientRect(h, &rc);
  // The 12-pixel font gives 6-pixel single-byte cells after a one-pixel
  // margin: x = 1 + 6 * n is the edge before character n.
  headless::Drag(At(h, 1 + 6 * 1, 5), At(h, 1 + 6 * 3, 5));
  headless::RunUntilIdle();
  EXPECT_EQ(GetFocus(), h);
  EXPECT_EQ(Sel(h), std::make_pair(1, 3));
  const POINT pt = At(h, 1 + 6 * 5, 5);
  headless::DoubleClick(pt.x, pt.y);
  headless::RunUntilIdle();
  EXPECT_EQ(Sel(h), std::make_pair(4, 7));
}

TEST_F(EditTest, LongTextScrollsToKeepTheCaretInView) {
  HWND h = MakeEdit(ES_AUTOHSCROLL);
  SetFocus(h);
  headless::TypeText("0123456789012345678901234567890123456789");
  headless::RunUntilIdle();
  // The caret is at the end and drawn inside the box.
  RECT rc;
  GetClientRect(h, &rc);
  const LRESULT nPos = SendMessageA(h, EM_POSFROMCHAR, 40, 0);
  EXPECT_LE(GET_X_LPARAM(nPos), rc.right);
  EXPECT_GT(GET_X_LPARAM(SendMessageA(h, EM_POSFROMCHAR, 0, 0)), -400);
  EXPECT_LT(GET_X_LPARAM(SendMessageA(h, EM_POSFROMCHAR, 0, 0)), 0);
  // Without ES_AUTOHSCROLL the text stops at the box's width.
  HWND hFixed = Make(WC_EDITA, "", WS_TABSTOP, RECT{10, 40, 40, 60}, 6);
  SetFocus(hFixed);
  headless::TypeText("1234567890");
  headless::RunUntilIdle();
  EXPECT_EQ(GetWindowTextLengthA(hFixed), 4);  // 30 - 2 margins: four 6-pixel cells
}

TEST_F(EditTest, ClassicLookWithCaretAndSelection) {
  HWND h = Make(WC_EDITA, "abc", WS_BORDER | ES_AUTOHSCROLL, RECT{10, 10, 110, 30}, 5);
  // A plain border becomes the sunken client edge.
  EXPECT_NE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  RECT rc;
  GetClientRect(h, &rc);
  EXPECT_EQ(rc.right, 96);
  EXPECT_EQ(rc.bottom, 16);
  SetFocus(h);
  SendMessageA(h, EM_SETSEL, 1, 2);
  headless::RunUntilIdle();
  HWND hTop = m_hHost;
  const COLORREF kGray = RGB(128, 128, 128), kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
  EXPECT_EQ(headless::ClientPixel(hTop, 10, 10), kGray);   // outer shadow
  EXPECT_EQ(headless::ClientPixel(hTop, 11, 11), kBlack);  // inner dark shadow
  EXPECT_EQ(headless::ClientPixel(hTop, 109, 29), kWhite); // outer highlight
  // The selected "b" sits on the highlight colour from x = 1 + 6 to 13.
  // The text starts a pixel in from the top-left of the client area.
  EXPECT_EQ(headless::ClientPixel(h, 12, 1), RGB(0, 0, 128));
  EXPECT_EQ(headless::ClientPixel(h, 12, 12), RGB(0, 0, 128));
  EXPECT_EQ(headless::ClientPixel(h, 12, 13), kWhite);
  EXPECT_EQ(headless::ClientPixel(h, 14, 1), kWhite);
  // The caret at the selection's end (x = 13): a black line as high as the
  // text.
  EXPECT_EQ(headless::ClientPixel(h, 13, 0), kWhite);
  EXPECT_EQ(headless::ClientPixel(h, 13, 1), kBlack);
  EXPECT_EQ(headless::ClientPixel(h, 13, 12), kBlack);
  EXPECT_EQ(headless::ClientPixel(h, 13, 13), kWhite);
  SetFocus(m_hHost);
  headless::RunUntilIdle();
  EXPECT_EQ(headless::ClientPixel(h, 12, 1), kWhite);  // the selection hides without focus
}

}  // namespace
}  // namespace controltest
