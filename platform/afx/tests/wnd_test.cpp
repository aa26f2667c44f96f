/*
 * These tests drive real window objects through the headless platform and check how messages,
 * handles and object lifetimes fit together. The window classes append to a log or count their
 * calls, and the tests compare that record with the order in which messages were sent, posted or
 * produced by input. Other cases cover wrappers for windows without an object of their own, shared
 * class names, self-deleting objects and refused creation. The fixture starts the platform before
 * each test and resets it afterwards, so windows must be created inside a test body.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/testing/headless_test_api.h"

namespace {

using ::testing::ElementsAre;

// The number is assigned at run time, so it cannot be constexpr and needs ON_REGISTERED_MESSAGE
// rather than ON_MESSAGE in the map.
const UINT kRegistered = RegisterWindowMessageA("AfxTestRegistered");
constexpr UINT WM_MY_MESSAGE = WM_USER + 101;

// A window with a map of its own over a base with a map of its own.
class CBaseWnd : public CWnd {
 public:
  std::vector<std::string> m_aLog;

 protected:
  afx_msg void OnTimer(UINT_PTR nIDEvent) {
    m_aLog.push_back("base timer " + std::to_string(nIDEvent));
    CWnd::OnTimer(nIDEvent);
  }
  afx_msg void OnLButtonDown(UINT, CPoint point) {
    m_aLog.push_back("base down " + std::to_string(point.x) + "," + std::to_string(point.y));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class CTestWnd : public CBaseWnd {
 public:
  BOOL Create(const RECT& rc) {
    LPCSTR pszClass = AfxRegisterWndClass(CS_DBLCLKS, nullptr, nullptr, nullptr);
    return CreateEx(0, pszClass, "test", WS_POPUP | WS_VISIBLE, rc, nullptr, 0);
  }
  int m_nCreates = 0;
  int m_nPaints = 0;
  bool m_bDestroyedBeforeNcDestroy = false;
  bool m_bPostNcDestroy = false;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    // The base runs first, and its -1 is passed on because that value makes window creation fail.
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    ++m_nCreates;
    m_aLog.push_back(std::string("create ") + lpcs->lpszName);
    return 0;
  }
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    ++m_nPaints;
    dc.FillSolidRect(0, 0, 20, 10, RGB(0, 128, 255));
  }
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point) {
    m_aLog.push_back("derived down");
    // The entry in the derived map hides the base's entry for the same message, so the base
    // handler runs only through this explicit call.
    CBaseWnd::OnLButtonDown(nFlags, point);
  }
  afx_msg LRESULT OnMyMessage(WPARAM wParam, LPARAM lParam) {
    m_aLog.push_back("my " + std::to_string(wParam) + " " + std::to_string(lParam));
    return 77;
  }
  afx_msg LRESULT OnRegistered(WPARAM, LPARAM) {
    m_aLog.push_back("registered");
    return 5;
  }
  afx_msg void OnGo() { m_aLog.push_back("go"); }
  afx_msg void OnRange(UINT nID) { m_aLog.push_back("range " + std::to_string(nID)); }
  afx_msg void OnSelChange() { m_aLog.push_back("selchange"); }
  afx_msg void OnDestroy() {
    m_aLog.push_back("destroy");
    CWnd::OnDestroy();
  }
  // Tests keep this object on the stack, so it records the call and must not delete itself.
  void PostNcDestroy() override { m_bPostNcDestroy = true; }
  DECLARE_MESSAGE_MAP()
};

// There is no timer entry here: WM_TIMER is found in CBaseWnd's map, which the lookup goes on to
// when this one has no match.
BEGIN_MESSAGE_MAP(CTestWnd, CBaseWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_MY_MESSAGE, &CTestWnd::OnMyMessage)
  ON_REGISTERED_MESSAGE(kRegistered, &CTestWnd::OnRegistered)
  ON_COMMAND(1000, &CTestWnd::OnGo)
  ON_COMMAND_RANGE(2000, 2005, &CTestWnd::OnRange)
  ON_CBN_SELCHANGE(102, &CTestWnd::OnSelChange)
END_MESSAGE_MAP()

class WndTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Start(); }
  void TearDown() override { headless::Reset(); }
};

TEST_F(WndTest, MessagesReachTheirHandlersThroughTheMaps) {
  CTestWnd wnd;
  ASSERT_TRUE(wnd.Create(RECT{50, 50, 150, 100}));
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  EXPECT_EQ(wnd.m_nCreates, 1);
  // Painting waits until the queue is otherwise empty, so the paint count is checked only after
  // the queue has run dry.
  headless::RunUntilIdle();
  EXPECT_EQ(wnd.m_nPaints, 1);
  EXPECT_EQ(headless::WindowPixel(wnd.m_hWnd, 5, 5), RGB(0, 128, 255));

  wnd.m_aLog.clear();
  EXPECT_EQ(wnd.SendMessage(WM_MY_MESSAGE, 3, 4), 77);
  EXPECT_EQ(wnd.SendMessage(kRegistered), 5);
  // A command without a control, as a picture button posts it.
  wnd.PostMessage(WM_COMMAND, 1000, 0);
  wnd.PostMessage(WM_COMMAND, 2003, 0);
  wnd.PostMessage(WM_COMMAND, 2006, 0);  // outside the range
  // The low word holds the control's id and the high word the notification code. Being sent, it is
  // handled at once and is logged before the commands posted above it.
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(102, CBN_SELCHANGE), 0);
  wnd.SetTimer(7, 50);
  // The click is given in screen coordinates; with the window at (50, 50), (60, 70) arrives as
  // client point (10, 20).
  headless::Click(60, 70);
  headless::AdvanceClock(50);
  // Command 2006 leaves no entry, as the range ends at 2005. The timer comes last because its 50
  // ms pass only when the clock is advanced.
  EXPECT_THAT(wnd.m_aLog, ElementsAre("my 3 4", "registered", "selchange", "go", "range 2003", "derived down",
                                      "base down 10,20", "base timer 7"));
}

TEST_F(WndTest, DestructionDetachesTheObject) {
  CTestWnd wnd;
  ASSERT_TRUE(wnd.Create(RECT{0, 0, 10, 10}));
  // The handle is saved because destruction clears m_hWnd, and the lookups below need the old
  // value.
  HWND hWnd = wnd.m_hWnd;
  wnd.DestroyWindow();
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_TRUE(wnd.m_bPostNcDestroy);
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
  // FromHandle makes no temporary wrapper for a handle that is no longer a window.
  EXPECT_EQ(CWnd::FromHandle(hWnd), nullptr);
  EXPECT_EQ(wnd.m_aLog.back(), "destroy");
}

TEST_F(WndTest, AnObjectDestroysItsWindowWhenItGoes) {
  // Declared outside the block so that the handle outlives the object that owned the window.
  HWND hWnd;
  {
    CTestWnd wnd;
    ASSERT_TRUE(wnd.Create(RECT{0, 0, 10, 10}));
    hWnd = wnd.m_hWnd;
  }
  EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(WndTest, TemporaryObjectsWrapForeignWindows) {
  CTestWnd wnd;
  ASSERT_TRUE(wnd.Create(RECT{0, 0, 100, 100}));
  // Created through the plain API, the child has no object of its own, so GetDlgItem must supply a
  // wrapper.
  HWND hChild = CreateWindowExA(0, AfxRegisterWndClass(0), "kid", WS_CHILD | WS_VISIBLE, 1, 2, 30, 40, wnd.m_hWnd,
                                reinterpret_cast<HMENU>(9), nullptr, nullptr);
  CWnd* pKid = wnd.GetDlgItem(9);
  ASSERT_NE(pKid, nullptr);
  EXPECT_EQ(pKid->m_hWnd, hChild);
  // The parent does have its own object, so that very object comes back and not a new wrapper.
  EXPECT_EQ(pKid->GetParent(), &wnd);
  EXPECT_EQ(pKid->GetDlgCtrlID(), 9);
  CString str;
  pKid->GetWindowText(str);
  EXPECT_STREQ(str, "kid");
  CRect rc;
  pKid->GetWindowRect(&rc);
  wnd.ScreenToClient(&rc);
  // Position (1, 2) and size 30 by 40 give right 31 and bottom 42 once the screen rectangle is
  // mapped back to the parent.
  EXPECT_EQ(rc, CRect(1, 2, 31, 42));
  // Styles change in place; the frame follows with SWP_FRAMECHANGED.
  EXPECT_TRUE(wnd.ModifyStyle(0, WS_CAPTION, SWP_FRAMECHANGED));
  wnd.GetClientRect(&rc);
  // The caption style takes 24 pixels from the height of 100, leaving 76.
  EXPECT_EQ(rc.Height(), 100 - 3 - 18 - 3);
  // The style bit is already set, so nothing changes and the call reports FALSE.
  EXPECT_FALSE(wnd.ModifyStyle(0, WS_CAPTION));
  DestroyWindow(hChild);
  // The cleanup discards wrappers whose windows are gone, so pKid must not be used from here on.
  AfxIdleCleanup();
  EXPECT_EQ(wnd.GetDlgItem(9), nullptr);
}

TEST_F(WndTest, SameClassTraitsGiveTheSameClassName) {
  LPCSTR a = AfxRegisterWndClass(CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW);
  LPCSTR b = AfxRegisterWndClass(CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW);
  LPCSTR c = AfxRegisterWndClass(CS_DBLCLKS);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a, b);
  EXPECT_STRNE(a, c);
  WNDCLASSA wc;
  ASSERT_TRUE(GetClassInfoA(nullptr, a, &wc));
  EXPECT_EQ(wc.hbrBackground, nullptr);
  EXPECT_EQ(wc.style, CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW);
}

}  // namespace

namespace {

// A window object that lives on the heap and deletes itself with its window.
class CSelfDeleting : public CWnd {
 public:
  // Counts constructions minus destructions, which lets a test see that the object was deleted
  // without touching it.
  static inline int s_nAlive = 0;
  CSelfDeleting() { ++s_nAlive; }
  ~CSelfDeleting() override { --s_nAlive; }

 protected:
  afx_msg void OnLButtonDown(UINT, CPoint) {
    // Destruction is synchronous: WM_NCDESTROY arrives inside this call, and AfxCallWndProc then
    // runs PostNcDestroy, which deletes the object while this handler is still on the stack.
    DestroyWindow();
    // The object is gone here; nothing more may touch it.
  }
  void PostNcDestroy() override { delete this; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSelfDeleting, CWnd)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class CRefusing : public CWnd {
 protected:
  // Returning -1 from WM_CREATE makes the system destroy the half-made window and the creating
  // call fail.
  afx_msg int OnCreate(LPCREATESTRUCT) { return -1; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRefusing, CWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(WndTest, AHandlerMayDestroyItsWindowAndItsObject) {
  // Allocated with new because PostNcDestroy deletes it; the test itself must not.
  auto* p = new CSelfDeleting;
  ASSERT_TRUE(p->CreateEx(0, AfxRegisterWndClass(0), "self", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
  HWND hWnd = p->m_hWnd;
  headless::Click(10, 10);
  headless::Click(10, 10);  // a second click finds no window
  headless::RunUntilIdle();
  EXPECT_FALSE(IsWindow(hWnd));
  EXPECT_EQ(CSelfDeleting::s_nAlive, 0);
}

TEST_F(WndTest, CreateFailsWhenOnCreateRefuses) {
  CRefusing wnd;
  EXPECT_FALSE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 5, 5), nullptr, 0));
  // The window did exist briefly and was attached, so this checks that the failed creation
  // detached it again.
  EXPECT_EQ(wnd.m_hWnd, nullptr);
}

}  // namespace
