/*
 * Tests dialogs built from in-memory templates: unit conversion, the modal loop, message routing,
 * control binding and hosted components. DoModal blocks, so input and checks are queued first with
 * WhenIdle and run inside its loop. The dialogs and their bound buttons write to a log, which lets
 * a test compare the exact order of events afterwards. The last test swaps the plain controls for
 * a fake component that fires events back into its dialog.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/system/component_registry.h"
#include "platform/testing/gbk_text.h"
#include "platform/testing/headless_test_api.h"

namespace {

using ::testing::ElementsAre;

// A plain control class for templates (the real controls live elsewhere).
void RegisterTestControl() {
  // The static initialiser runs once per process although SetUp calls this for each test; a class
  // name can be registered only once.
  static const bool s_bDone = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    // Win32 accepts a system colour index plus one in place of a brush handle.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = "AfxTestCtl";
    RegisterClassA(&wc);
    return true;
  }();
  (void)s_bDone;
}

const std::string kSongFace = Gbk(u8"宋体");
// Points into kSongFace, so it must stay defined after that string.
const char* const kSong = kSongFace.c_str();

DialogTemplate MainTemplate() {
  // Sizes are dialog units, not pixels. Control 1000 serves as the minimise button and 1030 as the
  // close button.
  return DialogTemplate(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT, 0, 0, 287, 178)
      .ExStyle(WS_EX_APPWINDOW)
      .Font(kSong, 9)
      .Control("AfxTestCtl", "", 1000, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 243, 0, 14, 14)
      .Control("AfxTestCtl", "", 1030, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 269, 0, 15, 14);
}

// A control object bound through DDX_Control.
class CTestButton : public CWnd {
 public:
  std::vector<std::string>* m_pLog = nullptr;

 protected:
  afx_msg void OnLButtonDown(UINT, CPoint) {
    m_pLog->push_back("button " + std::to_string(GetDlgCtrlID()));
    // The high word of wParam is 0, which is BN_CLICKED, so the parent's click handlers fire. The
    // message is posted, not sent, so a handler that ends the dialog runs after this mouse message
    // is done.
    GetParent()->PostMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), 0);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestButton, CWnd)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class CTestDlg : public CDialog {
 public:
  // Both buttons write to the dialog's own log, so clicks and dialog events share one order. The
  // pointers stay valid because the dialog owns the log and the buttons alike.
  explicit CTestDlg(const DialogTemplate* pTemplate) : CDialog(pTemplate) {
    m_btnClose.m_pLog = &m_aLog;
    m_btnMin.m_pLog = &m_aLog;
  }
  std::vector<std::string> m_aLog;
  CTestButton m_btnClose;
  CTestButton m_btnMin;
  CWnd m_panel;
  bool m_bEndInInit = false;
  bool m_bHideInInit = false;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1030, m_btnClose);
    DDX_Control(pDX, 1000, m_btnMin);
  }
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    // The base class goes first, and its -1 must be passed on, since that is what makes window
    // creation fail.
    if (CDialog::OnCreate(lpcs) == -1) return -1;
    m_aLog.push_back("create");
    // Children made here come before the template's controls.
    m_panel.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 25, 100, 60), this, 106);
    return 0;
  }
  BOOL OnInitDialog() override {
    // The base call runs DoDataExchange, which binds the two button objects to their windows.
    CDialog::OnInitDialog();
    m_aLog.push_back("init");
    // Without SWP_FRAMECHANGED the client area would keep its old size after the caption is gone.
    ModifyStyle(WS_CAPTION, WS_MINIMIZEBOX, SWP_FRAMECHANGED);
    SetWindowText(Gbk(u8"新旧").c_str());
    SetWindowPos(nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
    if (m_bHideInInit) SetWindowPos(&wndNoTopMost, 0, 0, 0, 0, SWP_HIDEWINDOW);
    if (m_bEndInInit) EndDialog(IDABORT);
    return TRUE;
  }
  void OnOK() override {
    m_aLog.push_back("ok");
    CDialog::OnOK();
  }
  void OnCancel() override {
    m_aLog.push_back("cancel");
    CDialog::OnCancel();
  }
  afx_msg void OnClose1030() {
    m_aLog.push_back("close clicked");
    // Goes through the virtual OnOK, so the log shows "close clicked" and then "ok".
    OnOK();
  }
  afx_msg void OnMin1000() {
    m_aLog.push_back("min clicked");
    ShowWindow(SW_MINIMIZE);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
  ON_WM_CREATE()
  ON_BN_CLICKED(1030, &CTestDlg::OnClose1030)
  ON_BN_CLICKED(1000, &CTestDlg::OnMin1000)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    // A fixed screen size makes the centred position below predictable.
    headless::Driver().SetScreenSize(1024, 768);
    RegisterTestControl();
  }
  void TearDown() override { headless::Reset(); }
};

TEST_F(DialogTest, TemplateUnitsFollowTheDialogFont) {
  DialogTemplate t = MainTemplate();
  // Without a caption no frame is added, so the client area has exactly the template's size.
  t.m_dwStyle &= ~(WS_VISIBLE | WS_CAPTION);
  HWND hDlg = CreateDialogIndirectParamA(nullptr, &t, nullptr, nullptr, 0);
  ASSERT_NE(hDlg, nullptr);
  RECT rc;
  GetClientRect(hDlg, &rc);
  // 9-point 宋体 is 12 pixels high: base units 6 x 12.
  EXPECT_EQ(rc.right, MulDiv(287, 6, 4));
  EXPECT_EQ(rc.bottom, MulDiv(178, 12, 8));
  HWND hBtn = GetDlgItem(hDlg, 1000);
  ASSERT_NE(hBtn, nullptr);
  GetWindowRect(hBtn, &rc);
  // GetWindowRect gives screen coordinates; both corners are turned into client ones so that left
  // can be compared with the template.
  MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
  EXPECT_EQ(rc.left, MulDiv(243, 6, 4));
  EXPECT_EQ(rc.right - rc.left, MulDiv(14, 6, 4));
  EXPECT_EQ(rc.bottom - rc.top, MulDiv(14, 12, 8));
  EXPECT_NE(SendMessageA(hBtn, WM_GETFONT, 0, 0), 0);
  RECT du{243, 0, 257, 14};
  EXPECT_TRUE(MapDialogRect(hDlg, &du));
  EXPECT_EQ(du.left, MulDiv(243, 6, 4));
  DestroyWindow(hDlg);
}

TEST_F(DialogTest, DoModalRunsUntilEnterAndCentresTheWindow) {
  const DialogTemplate t = MainTemplate();
  CTestDlg dlg(&t);
  HWND hSeen = nullptr;
  headless::WhenIdle([&] {
    hSeen = dlg.m_hWnd;
    ASSERT_TRUE(IsWindowVisible(hSeen));
    CRect rc;
    dlg.GetWindowRect(&rc);
    // Centring uses the 500 x 300 size set in OnInitDialog: (1024 - 500) / 2 = 262 and (768 - 300)
    // / 2 = 234.
    EXPECT_EQ(rc, CRect(262, 234, 762, 534));
    CRect rcClient;
    dlg.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient, CRect(0, 0, 500, 300));  // no frame any more
    EXPECT_EQ(dlg.m_btnClose.m_hWnd, GetDlgItem(hSeen, 1030));
    EXPECT_EQ(GetDlgItem(hSeen, 106), dlg.m_panel.m_hWnd);
    // Children in creation order: the panel made in WM_CREATE comes first.
    EXPECT_EQ(GetWindow(hSeen, GW_CHILD), dlg.m_panel.m_hWnd);
    headless::KeyPress(VK_RETURN);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_THAT(dlg.m_aLog, ElementsAre("create", "init", "ok"));
  // The handle was saved in the callback because the dialog object forgets its own once the window
  // is destroyed.
  EXPECT_FALSE(IsWindow(hSeen));
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.m_btnClose.m_hWnd, nullptr);
}

TEST_F(DialogTest, EscapeCancelsAndBoundControlsRouteTheirClicks) {
  const DialogTemplate t = MainTemplate();
  {
    CTestDlg dlg(&t);
    headless::WhenIdle([&] { headless::KeyPress(VK_ESCAPE); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_aLog.back(), "cancel");
  }
  {
    CTestDlg dlg(&t);
    headless::WhenIdle([&] {
      // Minimize through control 1000, then close through control 1030.
      CRect rc;
      dlg.m_btnMin.GetWindowRect(&rc);
      headless::Click(rc.left + 2, rc.top + 2);
    });
    // A separate idle turn is needed: the first click only posts its command, and the dialog is
    // minimised when that is handled. It is then restored so that control 1030 can be clicked.
    headless::WhenIdle([&] {
      EXPECT_TRUE(dlg.IsIconic());
      dlg.ShowWindow(SW_RESTORE);
      CRect rc;
      dlg.m_btnClose.GetWindowRect(&rc);
      headless::Click(rc.left + 2, rc.top + 2);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_THAT(dlg.m_aLog, ElementsAre("create", "init", "button 1000", "min clicked", "button 1030",
                                        "close clicked", "ok"));
  }
}

TEST_F(DialogTest, EndingOrHidingDuringInitialisation) {
  const DialogTemplate t = MainTemplate();
  {
    CTestDlg dlg(&t);
    dlg.m_bEndInInit = true;
    EXPECT_EQ(dlg.DoModal(), IDABORT);
  }
  {
    // A dialog that hides itself in its initialisation stays hidden.
    CTestDlg dlg(&t);
    dlg.m_bHideInInit = true;
    headless::WhenIdle([&] {
      EXPECT_FALSE(dlg.IsWindowVisible());
      // WM_CLOSE takes the cancel path, which ends the hidden dialog with IDCANCEL.
      dlg.PostMessage(WM_CLOSE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
}

TEST_F(DialogTest, AControlThatCannotBeMadeFailsTheDialog) {
  DialogTemplate t = MainTemplate();
  // The class is not registered, so this control cannot be created, and DoModal returns -1 without
  // leaving a window.
  t.Control("NoSuchClass", "", 5, WS_CHILD, 0, 0, 1, 1);
  CTestDlg dlg(&t);
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// ---- Hosted components --------------------------------------------------------------
const char* const kFakeClsid = "{11111111-2222-3333-4444-555555555555}";

// Stands in for a hosted component: it logs each property set and method call, and sends events
// through the sink its host installs.
class FakeComponent : public IDispatchObject {
 public:
  // Static because the registered factory creates the object without arguments. It must point to a
  // live log before the dialog is made.
  static inline std::vector<std::string>* s_pLog = nullptr;
  bool SetProperty(DISPID dispid, const VARIANT& value) override {
    SHORT s = 0;
    VariantGetI2(value, &s);
    s_pLog->push_back("put " + std::to_string(dispid) + "=" + std::to_string(s));
    return true;
  }
  bool Invoke(DISPID dispid, const std::vector<VARIANT>& args, VARIANT* result) override {
    std::string str;
    if (!args.empty()) VariantGetBstr(args[0], &str);
    s_pLog->push_back("invoke " + std::to_string(dispid) + " " + str);
    // 0x4C is 76 in the log. Both events fire before Invoke returns, so the dialog's handlers run
    // while its own call is still in progress.
    if (dispid == 0x4C) {
      // Progress, then finished, as the export control reports them.
      m_sink(2, {VariantFromR8(1.5), VariantFromR8(10.0)});
      m_sink(1, {});
    }
    if (result != nullptr) *result = VariantFromBool(TRUE);
    return true;
  }
  void SetEventSink(DispatchEventSink sink) override { m_sink = std::move(sink); }

 private:
  DispatchEventSink m_sink;
};

class CHostDlg : public CDialog {
 public:
  explicit CHostDlg(const DialogTemplate* pTemplate) : CDialog(pTemplate) {}
  std::vector<std::string> m_aLog;
  CWnd m_video;

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1001, m_video); }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // 0x0B is property 11, logged as "put 11=288".
    m_video.SetProperty(0x0B, VT_I2, 288);
    // Lists the argument types for InvokeHelper, which takes variable arguments and cannot know
    // them otherwise; the list must match what is passed.
    static BYTE s_params[] = VTS_BSTR;
    BOOL bResult = FALSE;
    m_video.InvokeHelper(0x4C, DISPATCH_METHOD, VT_BOOL, &bResult, s_params, "out.mpg");
    m_aLog.push_back(bResult ? "export true" : "export false");
    return TRUE;
  }
  void OnProgress(double dPos, double dTotal) {
    // Multiplied by ten to keep one decimal in an integer: 1.5 is logged as 15.
    m_aLog.push_back("progress " + std::to_string(static_cast<int>(dPos * 10)) + "/" +
                     std::to_string(static_cast<int>(dTotal)));
  }
  void OnFinished() {
    m_aLog.push_back("finished");
    // This runs inside OnInitDialog, during InvokeHelper; the rest of OnInitDialog still executes,
    // and DoModal then returns IDOK.
    EndDialog(IDOK);
  }
  DECLARE_EVENTSINK_MAP()
};

// Each entry pairs control 1001 and an event number with a handler, whose parameters must match
// the listed types: event 2 carries two doubles, event 1 nothing.
BEGIN_EVENTSINK_MAP(CHostDlg, CDialog)
  ON_EVENT(CHostDlg, 1001, 1, OnFinished, VTS_NONE)
  ON_EVENT(CHostDlg, 1001, 2, OnProgress, VTS_R8 VTS_R8)
END_EVENTSINK_MAP()

TEST_F(DialogTest, ComponentsFromTheTemplateTalkThroughTheirWrapper) {
  CLSID clsid;
  ASSERT_TRUE(CLSIDFromString(kFakeClsid, &clsid));
  // Must come before DoModal, because the template names the component by this class ID in place
  // of a window class.
  RegisterComponent(clsid, [] { return std::make_unique<FakeComponent>(); });
  const DialogTemplate t =
      DialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 125, 44)
          .Caption("7204958316-EXE1")
          .Control(kFakeClsid, "", 1001, WS_CHILD | WS_TABSTOP, 59, 19, 6, 6);
  CHostDlg dlg(&t);
  std::vector<std::string> aComponentLog;
  FakeComponent::s_pLog = &aComponentLog;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_THAT(aComponentLog, ElementsAre("put 11=288", "invoke 76 out.mpg"));
  // "export true" comes last because both events arrive before InvokeHelper returns its result.
  EXPECT_THAT(dlg.m_aLog, ElementsAre("progress 15/10", "finished", "export true"));
  // Removes the registration so that it does not outlive this test.
  UnregisterComponent(clsid);
}

}  // namespace
