// Messages between programs, against a peer that speaks the wire format
// with plain Xlib on its own connection and thread (another program as far
// as the X server can tell). The two-process exchange of real platform
// programs is in the end-to-end tests.
#include "platform/drivers/x11/tests/x11_test_support.h"
// (after GoogleTest)
#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/afx/wnd.h"
#include "platform/core/foreign_windows.h"
#include "platform/drivers/x11/x11_messaging.h"
#include "platform/testing/gbk_text.h"

namespace {

using x11test::Count;
using x11test::UniqueTitle;

class Peer {
 public:
  // What the peer does with a send it receives: returns the result to
  // reply with, or nothing for no reply.
  using Handler = std::function<std::optional<long>(Peer&, const XClientMessageEvent&)>;

  Peer(const std::string& strUtf8Title, bool bPlatform, bool bWmNameOnly = false) {
    m_pDisplay = XOpenDisplay(nullptr);
    m_post = XInternAtom(m_pDisplay, "_PL_WINMSG_POST", False);
    m_send = XInternAtom(m_pDisplay, "_PL_WINMSG_SEND", False);
    m_reply = XInternAtom(m_pDisplay, "_PL_WINMSG_REPLY", False);
    m_window = XCreateSimpleWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), 0, 0, 10, 10, 0, 0, 0);
    m_replyWindow = XCreateSimpleWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), 0, 0, 1, 1, 0, 0, 0);
    if (bWmNameOnly) {
      XStoreName(m_pDisplay, m_window, strUtf8Title.c_str());
    } else {
      XChangeProperty(m_pDisplay, m_window, XInternAtom(m_pDisplay, "_NET_WM_NAME", False),
                      XInternAtom(m_pDisplay, "UTF8_STRING", False), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(strUtf8Title.data()),
                      static_cast<int>(strUtf8Title.size()));
    }
    if (bPlatform) {
      const long nPid = 1;
      XChangeProperty(m_pDisplay, m_window, XInternAtom(m_pDisplay, "_PL_WINDOW", False), XA_CARDINAL, 32,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(&nPid), 1);
    }
    XSync(m_pDisplay, False);
    m_thread = std::thread([this] { Run(); });
  }
  ~Peer() {
    m_bStop = true;
    m_thread.join();
    XCloseDisplay(m_pDisplay);
  }

  Window GetWindow() const { return m_window; }
  void SetHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
  }
  // Runs on the peer's thread (its connection is used there only).
  void Do(std::function<void()> task) {
    std::unique_lock<std::mutex> lock(m_mutex);
    bool bDone = false;
    m_aTasks.push_back([&] {
      task();
      std::lock_guard<std::mutex> l(m_mutex);
      bDone = true;
      m_cv.notify_all();
    });
    m_cv.wait(lock, [&] { return bDone; });
  }
  void DestroyWindow() {
    Do([this] {
      XDestroyWindow(m_pDisplay, m_window);
      XSync(m_pDisplay, False);
    });
  }
  std::vector<XClientMessageEvent> Received() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_aReceived;
  }
  // Waits until n messages arrived, with a ceiling far above any delivery.
  bool WaitReceived(size_t n) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::seconds(20), [&] { return m_aReceived.size() >= n; });
  }
  Atom AtomOf(const char* pszName) { return XInternAtom(m_pDisplay, pszName, False); }

  // On the peer's thread: a message to a window of the program under test.
  void PostTo(Window target, long nMsg, long wParam, long lParam, bool bAtom) {
    XEvent ev = Message(target, m_post, nMsg, wParam, lParam, bAtom ? 1 : 0, 0);
    XSendEvent(m_pDisplay, target, False, NoEventMask, &ev);
    XFlush(m_pDisplay);
  }
  // On the peer's thread: sends and waits for the reply, handling sends
  // that arrive meanwhile.
  std::optional<long> SendTo(Window target, long nMsg, long wParam, long lParam, bool bAtom) {
    const long nSequence = ++m_nSequence;
    XEvent ev = Message(target, m_send, nMsg, wParam, lParam, (nSequence << 1) | (bAtom ? 1 : 0),
                        static_cast<long>(m_replyWindow));
    XSendEvent(m_pDisplay, target, False, NoEventMask, &ev);
    XFlush(m_pDisplay);
    for (int i = 0; i < 300; ++i) {
      std::optional<long> result;
      Pump(20, nSequence, &result);
      if (result) return result;
    }
    return std::nullopt;
  }

 private:
  XEvent Message(Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = target;
    ev.xclient.message_type = type;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    ev.xclient.data.l[3] = l3;
    ev.xclient.data.l[4] = l4;
    return ev;
  }

  void Pump(int nTimeoutMs, long nWaitSequence, std::optional<long>* pResult) {
    if (XPending(m_pDisplay) == 0) {
      pollfd fd{ConnectionNumber(m_pDisplay), POLLIN, 0};
      poll(&fd, 1, nTimeoutMs);
    }
    while (XPending(m_pDisplay) > 0) {
      XEvent ev;
      XNextEvent(m_pDisplay, &ev);
      if (ev.type != ClientMessage) continue;
      const XClientMessageEvent& cm = ev.xclient;
      if (cm.message_type == m_reply) {
        if (cm.data.l[0] == nWaitSequence) *pResult = cm.data.l[1];
        continue;
      }
      Handler handler;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_aReceived.push_back(cm);
        handler = m_handler;
      }
      m_cv.notify_all();
      if (cm.message_type != m_send || !handler) continue;
      const std::optional<long> answer = handler(*this, cm);
      if (!answer) continue;
      XEvent reply = Message(static_cast<Window>(cm.data.l[4]), m_reply, (cm.data.l[3] >> 1) & 0x3FFFFFFF,
                             *answer, 1, 0, 0);
      XSendEvent(m_pDisplay, reply.xclient.window, False, NoEventMask, &reply);
      XFlush(m_pDisplay);
    }
  }

  void Run() {
    while (!m_bStop) {
      std::vector<std::function<void()>> aTasks;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        aTasks.swap(m_aTasks);
      }
      for (auto& task : aTasks) task();
      std::optional<long> unused;
      Pump(10, -1, &unused);
    }
  }

  Display* m_pDisplay = nullptr;
  Atom m_post = None;
  Atom m_send = None;
  Atom m_reply = None;
  Window m_window = None;
  Window m_replyWindow = None;
  long m_nSequence = 1000;
  std::thread m_thread;
  std::atomic<bool> m_bStop{false};
  std::mutex m_mutex;
  std::condition_variable m_cv;
  Handler m_handler;
  std::vector<XClientMessageEvent> m_aReceived;
  std::vector<std::function<void()>> m_aTasks;
};

// The same title in GBK and in UTF-8.
const std::string kExportGbk = Gbk(u8"视频导出");
constexpr const char* kExportUtf8 = "视频导出";

class X11MessagingTest : public x11test::X11Test {};

TEST_F(X11MessagingTest, FindWindowSeesOtherProgramsByTitle) {
  const std::string strSuffix = "-" + std::to_string(getpid());
  Peer exportWindow(kExportUtf8 + strSuffix, true);
  Peer oldStyle("7204958316-6" + strSuffix, true, true);
  HWND hLocal = Create(UniqueTitle("local"), WS_POPUP, 0, RECT{0, 0, 10, 10});

  HWND hExport = FindWindowA(nullptr, (kExportGbk + strSuffix).c_str());
  ASSERT_NE(hExport, nullptr);
  EXPECT_TRUE(core::IsForeignHandle(hExport));
  EXPECT_EQ(x11::WindowOfForeignHandle(hExport), exportWindow.GetWindow());
  HWND hOld = FindWindowA(nullptr, ("7204958316-6" + strSuffix).c_str());
  EXPECT_EQ(x11::WindowOfForeignHandle(hOld), oldStyle.GetWindow());

  // The class library's lookup wraps it like any window.
  EXPECT_TRUE(IsWindow(hExport));
  CWnd* pExport = CWnd::FindWindow(nullptr, (kExportGbk + strSuffix).c_str());
  ASSERT_NE(pExport, nullptr);
  EXPECT_EQ(pExport->GetSafeHwnd(), hExport);

  char szTitle[64];
  GetWindowTextA(hLocal, szTitle, sizeof(szTitle));
  EXPECT_EQ(FindWindowA(nullptr, szTitle), hLocal);
  EXPECT_EQ(FindWindowA(nullptr, ("nobody has this title" + strSuffix).c_str()), nullptr);
  // A class name limits the search to this program's windows.
  EXPECT_EQ(FindWindowA("X11TestWindow", (kExportGbk + strSuffix).c_str()), nullptr);
}

TEST_F(X11MessagingTest, PostCarriesRegisteredMessagesByName) {
  Peer peer(UniqueTitle("post-peer"), true);
  HWND hPeer = x11::ForeignHandle(peer.GetWindow());
  const UINT uMsg = RegisterWindowMessageA("PL_MSG_LOADALLVCD");
  ASSERT_TRUE(PostMessageA(hPeer, uMsg, 57, -5));
  ASSERT_TRUE(PostMessageA(hPeer, WM_USER + 3, 0xFFFFFFFFu, 0x7FFFFFFF));
  ASSERT_TRUE(peer.WaitReceived(2));
  const std::vector<XClientMessageEvent> a = peer.Received();
  EXPECT_EQ(a[0].message_type, peer.AtomOf("_PL_WINMSG_POST"));
  EXPECT_EQ(static_cast<Atom>(a[0].data.l[0]), peer.AtomOf("PL_MSG_LOADALLVCD"));
  EXPECT_EQ(a[0].data.l[3] & 1, 1);
  EXPECT_EQ(a[0].data.l[1], 57);
  EXPECT_EQ(a[0].data.l[2], -5);
  EXPECT_EQ(a[1].data.l[0], static_cast<long>(WM_USER + 3));
  EXPECT_EQ(a[1].data.l[3] & 1, 0);
  EXPECT_EQ(static_cast<std::uint32_t>(a[1].data.l[1]), 0xFFFFFFFFu);
  EXPECT_EQ(a[1].data.l[2], 0x7FFFFFFF);
}

TEST_F(X11MessagingTest, SendReturnsTheReceiversResult) {
  Peer peer(UniqueTitle("send-peer"), true);
  peer.SetHandler([](Peer&, const XClientMessageEvent& ev) -> std::optional<long> {
    return ev.data.l[1] * 1000 + ev.data.l[2];
  });
  HWND hPeer = x11::ForeignHandle(peer.GetWindow());
  EXPECT_EQ(SendMessageA(hPeer, RegisterWindowMessageA("PL_MSG_LOADALLVCD"), 838, 7), 838007);
  // Negative results survive the 32-bit trip.
  EXPECT_EQ(SendMessageA(hPeer, WM_USER, static_cast<WPARAM>(-1), -1), -1001);
}

// Reelwright's window is hidden at zero size; the host still reaches it.
TEST_F(X11MessagingTest, HiddenWindowReceivesPostsAndSends) {
  const UINT uExit = RegisterWindowMessageA("PL_MSG_LOADPLCONTROLEXIT");
  HWND h = Create(UniqueTitle("7204958316-EXE1"), WS_POPUP, 0, RECT{0, 0, 0, 0});
  ASSERT_NE(h, nullptr);
  x11test::Answerer() = [uExit](HWND, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (uMsg != uExit) return false;
    *pResult = static_cast<LRESULT>(wParam + lParam);
    return true;
  };
  Settle();
  const Window w = m_pDriver->XWindowOf(h);
  ASSERT_EQ(Attributes(w).map_state, IsUnmapped);
  Peer peer(UniqueTitle("host"), true);
  std::optional<long> result;
  std::atomic<bool> bDone{false};
  // The peer's calls run on its own thread while this one runs the loop.
  std::thread talker([&] {
    peer.Do([&] {
      peer.PostTo(w, static_cast<long>(peer.AtomOf("PL_MSG_LOADPLCONTROLEXIT")), 3, 4, true);
      result = peer.SendTo(w, static_cast<long>(peer.AtomOf("PL_MSG_LOADPLCONTROLEXIT")), 100, -30, true);
    });
    bDone = true;
  });
  EXPECT_TRUE(RunUntil([&] { return bDone.load(); }));
  talker.join();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, 70);
  // Both arrived with this program's own number for the name (in either
  // order: the send is handled at once, the post when the queue reaches it).
  std::vector<std::pair<WPARAM, LPARAM>> aGot;
  for (const x11test::Received& r : x11test::Log())
    if (r.m_hWnd == h && r.m_uMsg == uExit) aGot.emplace_back(r.m_wParam, r.m_lParam);
  std::sort(aGot.begin(), aGot.end());
  EXPECT_EQ(aGot, (std::vector<std::pair<WPARAM, LPARAM>>{{3, 4}, {100, -30}}));
}

// Each side sends to the other while its own send waits.
TEST_F(X11MessagingTest, CrossedSendsDoNotLockUp) {
  HWND h = Create(UniqueTitle("crossed"), WS_POPUP, 0, RECT{0, 0, 0, 0});
  x11test::Answerer() = [](HWND, UINT uMsg, WPARAM wParam, LPARAM, LRESULT* pResult) {
    if (uMsg != WM_USER + 9) return false;
    *pResult = static_cast<LRESULT>(wParam) + 1;
    return true;
  };
  Settle();
  const Window w = m_pDriver->XWindowOf(h);
  Peer peer(UniqueTitle("crossing-peer"), true);
  peer.SetHandler([w](Peer& p, const XClientMessageEvent& ev) -> std::optional<long> {
    // Before answering, ask the sender something and use its answer.
    const std::optional<long> inner = p.SendTo(w, WM_USER + 9, ev.data.l[1], 0, false);
    return inner ? *inner * 10 : -1;
  });
  EXPECT_EQ(SendMessageA(x11::ForeignHandle(peer.GetWindow()), WM_USER + 2, 4, 0), 50);
  EXPECT_EQ(Count(h, WM_USER + 9), 1);
}

TEST_F(X11MessagingTest, SendToAVanishedWindowReturnsAtOnce) {
  auto pPeer = std::make_unique<Peer>(UniqueTitle("vanishing"), true);
  HWND hPeer = x11::ForeignHandle(pPeer->GetWindow());
  EXPECT_TRUE(IsWindow(hPeer));
  pPeer->DestroyWindow();
  EXPECT_FALSE(IsWindow(hPeer));
  // The fixture's send timeout is 30 s: a send that ends well before it saw
  // the window go; the ceiling leaves room for a busy machine.
  constexpr auto kLongBeforeTheTimeout = std::chrono::seconds(10);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(SendMessageA(hPeer, WM_USER, 1, 2), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, kLongBeforeTheTimeout);

  // Gone while the sender waits: the receiver's program ends once the send
  // reached it (it never answers).
  pPeer = std::make_unique<Peer>(UniqueTitle("dying"), true);
  hPeer = x11::ForeignHandle(pPeer->GetWindow());
  Peer* pDying = pPeer.get();
  bool bReceived = false;
  std::thread killer([&] {
    bReceived = pDying->WaitReceived(1);
    pPeer.reset();
  });
  t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(SendMessageA(hPeer, WM_USER, 1, 2), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, kLongBeforeTheTimeout);
  killer.join();
  EXPECT_TRUE(bReceived);
}

TEST_F(X11MessagingTest, SilentReceiverTimesOut) {
  Peer peer(UniqueTitle("silent"), true);
  m_pDriver->SetSendTimeoutMs(300);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(SendMessageA(x11::ForeignHandle(peer.GetWindow()), WM_USER, 1, 2), 0);
  const auto elapsed = std::chrono::steady_clock::now() - t0;
  // Never before the timeout; the ceiling is twenty times it.
  EXPECT_GE(elapsed, std::chrono::milliseconds(290));
  EXPECT_LT(elapsed, std::chrono::milliseconds(6000));
  EXPECT_TRUE(peer.WaitReceived(1));
}

// A window of a program that does not speak the platform's messages gets
// none, and nobody waits for it.
TEST_F(X11MessagingTest, ForeignNonPlatformWindowIsNotMessaged) {
  Peer stranger(UniqueTitle("stranger"), false);
  HWND h = x11::ForeignHandle(stranger.GetWindow());
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(SendMessageA(h, WM_USER, 1, 2), 0);
  EXPECT_FALSE(PostMessageA(h, WM_USER, 1, 2));
  // Far below the fixture's 30 s send timeout: nobody waited for a reply.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
  // Anything the driver sent is at the server now; a marker sent after it
  // arrives after it, so once the marker is in, nothing else came.
  XSync(m_pDriver->GetDisplay(), False);
  XEvent marker{};
  marker.xclient.type = ClientMessage;
  marker.xclient.window = stranger.GetWindow();
  marker.xclient.message_type = XInternAtom(m_pObserver, "PL_TEST_MARKER", False);
  marker.xclient.format = 32;
  XSendEvent(m_pObserver, stranger.GetWindow(), False, NoEventMask, &marker);
  XSync(m_pObserver, False);
  ASSERT_TRUE(stranger.WaitReceived(1));
  const std::vector<XClientMessageEvent> received = stranger.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message_type, marker.xclient.message_type);
}

// A peek takes in what the display brought, as on Windows: work on the
// user-interface thread that only peeks between its steps hears another
// program's post.
TEST_F(X11MessagingTest, PeekSeesAnotherProgramsPost) {
  const UINT uExit = RegisterWindowMessageA("PL_MSG_LOADPLCONTROLEXIT");
  HWND h = Create(UniqueTitle("peeker"), WS_POPUP, 0, RECT{0, 0, 0, 0});
  ASSERT_NE(h, nullptr);
  Settle();
  const Window w = m_pDriver->XWindowOf(h);
  Peer peer(UniqueTitle("poster"), true);
  peer.Do([&] { peer.PostTo(w, static_cast<long>(peer.AtomOf("PL_MSG_LOADPLCONTROLEXIT")), 5, 6, true); });
  MSG msg{};
  bool bGot = false;
  // Between peeks, wait for the display's connection to bring something
  // (the post, or anything else); 200 waits of at most 100 ms are the ceiling.
  pollfd display{ConnectionNumber(m_pDriver->GetDisplay()), POLLIN, 0};
  for (int nWaits = 0; !bGot && nWaits < 200; ++nWaits) {
    bGot = PeekMessageA(&msg, h, uExit, uExit, PM_REMOVE) != FALSE;
    if (!bGot) poll(&display, 1, 100);
  }
  ASSERT_TRUE(bGot);
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_EQ(msg.lParam, 6);
}

}  // namespace
