/*
 * Checks the window manager through its Win32 calls: creation and destruction order, stale
 * handles, frames, placement, minimizing, titles, ownership and rectangle arithmetic. Windows are
 * made with MakeWindow, and their procedure logs each message before a handler or the default
 * procedure answers it. Tests usually clear the log just before the step of interest and then
 * compare what it gathered. The last test adds a second thread that reads the window tree while
 * the first one changes it.
 */
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/tests/test_windows.h"
#include "platform/testing/gbk_text.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;

class WindowsTest : public WindowTest {};

TEST_F(WindowsTest, CreationSendsItsMessagesInOrder) {
  HWND hParent = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{10, 20, 210, 120});
  // Drops the parent's own creation messages, so that the order checked below is the child's
  // alone.
  Recorder::Get().Clear();
  const CREATESTRUCTA* pSeen = nullptr;
  std::string strName;
  HWND hChild = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{5, 6, 55, 46}, hParent, 42,
                           [&](HWND, UINT uMsg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
                             if (uMsg == WM_CREATE) {
                               pSeen = reinterpret_cast<const CREATESTRUCTA*>(lParam);
                               // Copied while the message runs, since the structure belongs to the
                               // creation call in progress.
                               strName = pSeen->lpszName;
                               // MakeWindow turns the rectangle into a size: 55 - 5 = 50 and 46 -
                               // 6 = 40.
                               EXPECT_EQ(pSeen->cx, 50);
                               EXPECT_EQ(pSeen->cy, 40);
                               EXPECT_EQ(pSeen->hwndParent, hParent);
                             }
                             return std::nullopt;
                           },
                           "TestWnd", "child");
  ASSERT_NE(hChild, nullptr);
  EXPECT_EQ(strName, "child");
  EXPECT_THAT(Recorder::Get().Messages({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
              ElementsAre(WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW));
  const auto sizes = Recorder::Get().Only({WM_SIZE});
  // WM_SIZE carries the client size, which equals the full size here because the child has no
  // frame.
  EXPECT_EQ(sizes[0].m_lParam, MAKELPARAM(50, 40));
  // The position is relative to the parent's client area, so the parent's own place at (10,20)
  // does not show.
  EXPECT_EQ(Recorder::Get().Only({WM_MOVE})[0].m_lParam, MAKELPARAM(5, 6));
  EXPECT_EQ(GetDlgCtrlID(hChild), 42);
  EXPECT_EQ(GetDlgItem(hParent, 42), hChild);
  EXPECT_EQ(GetParent(hChild), hParent);
  EXPECT_TRUE(IsChild(hParent, hChild));
  char sz[16];
  EXPECT_EQ(GetWindowTextA(hChild, sz, sizeof(sz)), 5);
  EXPECT_STREQ(sz, "child");
}

TEST_F(WindowsTest, CreateFailsWhenCreateAnswersMinusOne) {
  HWND hSeen = nullptr;
  HWND h = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0,
                      [&](HWND hWnd, UINT uMsg, WPARAM, LPARAM) -> std::optional<LRESULT> {
                        if (uMsg == WM_CREATE) {
                          // Creation returns null, so this is the only way for the test to learn
                          // the handle.
                          hSeen = hWnd;
                          return -1;
                        }
                        return std::nullopt;
                      });
  EXPECT_EQ(h, nullptr);
  ASSERT_NE(hSeen, nullptr);
  EXPECT_FALSE(IsWindow(hSeen));
  // A refused window is still torn down with the usual messages, so a procedure can release what
  // it set up earlier.
  EXPECT_THAT(Recorder::Get().Messages({WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              ElementsAre(WM_CREATE, WM_DESTROY, WM_NCDESTROY));
}

TEST_F(WindowsTest, DestructionGoesParentsFirstThenChildrenFirst) {
  // The tree is hTop with children hA and hB, and hA1 inside hA.
  HWND hTop = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND hA = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, hTop, 1);
  HWND hA1 = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, hA, 2);
  HWND hB = MakeWindow(WS_CHILD, RECT{50, 50, 60, 60}, hTop, 3);
  Recorder::Get().Clear();
  EXPECT_TRUE(DestroyWindow(hTop));
  // WM_DESTROY goes from the top down, so a parent hears it while its children still exist.
  // WM_NCDESTROY comes back from the bottom up, so a window is finished only after its children.
  EXPECT_THAT(Recorder::Get().Windows(WM_DESTROY), ElementsAre(hTop, hA, hA1, hB));
  EXPECT_THAT(Recorder::Get().Windows(WM_NCDESTROY), ElementsAre(hA1, hA, hB, hTop));
  for (HWND h : {hTop, hA, hA1, hB}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(hTop));
}

TEST_F(WindowsTest, DeadAndMadeUpHandlesFailQuietly) {
  HWND hDead = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
  DestroyWindow(hDead);
  // A new window may reuse the slot; the old handle must not reach it.
  HWND hNew = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
  EXPECT_NE(hNew, hDead);
  // Three kinds of bad handle: one that was valid once, an invented number and a negative value.
  for (HWND h : {hDead, reinterpret_cast<HWND>(0x12345), reinterpret_cast<HWND>(-7)}) {
    RECT rc;
    // Filled beforehand so that the check for an empty string proves the call wrote a terminator
    // even though it failed.
    char sz[8] = "x";
    POINT pt{1, 1};
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(GetWindowRect(h, &rc));
    EXPECT_FALSE(GetClientRect(h, &rc));
    EXPECT_FALSE(ClientToScreen(h, &pt));
    EXPECT_EQ(GetWindowTextA(h, sz, sizeof(sz)), 0);
    EXPECT_EQ(sz[0], '\0');
    EXPECT_FALSE(SetWindowTextA(h, "a"));
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_FALSE(MoveWindow(h, 0, 0, 1, 1, TRUE));
    EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(h, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(InvalidateRect(h, nullptr, TRUE));
    EXPECT_EQ(SetTimer(h, 1, 10, nullptr), 0u);
    EXPECT_EQ(GetParent(h), nullptr);
    // A bad parent makes the creation fail; the child does not turn into a top-level window.
    EXPECT_EQ(CreateWindowExA(0, "TestWnd", "", WS_CHILD, 0, 0, 1, 1, h, nullptr, nullptr, nullptr), nullptr);
  }
  // None of the calls on the old handle may have touched the newer window.
  EXPECT_TRUE(IsWindow(hNew));
}

TEST_F(WindowsTest, CaptionFrameAndItsRemoval) {
  HWND h = MakeWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU, RECT{100, 50, 300, 150});
  RECT rc;
  GetWindowRect(h, &rc);
  EXPECT_EQ(rc.left, 100);
  EXPECT_EQ(rc.bottom, 150);
  GetClientRect(h, &rc);
  EXPECT_EQ(rc.right, 200 - 3 - 3);
  // The height loses a 3 pixel border at top and bottom and an 18 pixel caption, leaving 76.
  EXPECT_EQ(rc.bottom, 100 - 3 - 18 - 3);
  POINT pt{0, 0};
  ClientToScreen(h, &pt);
  EXPECT_EQ(pt.x, 103);
  // The client origin lies below the top border and the caption, at 50 + 3 + 18 = 71.
  EXPECT_EQ(pt.y, 50 + 3 + 18);
  ScreenToClient(h, &pt);
  EXPECT_EQ(pt.x, 0);

  // Removing the caption changes nothing until the frame is recomputed.
  SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) & ~static_cast<LONG>(WS_CAPTION));
  GetClientRect(h, &rc);
  EXPECT_EQ(rc.right, 194);
  Recorder::Get().Clear();
  // The zeros are ignored because of the no-move and no-size flags; the call only has the frame
  // recomputed. The outer size stays 200 by 100, but the client area grows from 194 by 76 to fill
  // it, and that is why a WM_SIZE follows.
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  GetClientRect(h, &rc);
  EXPECT_EQ(rc.right, 200);
  EXPECT_EQ(rc.bottom, 100);
  ASSERT_EQ(Recorder::Get().Only({WM_SIZE}).size(), 1u);
  EXPECT_EQ(Recorder::Get().Only({WM_SIZE})[0].m_lParam, MAKELPARAM(200, 100));
}

TEST_F(WindowsTest, PlacementFlagsAndNotifications) {
  HWND hTop = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
  HWND h = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 40}, hTop, 5);
  Recorder::Get().Clear();
  // With SWP_NOMOVE the zero position is ignored, so the right edge is 10 + 80 = 90 and no WM_MOVE
  // is sent.
  SetWindowPos(h, nullptr, 0, 0, 80, 20, SWP_NOMOVE | SWP_NOZORDER);
  RECT rc;
  GetWindowRect(h, &rc);
  EXPECT_EQ(rc.left, 10);
  EXPECT_EQ(rc.right, 90);
  EXPECT_THAT(Recorder::Get().Messages({WM_SIZE, WM_MOVE}), ElementsAre(WM_SIZE));
  Recorder::Get().Clear();
  // With SWP_NOSIZE the 1 by 1 size is ignored, so the bottom edge is 40 + 20 = 60. The parent
  // sits at the screen origin, so screen and parent coordinates agree.
  SetWindowPos(h, nullptr, 30, 40, 1, 1, SWP_NOSIZE | SWP_NOZORDER);
  GetWindowRect(h, &rc);
  EXPECT_EQ(rc.left, 30);
  EXPECT_EQ(rc.bottom, 60);
  EXPECT_THAT(Recorder::Get().Messages({WM_SIZE, WM_MOVE}), ElementsAre(WM_MOVE));
  EXPECT_EQ(Recorder::Get().Only({WM_MOVE})[0].m_lParam, MAKELPARAM(30, 40));
  Recorder::Get().Clear();
  MoveWindow(h, 1, 2, 3, 4, TRUE);
  // When both change, the size is announced before the move.
  EXPECT_THAT(Recorder::Get().Messages({WM_SIZE, WM_MOVE}), ElementsAre(WM_SIZE, WM_MOVE));
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
  EXPECT_FALSE(IsWindowVisible(h));
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  EXPECT_TRUE(IsWindowVisible(h));
  ShowWindow(hTop, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(h));  // its parent is hidden
}

TEST_F(WindowsTest, MinimizeAndRestore) {
  HWND h = MakeWindow(WS_POPUP | WS_VISIBLE | WS_MINIMIZEBOX, RECT{0, 0, 100, 80});
  Recorder::Get().Clear();
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  // Minimized is not hidden: the window still counts as visible.
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_NE(GetWindowLongA(h, GWL_STYLE) & static_cast<LONG>(WS_MINIMIZE), 0);
  auto sizes = Recorder::Get().Only({WM_SIZE});
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].m_wParam, SIZE_MINIMIZED);
  Recorder::Get().Clear();
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsIconic(h));
  sizes = Recorder::Get().Only({WM_SIZE});
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].m_wParam, SIZE_RESTORED);
  // The size from before minimizing comes back.
  EXPECT_EQ(sizes[0].m_lParam, MAKELPARAM(100, 80));
  // The restored window paints again.
  headless::RunUntilIdle();
  EXPECT_FALSE(Recorder::Get().Only({WM_PAINT}).empty());
}

TEST_F(WindowsTest, WithoutAWindowManagerMinimizeLeavesTheWindowAsItIs) {
  // Switched off before the window exists, so its whole life is spent without a window manager.
  headless::Driver().SetWindowManager(false);
  HWND h = MakeWindow(WS_POPUP | WS_VISIBLE | WS_MINIMIZEBOX, RECT{0, 0, 100, 80});
  SetActiveWindow(h);
  // Uses up the first paint, so that the WM_PAINT found at the end can come only from the later
  // InvalidateRect.
  headless::RunUntilIdle();
  Recorder::Get().Clear();
  for (int nCmd : {SW_MINIMIZE, SW_SHOWMINIMIZED, SW_SHOWMINNOACTIVE}) {
    ShowWindow(h, nCmd);
    EXPECT_FALSE(IsIconic(h)) << nCmd;
  }
  // The system command must take the same path as ShowWindow and also change nothing.
  SendMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(IsIconic(h));
  EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & static_cast<LONG>(WS_MINIMIZE), 0);
  EXPECT_TRUE(Recorder::Get().Only({WM_SIZE}).empty());
  EXPECT_EQ(GetActiveWindow(), h);
  // It still paints.
  InvalidateRect(h, nullptr, FALSE);
  headless::RunUntilIdle();
  EXPECT_FALSE(Recorder::Get().Only({WM_PAINT}).empty());
}

TEST_F(WindowsTest, TextIsBytesAndFindWindowSeesHiddenWindows) {
  const std::string strTitle = Gbk(u8"视频导出");
  const char* pszTitle = strTitle.c_str();
  HWND h = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0, nullptr, "TestBare", pszTitle);
  // Four characters of two bytes each in GBK; lengths count bytes.
  EXPECT_EQ(GetWindowTextLengthA(h), 8);
  char sz[5];
  // Five bytes leave room for four and the terminator, which is exactly two characters.
  EXPECT_EQ(GetWindowTextA(h, sz, sizeof(sz)), 4);
  EXPECT_EQ(std::memcmp(sz, pszTitle, 4), 0);
  EXPECT_EQ(FindWindowA(nullptr, pszTitle), h);
  // The class name is compared without regard to case, and when both class and title are given,
  // both have to match.
  EXPECT_EQ(FindWindowA("testbare", pszTitle), h);
  EXPECT_EQ(FindWindowA("TestWnd", pszTitle), nullptr);
  // The title must match as a whole; its first character alone finds nothing.
  EXPECT_EQ(FindWindowA(nullptr, Gbk(u8"视").c_str()), nullptr);
  SetWindowTextA(h, "7204958316-EXE1");
  EXPECT_EQ(FindWindowA(nullptr, pszTitle), nullptr);
  EXPECT_EQ(FindWindowA(nullptr, "7204958316-EXE1"), h);
  // Child windows are not top-level windows.
  HWND hTop = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
  MakeWindow(WS_CHILD, RECT{0, 0, 1, 1}, hTop, 1, nullptr, "TestWnd", "kid");
  EXPECT_EQ(FindWindowA(nullptr, "kid"), nullptr);
}

TEST_F(WindowsTest, EnableSendsEnableAndReportsThePreviousState) {
  HWND h = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
  // The result tells whether the window was disabled before the call, not whether the call
  // succeeded.
  EXPECT_FALSE(EnableWindow(h, FALSE));
  EXPECT_FALSE(IsWindowEnabled(h));
  EXPECT_TRUE(EnableWindow(h, FALSE));
  EXPECT_TRUE(EnableWindow(h, TRUE));
  EXPECT_TRUE(IsWindowEnabled(h));
  // Three calls but two changes: disabling a disabled window sends nothing.
  EXPECT_EQ(Recorder::Get().Only({WM_ENABLE}).size(), 2u);
}

TEST_F(WindowsTest, PopupsNameTheirOwnerAsParent) {
  HWND hOwner = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
  // For a popup the parent argument names an owner, so GetParent reports it although the popup is
  // not a child.
  HWND hPopup = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10}, hOwner);
  EXPECT_EQ(GetParent(hPopup), hOwner);
  EXPECT_EQ(GetWindow(hPopup, GW_OWNER), hOwner);
  EXPECT_FALSE(IsChild(hOwner, hPopup));
  // Owned windows go before their owner.
  Recorder::Get().Clear();
  DestroyWindow(hOwner);
  EXPECT_FALSE(IsWindow(hPopup));
  EXPECT_THAT(Recorder::Get().Windows(WM_NCDESTROY), ElementsAre(hPopup, hOwner));
}

TEST_F(WindowsTest, StylesThroughWindowLongs) {
  HWND h = MakeWindow(WS_POPUP | WS_CAPTION, RECT{0, 0, 10, 10}, nullptr, 0, nullptr, "TestWnd", "",
                      WS_EX_APPWINDOW);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE)), WS_EX_APPWINDOW);
  // Replaces the whole value, so the earlier extended style is gone afterwards.
  SetWindowLongA(h, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE)), WS_EX_TOOLWINDOW);
  SetWindowLongPtrA(h, GWL_USERDATA, 77);
  EXPECT_EQ(GetWindowLongPtrA(h, GWL_USERDATA), 77);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWL_WNDPROC)), &RecordingProc);
}

TEST_F(WindowsTest, RectangleHelpers) {
  RECT a;
  SetRect(&a, 0, 0, 10, 10);
  const RECT b{5, 5, 20, 20};
  RECT r;
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  // The cast to a const reference turns the temporary into something whose address can be taken;
  // it lives until the end of the statement.
  EXPECT_TRUE(EqualRect(&r, &(const RECT&)RECT{5, 5, 10, 10}));
  EXPECT_TRUE(UnionRect(&r, &a, &b));
  EXPECT_EQ(r.right, 20);
  const RECT far{30, 30, 40, 40};
  // Without an overlap the output is also emptied, so the previous union does not linger in r.
  EXPECT_FALSE(IntersectRect(&r, &a, &far));
  EXPECT_TRUE(IsRectEmpty(&r));
  EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));  // right edge excluded
  // Grows both sides: left becomes 0 - 2, top 0 - 1 and bottom 10 + 1. The offset that follows
  // takes the top from -1 to -2.
  InflateRect(&a, 2, 1);
  EXPECT_EQ(a.left, -2);
  EXPECT_EQ(a.bottom, 11);
  OffsetRect(&a, 2, -1);
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.top, -2);
  EXPECT_EQ(MulDiv(287, 6, 4), 431);  // 430.5 rounds away from zero
  EXPECT_EQ(MulDiv(178, 12, 8), 267);
  // -1.5 also rounds away from zero.
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);
  // A zero divisor gives -1 instead of a division fault.
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

// Another thread walks the tree of this thread's windows while this thread
// adds, restacks, moves and destroys children: every answer is a window of
// the tree or null, and no child list is read while it changes (a fresh
// parent each round makes its list grow, so an unguarded read would touch
// freed memory, which the sanitizer build reports).
TEST_F(WindowsTest, AnotherThreadWalksTheTreeWhileTheOwnerChangesIt) {
  HWND hTop = MakeWindow(WS_POPUP, RECT{0, 0, 200, 200});
  HWND hOther = MakeWindow(WS_CHILD, RECT{0, 0, 100, 100}, hTop, 1);
  ASSERT_NE(hOther, nullptr);
  // Shared between the threads, hence atomic. The walker only counts errors, and the main thread
  // judges them after joining it.
  std::atomic<bool> bDone{false};
  std::atomic<int> nWrong{0};
  std::atomic<int> nWalks{0};
  std::thread walker([&] {
    while (!bDone.load()) {
      for (HWND h = GetWindow(hTop, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        for (HWND hKid = GetWindow(h, GW_CHILD); hKid != nullptr; hKid = GetWindow(hKid, GW_HWNDNEXT)) {
          const HWND hParent = GetParent(hKid);
          // A child may be moved or destroyed between two calls, so a null parent is allowed. A
          // living parent has to be hMid or hOther, both directly under hTop; IsWindow excuses one
          // that died in the meantime.
          if (hParent != nullptr && GetParent(hParent) != hTop && IsWindow(hParent)) ++nWrong;
          if (IsChild(hTop, hKid) == FALSE && IsWindow(hKid)) ++nWrong;
        }
        // The answers are ignored; these calls are here to read the child lists while they change.
        GetDlgItem(h, 7);
        FindWindowExA(h, nullptr, nullptr, nullptr);
      }
      EnumChildWindows(hTop, [](HWND, LPARAM) -> BOOL { return TRUE; }, 0);
      // Counted only after a complete pass, which is what the wait at the end relies on.
      ++nWalks;
    }
  });
  for (int i = 0; i < 100; ++i) {
    HWND hMid = MakeWindow(WS_CHILD, RECT{0, 0, 50, 50}, hTop, 2);
    std::vector<HWND> aKids;
    // The ids run from 7 to 26, so the walker's search for 7 can find the first child.
    for (int k = 0; k < 20; ++k) aKids.push_back(MakeWindow(WS_CHILD, RECT{0, 0, 10, 10}, hMid, 7 + k));
    // Without SWP_NOZORDER this reorders the list, here by sending the first child to the bottom.
    SetWindowPos(aKids[0], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The ten even children move to hOther and are destroyed there; the ten odd ones go down with
    // hMid. Both lists are therefore edited in each round, and hOther ends up empty.
    for (int k = 0; k < 20; k += 2) SetParent(aKids[static_cast<size_t>(k)], hOther);
    for (int k = 0; k < 20; k += 2) DestroyWindow(aKids[static_cast<size_t>(k)]);
    DestroyWindow(hMid);
  }
  // A walk runs over the end state too.
  const int nBefore = nWalks.load();
  while (nWalks.load() < nBefore + 2) std::this_thread::yield();
  // Of the two walks awaited above, the first may have begun before the last change; the second
  // ran entirely on the final tree.
  bDone = true;
  // The walker uses this function's locals by reference, so it must end before they do.
  walker.join();
  EXPECT_EQ(nWrong.load(), 0);
  EXPECT_EQ(GetWindow(hTop, GW_CHILD), hOther);
  EXPECT_EQ(GetWindow(hOther, GW_CHILD), nullptr);
}

}  // namespace
}  // namespace coretest
