// A small program on the class library, run headless from AfxWinMain: an
// application whose InitInstance runs a borderless dialog that paints its
// own look, as the calendar does.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/afx/afxwin.h"
#include "platform/testing/gbk_text.h"
#include "platform/testing/headless_test_api.h"

namespace {

constexpr int kDialogId = 900;
// The strings are kept as named objects because kSong and kTitle point into their buffers. kDialog
// below reads kSong while it is built, so these declarations must stay above it.
const std::string kSongFace = Gbk(u8"宋体");
const char* const kSong = kSongFace.c_str();
const std::string kTitleText = Gbk(u8"新旧节气日历");
const char* const kTitle = kTitleText.c_str();

const DialogResource kDialog(kDialogId,
                             DialogTemplate(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, 0, 100, 60)
                                 .ExStyle(WS_EX_APPWINDOW)
                                 .Font(kSong, 9));

class CShowDlg : public CDialog {
 public:
  CShowDlg() : CDialog(static_cast<UINT>(kDialogId)) {}
  int m_nTicks = 0;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Dropping the caption with SWP_FRAMECHANGED recomputes the frame, so the client area reaches
    // the top edge and the painted strip stands in for the title bar.
    ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    SetWindowText(kTitle);
    SetWindowPos(nullptr, 0, 0, 200, 120, SWP_NOMOVE | SWP_NOZORDER);
    m_font.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, kSong);
    SetTimer(1, 100);
    return TRUE;
  }
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(240, 232, 210));
    dc.FillSolidRect(0, 0, rc.Width(), 25, RGB(160, 40, 40));
    // The rectangle covers x 10 to 89 and y 40 to 89, so the test finds the light colour at (10,
    // 40) and the dark one at (89, 89).
    dc.Draw3dRect(10, 40, 80, 50, RGB(255, 255, 255), RGB(96, 96, 96));
    CFont* pOld = dc.SelectObject(&m_font);
    dc.SetBkColor(RGB(255, 255, 255));
    // The length counts bytes: six characters of two GBK bytes each make 12.
    dc.TextOut(100, 50, kTitle, 12);
    dc.SelectObject(pOld);
  }
  afx_msg void OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == 1) ++m_nTicks;
    CDialog::OnTimer(nIDEvent);
  }
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point) {
    // The top strip drags the window.
    if (point.y < 25) {
      CPoint ptScreen = point;
      ClientToScreen(&ptScreen);
      // A non-client message carries screen coordinates, hence the conversion. HTCAPTION makes the
      // default handling move the window as if its caption had been pressed.
      PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptScreen.x, ptScreen.y));
    }
    CDialog::OnLButtonDown(nFlags, point);
  }
  CFont m_font;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CShowDlg, CDialog)
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class CShowApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    Enable3dControls();
    CShowDlg dlg;
    // The pointer refers to a local object, so it is cleared before returning; AfxWinMain would
    // otherwise look at it after a FALSE result.
    m_pMainWnd = &dlg;
    m_nResult = dlg.DoModal();
    m_nTicks = dlg.m_nTicks;
    m_pMainWnd = nullptr;
    return FALSE;
  }
  INT_PTR m_nResult = 0;
  int m_nTicks = 0;
};

TEST(ProgramTest, ADialogProgramRunsPaintsMovesAndEnds) {
  headless::Start();
  headless::Driver().SetScreenSize(800, 600);
  CShowApp app;
  ASSERT_EQ(AfxGetApp(), &app);
  // Both callbacks are queued before AfxWinMain, because DoModal does not return until the dialog
  // ends.
  headless::WhenIdle([&] {
    HWND h = headless::FindWindowByTitle(kTitle);
    ASSERT_NE(h, nullptr);
    RECT rc;
    GetWindowRect(h, &rc);
    // (800 - 200) / 2 = 300 and (600 - 120) / 2 = 240.
    EXPECT_EQ(rc.left, 300);  // centred
    EXPECT_EQ(rc.top, 240);
    EXPECT_EQ(headless::WindowPixel(h, 5, 5), RGB(160, 40, 40));
    EXPECT_EQ(headless::WindowPixel(h, 5, 30), RGB(240, 232, 210));
    EXPECT_EQ(headless::WindowPixel(h, 10, 40), RGB(255, 255, 255));
    EXPECT_EQ(headless::WindowPixel(h, 89, 89), RGB(96, 96, 96));
    EXPECT_TRUE(headless::KeepPng(h, "program_test.png"));
    // With a 100 ms timer, 1000 ms account for the ten ticks expected at the end.
    headless::AdvanceClock(1000);
    // Drag by the strip.
    headless::Drag(POINT{310, 250}, POINT{350, 270});
  });
  headless::WhenIdle([&] {
    HWND h = headless::FindWindowByTitle(kTitle);
    RECT rc;
    GetWindowRect(h, &rc);
    // The drag covers 40 across and 20 down, so 300 becomes 340 and 240 becomes 260.
    EXPECT_EQ(rc.left, 340);
    EXPECT_EQ(rc.top, 260);
    headless::KeyPress(VK_ESCAPE);
  });
  EXPECT_EQ(AfxWinMain(0, nullptr), 0);
  EXPECT_EQ(app.m_nResult, IDCANCEL);
  EXPECT_GE(app.m_nTicks, 10);
  headless::Reset();
}

}  // namespace
