/*
 * Checks how messages travel: posted ones through a thread's queue, sent ones straight to the
 * handler, and both across threads. The single-threaded tests pump the queue by hand or with
 * RunUntilIdle. OtherThread supplies a second loop for the cross-thread ones, where a send has to
 * wait for the receiving thread. The last test posts plain functions instead of messages and
 * checks that the loop runs them on the test's thread.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/tests/test_windows.h"
#include "platform/system/ui_task.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;

class QueueTest : public WindowTest {};

TEST_F(QueueTest, PostedMessagesKeepTheirOrderAndQuitComesLast) {
  HWND h = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
  // Called before the posts on purpose: the quit is held back until the posted messages have been
  // taken.
  PostQuitMessage(3);
  PostMessageA(h, WM_USER + 1, 1, 2);
  PostMessageA(h, WM_USER + 2, 0, 0);
  MSG msg;
  // PM_NOREMOVE leaves the message queued, so the GetMessageA below returns the same one.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_EQ(msg.lParam, 2);
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  // GetMessageA returns FALSE for WM_QUIT but still fills msg; wParam is the exit code given to
  // PostQuitMessage.
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  // The quit is delivered once; a later peek finds an empty queue.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, SendRunsTheHandlerBeforeReturning) {
  int nCalls = 0;
  HWND h = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0,
                      [&](HWND, UINT uMsg, WPARAM w, LPARAM) -> std::optional<LRESULT> {
                        if (uMsg != WM_USER) return std::nullopt;
                        ++nCalls;
                        return static_cast<LRESULT>(w * 2);
                      });
  // No loop runs here: the handler is called directly and its result, 21 * 2, is the return value.
  EXPECT_EQ(SendMessageA(h, WM_USER, 21, 0), 42);
  EXPECT_EQ(nCalls, 1);
}

TEST_F(QueueTest, MessagesToAWindowThatDiedAreDropped) {
  int nSeen = 0;
  HWND h = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0,
                      [&](HWND hWnd, UINT uMsg, WPARAM, LPARAM) -> std::optional<LRESULT> {
                        if (uMsg == WM_USER) {
                          ++nSeen;
                          // The handler ends its own window mid-dispatch.
                          DestroyWindow(hWnd);
                          // Calls on the window just destroyed must do nothing and must not crash.
                          SetWindowTextA(hWnd, "late");
                          InvalidateRect(hWnd, nullptr, TRUE);
                          return 0;
                        }
                        return std::nullopt;
                      });
  // The timer has to die with the window: 100 ms later, ten periods, no WM_TIMER may have been
  // logged.
  SetTimer(h, 7, 10, nullptr);
  PostMessageA(h, WM_USER, 0, 0);
  // Still queued when the first message destroys the window, so it is dropped and nSeen stays 1.
  PostMessageA(h, WM_USER, 0, 0);
  headless::RunUntilIdle();
  headless::AdvanceClock(100);
  EXPECT_EQ(nSeen, 1);
  EXPECT_TRUE(Recorder::Get().Only({WM_TIMER}).empty());
  // A message built by hand for the dead window is refused as well, with result 0.
  MSG msg{h, WM_USER, 0, 0, 0, {0, 0}};
  EXPECT_EQ(DispatchMessageA(&msg), 0);
  EXPECT_EQ(nSeen, 1);
}

TEST_F(QueueTest, RegisteredMessagesAreSharedByName) {
  const UINT a = RegisterWindowMessageA("PL_MSG_LOADALLVCD");
  // Registered messages lie at 0xC000 and above, clear of WM_USER and WM_APP numbers.
  EXPECT_GE(a, 0xC000u);
  // Names compare without regard to case.
  EXPECT_EQ(RegisterWindowMessageA("pl_msg_loadallvcd"), a);
  EXPECT_NE(RegisterWindowMessageA("PL_MSG_LOADPLCONTROLEXIT"), a);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
  EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
}

// A second user-interface thread with its own window and message loop.
class OtherThread {
 public:
  // The window is created on the new thread because a window belongs to the thread that made it.
  // The constructor returns only once m_bReady is set, after m_hWnd, so callers can use m_hWnd at
  // once.
  explicit OtherThread(Handler h) {
    m_thread = std::thread([this, h] {
      m_hWnd = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0, h);
      m_bReady = true;
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
      DestroyWindow(m_hWnd);
    });
    while (!m_bReady) std::this_thread::yield();
  }
  ~OtherThread() { Stop(); }
  // Ends the thread's loop after what it has queued, and waits for it.
  void Stop() {
    // Makes a second call harmless, as when the destructor follows an explicit Stop.
    if (!m_thread.joinable()) return;
    // PostQuitMessage would end the caller's own loop, so the quit is posted to the other thread
    // by id.
    PostThreadMessageA(GetWindowThreadProcessId(m_hWnd, nullptr), WM_QUIT, 0, 0);
    m_thread.join();
  }
  HWND m_hWnd = nullptr;

 private:
  std::atomic<bool> m_bReady{false};
  std::thread m_thread;
};

TEST_F(QueueTest, SendToAnotherThreadWaitsForItsLoop) {
  std::atomic<int> nPosted{0};
  std::thread::id idHandler;
  OtherThread other([&](HWND, UINT uMsg, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (uMsg == WM_USER) {
      // A plain variable is enough: the test reads it only after SendMessageA has returned, which
      // is after this handler has finished.
      idHandler = std::this_thread::get_id();
      return static_cast<LRESULT>(w + 1);
    }
    if (uMsg == WM_USER + 1) {
      ++nPosted;
      return 0;
    }
    return std::nullopt;
  });
  EXPECT_EQ(SendMessageA(other.m_hWnd, WM_USER, 41, 0), 42);
  EXPECT_NE(idHandler, std::this_thread::get_id());
  // Posting from several threads at once loses nothing.
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([&] {
      for (int i = 0; i < 250; ++i) PostMessageA(other.m_hWnd, WM_USER + 1, 0, 0);
    });
  // All posters must be finished before Stop, or its quit could overtake some of the 4 * 250 =
  // 1000 posts.
  for (auto& t : posters) t.join();
  // The quit that ends the other loop queues behind every post: once that
  // thread is gone, all of them ran.
  other.Stop();
  EXPECT_EQ(nPosted.load(), 1000);
}

TEST_F(QueueTest, ThreadsSendingToEachOtherDoNotLockUp) {
  HWND hMine = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0,
                          [&](HWND, UINT uMsg, WPARAM, LPARAM) -> std::optional<LRESULT> {
                            if (uMsg == WM_USER + 5) return 5;
                            return std::nullopt;
                          });
  OtherThread other([&](HWND, UINT uMsg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // While this thread handles our send, it sends back to us.
    if (uMsg == WM_USER) return SendMessageA(hMine, WM_USER + 5, 0, 0) + 10;
    return std::nullopt;
  });
  EXPECT_EQ(SendMessageA(other.m_hWnd, WM_USER, 0, 0), 15);
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

TEST_F(QueueTest, UiTasksFromOtherThreadsRunInsideTheMessageLoop) {
  std::thread::id idRan;
  int nRuns = 0;
  std::thread worker([&] {
    EXPECT_TRUE(PostUiTask([&] {
      idRan = std::this_thread::get_id();
      ++nRuns;
    }));
  });
  // The worker is done, yet the task has not run: posting only queues it. The task refers to this
  // test's locals, so it has to run before the test returns.
  worker.join();
  EXPECT_EQ(nRuns, 0);
  headless::RunUntilIdle();
  EXPECT_EQ(nRuns, 1);
  EXPECT_EQ(idRan, std::this_thread::get_id());
}

}  // namespace
}  // namespace coretest
