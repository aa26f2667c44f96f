// Posting, sending and retrieving messages; registered messages.
#include "platform/core/message_queue.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "platform/core/core_state.h"
#include "platform/core/foreign_windows.h"
#include "platform/core/input.h"
#include "platform/core/trace.h"
#include "platform/core/virtual_keys.h"
#include "platform/core/window.h"

namespace core {
namespace {

// Moves messages between threads and hands them to window procedures. Posts append to the target
// thread's queue under its mutex; a send to another thread's window queues a shared record and
// blocks until that thread's ProcessIncoming has answered it. GetMessageA, PeekMessageA and
// WaitMessage all go through Fetch, which looks at the sources in a fixed order and, for a
// blocking call, sleeps in WaitForWork between looks. A loop then passes the message to
// TranslateMessage and DispatchMessageA in that order. Queue mutexes are released before tasks and
// window procedures run, since those may post to the same queue.
bool PassesFilter(const MSG& msg, HWND hWndFilter, UINT nMin, UINT nMax) {
  // The handle value -1 asks for thread messages, whose hwnd is null; a null filter lets messages
  // of any window through.
  if (hWndFilter == reinterpret_cast<HWND>(-1)) {
    if (msg.hwnd != nullptr) return false;
  } else if (hWndFilter != nullptr && msg.hwnd != hWndFilter) {
    // The handle itself must match, so posted messages and input for child windows of the filter
    // window do not pass.
    return false;
  }
  // Two zero bounds mean no range limit. Otherwise both ends count: 0x0100 to 0x0108 takes
  // WM_KEYFIRST through WM_KEYLAST.
  if (nMin == 0 && nMax == 0) return true;
  return msg.message >= nMin && msg.message <= nMax;
}

// The same range rule for a message that does not exist yet, so that Fetch can skip the search for
// paint work or due timers.
bool RangeHas(UINT nMsg, UINT nMin, UINT nMax) {
  return (nMin == 0 && nMax == 0) || (nMsg >= nMin && nMsg <= nMax);
}

// Takes one task at a time and runs it unlocked, so a task may queue further tasks; those run in
// this same call, before it returns.
void RunTasks(MessageQueue& q) {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(q.m_mutex);
      if (q.m_aTasks.empty()) return;
      task = std::move(q.m_aTasks.front());
      q.m_aTasks.pop_front();
    }
    // Calling an empty std::function would throw, so an empty task is dropped.
    if (task) task();
  }
}

// Sleeps until there is work, a wake or the timeout; a negative timeout sets no limit. A return
// does not promise a message, so Fetch looks again afterwards.
void WaitForWork(MessageQueue& q, int nTimeoutMs) {
  {
    std::lock_guard<std::mutex> lock(q.m_mutex);
    // Checked before sleeping, so that work or a wake that came after the caller's last look is
    // not slept through.
    if (q.HasWorkLocked() || q.m_bWoken) {
      q.m_bWoken = false;
      return;
    }
  }
  // The input thread sleeps in the driver, not on the condition variable. The mutex is free
  // meanwhile, so other threads can still post.
  if (q.m_bInputThread) {
    GetDriver().WaitForEvents(nTimeoutMs);
    std::lock_guard<std::mutex> lock(q.m_mutex);
    q.m_bWoken = false;
    return;
  }
  std::unique_lock<std::mutex> lock(q.m_mutex);
  auto pred = [&] { return q.HasWorkLocked() || q.m_bWoken; };
  if (nTimeoutMs < 0) {
    q.m_cv.wait(lock, pred);
  } else {
    q.m_cv.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), pred);
  }
  q.m_bWoken = false;
}

// Takes the next message; false when there is none (and bWait is false).
bool Fetch(MSG* pMsg, HWND hWnd, UINT nMin, UINT nMax, UINT uRemove, bool bWait) {
  ThreadState& ts = CurrentThread();
  MessageQueue& q = *ts.m_pQueue;
  const bool bRemove = (uRemove & PM_REMOVE) != 0;
  bool bPolled = false;
  for (;;) {
    // Repeated on each pass and done without the lock, because handlers and tasks can post
    // messages that the search below should find.
    ProcessIncoming();
    RunTasks(q);
    {
      std::unique_lock<std::mutex> lock(q.m_mutex);
      for (auto it = q.m_aPosted.begin(); it != q.m_aPosted.end(); ++it) {
        if (!PassesFilter(*it, hWnd, nMin, nMax)) continue;
        *pMsg = *it;
        // Erasing invalidates the iterator, which is why the message was copied first and the
        // function returns at once.
        if (bRemove) q.m_aPosted.erase(it);
        return true;
      }
      // Raw input becomes a message now, so that it sees the capture and
      // focus that earlier messages set.
      while (ts.m_aRoutedInput.empty() && !q.m_aInput.empty()) {
        RawInput raw = q.m_aInput.front();
        q.m_aInput.pop_front();
        // Routing runs without the queue's mutex. The loop tests both containers again after
        // relocking, and goes on if this input produced no message.
        lock.unlock();
        RouteRawInput(raw, &ts.m_aRoutedInput);
        lock.lock();
      }
    }
    // Routed messages belong to this thread's state, so they are read without the lock. Those the
    // filter rejects stay for a later call.
    for (auto it = ts.m_aRoutedInput.begin(); it != ts.m_aRoutedInput.end(); ++it) {
      if (!PassesFilter(*it, hWnd, nMin, nMax)) continue;
      *pMsg = *it;
      if (bRemove) ts.m_aRoutedInput.erase(it);
      return true;
    }
    {
      std::lock_guard<std::mutex> lock(q.m_mutex);
      // The number range is ignored here, but a filter on a window holds WM_QUIT back.
      if (q.m_bQuit && (hWnd == nullptr || hWnd == reinterpret_cast<HWND>(-1))) {
        *pMsg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.m_nQuitCode), 0, 0, {0, 0}};
        // Clearing the flag makes one PostQuitMessage yield one WM_QUIT; a peek without PM_REMOVE
        // leaves it pending.
        if (bRemove) q.m_bQuit = false;
        return true;
      }
    }
    // PM_REMOVE takes nothing away here: the message is built from window state, so it comes back
    // until the window no longer needs painting.
    if (RangeHas(WM_PAINT, nMin, nMax) && hWnd != reinterpret_cast<HWND>(-1)) {
      if (HWND hPaint = FindWindowToPaint(hWnd)) {
        *pMsg = MSG{hPaint, WM_PAINT, 0, 0, static_cast<DWORD>(ClockMs()), ts.m_ptLastMsg};
        return true;
      }
    }
    if (RangeHas(WM_TIMER, nMin, nMax) && TakeDueTimer(pMsg, hWnd, bRemove)) return true;
    // Reached when no source had a message, before a peek gives up or the thread goes to sleep.
    PresentAll();
    if (!bWait) {
      // A peek also takes in what the display holds, once.
      if (bPolled || !q.m_bInputThread) return false;
      bPolled = true;
      GetDriver().PollEvents();
      continue;
    }
    // The sleep lasts at most until the next timer is due, so that the next pass can pick it up.
    WaitForWork(q, MsUntilNextTimer());
  }
}

// Feeds GetMessageTime and GetMessagePos. Fetch also uses the stored point as the position of the
// WM_PAINT messages it builds.
void NoteRetrieved(const MSG& msg) {
  ThreadState& ts = CurrentThread();
  ts.m_nLastMsgTime = msg.time;
  ts.m_ptLastMsg = msg.pt;
}

// One table for all threads, guarded by its mutex. Keys are lower case, and entries stay for good,
// so a number keeps its name. 0xC000 to 0xFFFF leaves room for 16384 names.
struct RegisteredMessages {
  std::mutex m_mutex;
  std::unordered_map<std::string, UINT> m_map;
  UINT m_nNext = kFirstRegisteredMessage;
};
RegisteredMessages& Registered() {
  // Allocated once and not deleted, so the table remains usable while static objects are destroyed
  // at exit.
  static RegisteredMessages* s_p = new RegisteredMessages;
  return *s_p;
}

// The character a key types when the driver did not say.
UINT CharOfKey(WPARAM vk) {
  // The high bit of a SHORT is its sign, so a negative value means the key is down.
  const bool bShift = GetKeyState(VK_SHIFT) < 0;
  const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
  const bool bCaps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives control codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3, whatever Shift
    // and Caps Lock say.
    if (bCtrl) return static_cast<UINT>(vk - 'A' + 1);
    // Shift and Caps Lock cancel out: either alone gives 'A', both together give 'a'.
    return (bShift != bCaps) ? static_cast<UINT>(vk) : static_cast<UINT>(vk - 'A' + 'a');
  }
  if (bCtrl) return 0;
  // The string is indexed by digit, starting at 0: Shift+0 gives ')' and Shift+1 gives '!'.
  if (vk >= '0' && vk <= '9') return bShift ? static_cast<UINT>(")!@#$%^&*("[vk - '0']) : static_cast<UINT>(vk);
  if (vk >= static_cast<WPARAM>(VK_NUMPAD0) && vk <= static_cast<WPARAM>(VK_NUMPAD9))
    return static_cast<UINT>('0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 0x08;
    case VK_TAB: return '\t';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    // The punctuation keys below follow the US keyboard layout.
    case VK_OEM_1: return bShift ? ':' : ';';
    case VK_OEM_PLUS: return bShift ? '+' : '=';
    case VK_OEM_COMMA: return bShift ? '<' : ',';
    case VK_OEM_MINUS: return bShift ? '_' : '-';
    case VK_OEM_PERIOD: return bShift ? '>' : '.';
    case VK_OEM_2: return bShift ? '?' : '/';
    case VK_OEM_3: return bShift ? '~' : '`';
    case VK_OEM_4: return bShift ? '{' : '[';
    case VK_OEM_5: return bShift ? '|' : '\\';
    case VK_OEM_6: return bShift ? '}' : ']';
    case VK_OEM_7: return bShift ? '"' : '\'';
    default: return 0;
  }
}

}  // namespace

namespace {

// One line once the procedure returned, so a message's line follows those of
// the messages its handler sent.
LRESULT CallProcTraced(WindowObject* pWindow, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Taken before the call, because the handler may destroy the window.
  const std::string strWindow = TraceWindow(pWindow->m_hWnd);
  const LRESULT lResult = pWindow->m_pfnProc(pWindow->m_hWnd, uMsg, wParam, lParam);
  char sz[96];
  // With 64-bit values the text needs at most 30 characters of labels, 48 hex digits and the
  // terminator, 79 in all.
  std::snprintf(sz, sizeof(sz), " wParam=0x%" PRIxPTR " lParam=0x%" PRIxPTR " result=0x%" PRIxPTR,
                static_cast<std::uintptr_t>(wParam), static_cast<std::uintptr_t>(lParam),
                static_cast<std::uintptr_t>(lResult));
  TraceLine("trace msg " + strWindow + " " + MessageName(uMsg) + sz);
  return lResult;
}

}  // namespace

// Calls the procedure directly on the current thread, and gives 0 for a null or destroyed window.
// The callers here hold a WindowRef across the call, as the handler may destroy the window.
LRESULT CallProc(WindowObject* pWindow, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (pWindow == nullptr || pWindow->m_bDestroyed || pWindow->m_pfnProc == nullptr) return 0;
  if (TraceOn(kTraceMessages)) return CallProcTraced(pWindow, uMsg, wParam, lParam);
  return pWindow->m_pfnProc(pWindow->m_hWnd, uMsg, wParam, lParam);
}

// Answers the sends waiting for this thread, oldest first. Both Fetch and a blocked SendMessageA
// call it, so a handler can run inside another handler's send.
void ProcessIncoming() {
  ThreadState& ts = CurrentThread();
  MessageQueue& q = *ts.m_pQueue;
  for (;;) {
    std::shared_ptr<SentMessage> pSent;
    {
      std::lock_guard<std::mutex> lock(q.m_mutex);
      if (q.m_aSent.empty()) return;
      pSent = q.m_aSent.front();
      // Removed before the handler runs, so a nested ProcessIncoming takes the next record and not
      // this one again.
      q.m_aSent.pop_front();
    }
    LRESULT lResult = 0;
    WindowRef p = Lookup(pSent->m_hWnd);
    // The window may have gone since the send. The record is still completed, with result 0, or
    // the sender would wait forever.
    if (p && !p->m_bDestroyed && p->m_nThreadId == ts.m_nThreadId) {
      // A count and not a flag, because handlers can nest; InSendMessage must stay true until the
      // outermost one returns.
      ++ts.m_nInterThreadSends;
      lResult = CallProc(p.get(), pSent->m_nMsg, pSent->m_wParam, pSent->m_lParam);
      --ts.m_nInterThreadSends;
    }
    {
      // The sender tests m_bDone under this same mutex, so the result is in place before it can
      // see the flag.
      std::lock_guard<std::mutex> lock(pSent->m_pSender->m_mutex);
      pSent->m_lResult = lResult;
      pSent->m_bDone = true;
    }
    pSent->m_pSender->Wake();
  }
}

bool PostTaskToQueue(const std::shared_ptr<MessageQueue>& pQueue, std::function<void()> task) {
  if (!pQueue) return false;
  {
    std::lock_guard<std::mutex> lock(pQueue->m_mutex);
    // Tested under the lock that covers the push. False means the task was not queued and will not
    // run.
    if (!pQueue->m_bAlive) return false;
    pQueue->m_aTasks.push_back(std::move(task));
  }
  pQueue->Wake();
  return true;
}

// Clears the calling thread's posted and routed messages for the window. Raw input has no window
// yet and stays, as do sent records, which ProcessIncoming answers with 0 once the window is gone.
void PurgeWindowMessages(HWND hWnd) {
  ThreadState& ts = CurrentThread();
  {
    std::lock_guard<std::mutex> lock(ts.m_pQueue->m_mutex);
    auto& posted = ts.m_pQueue->m_aPosted;
    posted.erase(std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == hWnd; }),
                 posted.end());
  }
  auto& routed = ts.m_aRoutedInput;
  routed.erase(std::remove_if(routed.begin(), routed.end(), [&](const MSG& m) { return m.hwnd == hWnd; }),
               routed.end());
}

}  // namespace core

using namespace core;

// The -1 for a bad argument is nonzero, so a loop that just tests for truth takes it for a
// message. With a window filter WM_QUIT is held back, and the call goes on waiting.
BOOL GetMessageA(MSG* pMsg, HWND hWnd, UINT nFilterMin, UINT nFilterMax) {
  if (pMsg == nullptr) return -1;
  if (hWnd != nullptr && hWnd != reinterpret_cast<HWND>(-1) && !IsWindow(hWnd)) return -1;
  Fetch(pMsg, hWnd, nFilterMin, nFilterMax, PM_REMOVE, true);
  NoteRetrieved(*pMsg);
  return pMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(MSG* pMsg, HWND hWnd, UINT nFilterMin, UINT nFilterMax, UINT uRemove) {
  if (pMsg == nullptr) return FALSE;
  if (!Fetch(pMsg, hWnd, nFilterMin, nFilterMax, uRemove, false)) return FALSE;
  // A message that is merely looked at leaves GetMessageTime and GetMessagePos unchanged.
  if ((uRemove & PM_REMOVE) != 0) NoteRetrieved(*pMsg);
  return TRUE;
}

// Peeks first, which also runs pending sends and tasks, then sleeps at most once. It can return
// with no message ready, after a bare wake for instance.
BOOL WaitMessage() {
  ThreadState& ts = CurrentThread();
  MSG msg;
  if (Fetch(&msg, nullptr, 0, 0, PM_NOREMOVE, false)) return TRUE;
  WaitForWork(*ts.m_pQueue, MsUntilNextTimer());
  return TRUE;
}

BOOL TranslateMessage(const MSG* pMsg) {
  if (pMsg == nullptr || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)) return FALSE;
  ThreadState& ts = CurrentThread();
  UINT nChar = 0;
  // Window, key and time must all match the last recorded key before its character is used; other
  // key messages go through CharOfKey.
  if (pMsg->hwnd == ts.m_hLastKeyWnd && pMsg->wParam == ts.m_nLastKeyVk && pMsg->time == ts.m_nLastKeyTime) {
    nChar = ts.m_nLastKeyChar;
    // Spends the recorded character, so translating the same message again falls back to
    // CharOfKey.
    ts.m_hLastKeyWnd = nullptr;
  } else {
    nChar = CharOfKey(pMsg->wParam);
  }
  if (nChar == 0) return FALSE;
  const UINT uCharMsg = pMsg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // A double-byte character arrives as its lead byte, then its trail byte.
  if (nChar > 0xFF) PostMessageA(pMsg->hwnd, uCharMsg, (nChar >> 8) & 0xFF, pMsg->lParam);
  // Character 0x8140 is posted as 0x81, then 0x40. Fetch takes posted messages before input, so
  // both arrive ahead of the next key.
  PostMessageA(pMsg->hwnd, uCharMsg, nChar & 0xFF, pMsg->lParam);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* pMsg) {
  if (pMsg == nullptr) return 0;
  // A timer with a procedure bypasses the window procedure and needs no window, but one whose
  // window has gone is dropped.
  if (pMsg->message == WM_TIMER && pMsg->lParam != 0) {
    if (pMsg->hwnd != nullptr && !IsWindow(pMsg->hwnd)) return 0;
    auto pfn = reinterpret_cast<TIMERPROC>(pMsg->lParam);
    pfn(pMsg->hwnd, WM_TIMER, pMsg->wParam, static_cast<DWORD>(ClockMs()));
    return 0;
  }
  if (pMsg->hwnd == nullptr) return 0;
  WindowRef p = Lookup(pMsg->hwnd);
  // A window procedure runs on the thread that owns the window; a message dispatched elsewhere
  // gives 0.
  if (!p || p->m_bDestroyed || p->m_nThreadId != CurrentThread().m_nThreadId) return 0;
  if (pMsg->message == WM_PAINT) {
    // Reset so that the count after the call tells whether this handler began painting.
    p->m_nBeginPaints = 0;
    const LRESULT lResult = CallProc(p.get(), WM_PAINT, pMsg->wParam, pMsg->lParam);
    // A window procedure that neither painted nor validated would get
    // WM_PAINT forever; its region counts as painted.
    if (!p->m_bDestroyed && p->m_nBeginPaints == 0) ValidateWindow(p.get(), nullptr);
    return lResult;
  }
  return CallProc(p.get(), pMsg->message, pMsg->wParam, pMsg->lParam);
}

DWORD GetMessageTime() { return CurrentThread().m_nLastMsgTime; }

// Packs x into the low word and y into the high word. Coordinates can be negative: x = -5 is
// stored as 0xFFFB, so readers must sign-extend each half.
DWORD GetMessagePos() {
  const POINT pt = CurrentThread().m_ptLastMsg;
  return MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
}

BOOL PostMessageA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == nullptr) return PostThreadMessageA(GetCurrentThreadId(), uMsg, wParam, lParam);
  if (IsForeignHandle(hWnd)) {
    ForeignWindows* pForeign = CurrentForeignWindows(false);
    return pForeign != nullptr ? pForeign->PostToForeign(hWnd, uMsg, wParam, lParam) : FALSE;
  }
  const DWORD nTime = static_cast<DWORD>(ClockMs());
  const DWORD nThread = CurrentThread().m_nThreadId;  // not under the table lock: it may create the thread state
  POINT pt{0, 0};
  GetCursorPos(&pt);
  std::shared_ptr<MessageQueue> pWake;
  {
    // Held from lookup to push, with the queue's mutex taken inside it. Code that needs both must
    // keep this order or risk a deadlock.
    std::lock_guard<std::mutex> lock(TableMutex());
    WindowObject* p = LookupLocked(hWnd);
    if (p == nullptr || p->m_bDestroyed) return FALSE;
    MessageQueue& q = *p->m_pQueue;
    std::lock_guard<std::mutex> qlock(q.m_mutex);
    if (!q.m_bAlive) return FALSE;
    q.m_aPosted.push_back(MSG{hWnd, uMsg, wParam, lParam, nTime, pt});
    // The poster's own thread is not waiting; others may be.
    if (p->m_nThreadId != nThread) pWake = p->m_pQueue;
  }
  if (pWake) pWake->Wake();
  return TRUE;
}

// The message has no window, so DispatchMessageA drops it, apart from a WM_TIMER with a procedure;
// the receiving loop must handle it itself.
BOOL PostThreadMessageA(DWORD nThreadId, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<MessageQueue> q = nThreadId == GetCurrentThreadId() ? CurrentThread().m_pQueue
                                                                       : QueueOfThread(nThreadId);
  if (!q) return FALSE;
  {
    std::lock_guard<std::mutex> lock(q->m_mutex);
    if (!q->m_bAlive) return FALSE;
    POINT pt{0, 0};
    GetCursorPos(&pt);
    q->m_aPosted.push_back(MSG{nullptr, uMsg, wParam, lParam, static_cast<DWORD>(ClockMs()), pt});
  }
  if (nThreadId != GetCurrentThreadId()) q->Wake();
  return TRUE;
}

// Sets a flag instead of queueing a message, so posted messages and input that pass the filter
// come out first. A second call before retrieval replaces the exit code.
void PostQuitMessage(int nExitCode) {
  MessageQueue& q = *CurrentThread().m_pQueue;
  std::lock_guard<std::mutex> lock(q.m_mutex);
  q.m_bQuit = true;
  q.m_nQuitCode = nExitCode;
}

LRESULT SendMessageA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (IsForeignHandle(hWnd)) {
    ForeignWindows* pForeign = CurrentForeignWindows(false);
    return pForeign != nullptr ? pForeign->SendToForeign(hWnd, uMsg, wParam, lParam) : 0;
  }
  WindowRef p = Lookup(hWnd);
  if (!p || p->m_bDestroyed) return 0;
  ThreadState& ts = CurrentThread();
  // On the window's own thread this is a plain call that overtakes everything queued.
  if (p->m_nThreadId == ts.m_nThreadId) return CallProc(p.get(), uMsg, wParam, lParam);

  auto pSent = std::make_shared<SentMessage>();
  pSent->m_hWnd = hWnd;
  pSent->m_nMsg = uMsg;
  pSent->m_wParam = wParam;
  pSent->m_lParam = lParam;
  pSent->m_pSender = ts.m_pQueue;
  std::shared_ptr<MessageQueue> pTarget = p->m_pQueue;
  // Lets go of the window before blocking, so that the wait does not hold a reference to it.
  p.reset();
  {
    std::lock_guard<std::mutex> lock(pTarget->m_mutex);
    if (!pTarget->m_bAlive) return 0;
    pTarget->m_aSent.push_back(pSent);
  }
  pTarget->Wake();
  // Wait, handling what other threads send to this one meanwhile so that
  // two threads sending to each other do not lock up.
  MessageQueue& own = *ts.m_pQueue;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(own.m_mutex);
      if (pSent->m_bDone) return pSent->m_lResult;
    }
    ProcessIncoming();
    std::unique_lock<std::mutex> lock(own.m_mutex);
    // A send from another thread also ends the wait, and the loop then answers it. Posted messages
    // and tasks are not run here.
    own.m_cv.wait(lock, [&] { return pSent->m_bDone || !own.m_aSent.empty() || own.m_bWoken; });
    own.m_bWoken = false;
  }
}

BOOL InSendMessage() { return CurrentThread().m_nInterThreadSends > 0 ? TRUE : FALSE; }

UINT RegisterWindowMessageA(LPCSTR pszName) {
  if (pszName == nullptr || pszName[0] == '\0') return 0;
  std::string strKey(pszName);
  // Folding the case makes "MyMsg" and "MYMSG" share one number.
  for (char& c : strKey) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  RegisteredMessages& r = Registered();
  std::lock_guard<std::mutex> lock(r.m_mutex);
  auto it = r.m_map.find(strKey);
  if (it != r.m_map.end()) return it->second;
  if (r.m_nNext > 0xFFFF) return 0;
  const UINT n = r.m_nNext++;
  r.m_map.emplace(std::move(strKey), n);
  return n;
}

namespace core {
// Searches by number through all entries and returns the lower-case key, not the spelling first
// registered. A null pstrName just asks whether the number is taken.
bool GetRegisteredMessageName(UINT uMsg, std::string* pstrName) {
  RegisteredMessages& r = Registered();
  std::lock_guard<std::mutex> lock(r.m_mutex);
  for (const auto& [strName, n] : r.m_map) {
    if (n != uMsg) continue;
    if (pstrName != nullptr) *pstrName = strName;
    return true;
  }
  return false;
}
}  // namespace core

DWORD GetCurrentThreadId() { return CurrentThread().m_nThreadId; }

namespace {
// One hook serves all threads; setting another replaces it, and null turns it off.
PreTranslateHook g_pfnPreTranslate = nullptr;
}  // namespace

void SetPreTranslateHook(PreTranslateHook pfnHook) { g_pfnPreTranslate = pfnHook; }

// FALSE without a hook, so the calling loop goes on to translate and dispatch the message.
BOOL CallPreTranslateHook(MSG* pMsg) {
  return g_pfnPreTranslate != nullptr && pMsg != nullptr ? g_pfnPreTranslate(pMsg) : FALSE;
}
