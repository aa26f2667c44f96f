/*
 * Carries window messages to and from other programs as X client messages. Post fires one event
 * and returns, while Send records a pending entry under a sequence number, sends the event and
 * loops until Finish or HandleDestroy marks that entry or time runs out. On the receiving side
 * HandleClientMessage decodes the event, hands it to the local window and sends a reply when one
 * is expected. The maps, the sequence counter and the reply window are shared between threads
 * under m_mutex, which is released before handling events or dispatching a message.
 */
#include "platform/drivers/x11/x11_messaging.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/core/foreign_windows.h"
#include "platform/core/message_queue.h"
#include "platform/core/messages.h"
#include "platform/drivers/x11/x11_text.h"
#include "platform/drivers/x11/x11_window_props.h"

namespace x11 {
namespace {

// Lowest bit of the fourth data word; in a send the sequence number occupies the bits above it.
constexpr long kFlagAtom = 1;
// Thirty bits, so that a sequence shifted left by one still fits in 31 bits and the 32-bit wire
// word stays non-negative.
constexpr unsigned kSequenceMask = 0x3FFFFFFF;

// A monotonic clock, so a change of the system time neither shortens nor stretches a send's
// deadline.
std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// 32 bits on the wire: wParam as unsigned, lParam and results as signed.
long WireValue(std::uint64_t n) { return static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(n))); }

}  // namespace

HWND ForeignHandle(Window window) {
  return reinterpret_cast<HWND>(core::kForeignHandleBit | static_cast<std::uintptr_t>(window));
}

// None doubles as the answer for a handle without the foreign bit, and callers treat it as "no
// such target" before making any X request.
Window WindowOfForeignHandle(HWND hWnd) {
  if (!core::IsForeignHandle(hWnd)) return None;
  return static_cast<Window>(reinterpret_cast<std::uintptr_t>(hWnd) & ~core::kForeignHandleBit);
}

// The atoms and the host are kept by reference and have to outlive this object.
Messaging::Messaging(Display* pDisplay, const Atoms& atoms, Host& host)
    : m_pDisplay(pDisplay), m_atoms(atoms), m_host(host) {}

Messaging::~Messaging() = default;

// Send copies the limit when it registers its entry, so a change affects later sends and not those
// already waiting.
void Messaging::SetSendTimeoutMs(int nMs) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_nSendTimeoutMs = nMs;
}

// Searches two levels of the window tree, testing each top-level window before its children, and
// stops at the first exact title match. A match that belongs to this process comes back as its
// ordinary local handle, so later calls on it need not go through X.
HWND Messaging::FindWindow(const std::string& strGbkTitle) {
  const std::string strWanted = TitleToUtf8(strGbkTitle);
  // Top-level windows are the root's children, or with a reparenting
  // window manager the children of its frames; the front-most first.
  auto Matches = [&](Window w) {
    std::string strTitle;
    return ReadTitleUtf8(m_pDisplay, m_atoms, w, &strTitle) && strTitle == strWanted;
  };
  auto Children = [&](Window w) {
    std::vector<Window> aKids;
    Window root = None;
    Window parent = None;
    Window* pKids = nullptr;
    unsigned nKids = 0;
    if (XQueryTree(m_pDisplay, w, &root, &parent, &pKids, &nKids) != 0 && pKids != nullptr) {
      aKids.assign(pKids, pKids + nKids);
      // XQueryTree lists children from bottom to top; reversing puts the front-most first. A
      // failed query leaves the list empty and the search moves on.
      std::reverse(aKids.begin(), aKids.end());
    }
    if (pKids != nullptr) XFree(pKids);
    return aKids;
  };
  Window found = None;
  for (Window top : Children(DefaultRootWindow(m_pDisplay))) {
    if (Matches(top)) {
      found = top;
      break;
    }
    for (Window kid : Children(top)) {
      if (Matches(kid)) {
        found = kid;
        break;
      }
    }
    if (found != None) break;
  }
  m_host.WakeReader();
  if (found == None) return nullptr;
  if (HWND hLocal = m_host.LocalWindowOf(found)) return hLocal;
  return ForeignHandle(found);
}

bool Messaging::Exists(HWND hWnd) {
  const Window window = WindowOfForeignHandle(hWnd);
  if (window == None) return false;
  XWindowAttributes attrs;
  const bool bExists = XGetWindowAttributes(m_pDisplay, window, &attrs) != 0;
  m_host.WakeReader();
  return bExists;
}

// Read at every use: an X id names a new window once the old one is gone.
bool Messaging::IsPlatformWindow(Window window) {
  Atom type = None;
  const bool bOurs = !ReadProperty(m_pDisplay, window, m_atoms.m_plWindow, XA_CARDINAL, 4, &type).empty();
  m_host.WakeReader();
  return bOurs;
}

// Numbers below the registered range travel unchanged. For a registered one the lock is dropped
// during the server round trip, so two threads may intern the same name at once; both get the same
// atom and store the same pair. When no name or atom can be had, the plain number is sent with the
// flag left false.
long Messaging::WireMessage(UINT uMsg, bool* pbAtom) {
  *pbAtom = false;
  if (uMsg < kFirstRegisteredMessage) return static_cast<long>(uMsg);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_atomOfMessage.find(uMsg);
    if (it != m_atomOfMessage.end()) {
      *pbAtom = true;
      return static_cast<long>(it->second);
    }
  }
  std::string strName;
  if (!core::GetRegisteredMessageName(uMsg, &strName)) return static_cast<long>(uMsg);
  // Names compare without regard to case: every program interns the same
  // spelling.
  for (char& c : strName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const Atom atom = XInternAtom(m_pDisplay, strName.c_str(), False);
  m_host.WakeReader();
  if (atom == None) return static_cast<long>(uMsg);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_atomOfMessage[uMsg] = atom;
  m_messageOfAtom[atom] = uMsg;
  *pbAtom = true;
  return static_cast<long>(atom);
}

// The reverse of WireMessage. An atom seen for the first time is registered here under its name,
// and both maps are filled so the next message in either direction skips the round trip. The
// result is 0 when the name cannot be read or registered, and HandleClientMessage then dispatches
// nothing.
UINT Messaging::LocalMessage(long nWire, bool bAtom) {
  if (!bAtom) return static_cast<UINT>(static_cast<std::uint32_t>(nWire));
  const Atom atom = static_cast<Atom>(static_cast<std::uint32_t>(nWire));
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_messageOfAtom.find(atom);
    if (it != m_messageOfAtom.end()) return it->second;
  }
  char* pszName = XGetAtomName(m_pDisplay, atom);
  if (pszName == nullptr) return 0;
  const UINT uMsg = RegisterWindowMessageA(pszName);
  XFree(pszName);
  if (uMsg == 0) return 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_messageOfAtom[atom] = uMsg;
  m_atomOfMessage[uMsg] = atom;
  return uMsg;
}

Window Messaging::ReplyWindow() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_replyWindow != None) return m_replyWindow;
  }
  // Never mapped; replies are sent to it with an empty event mask, which
  // delivers them to this program.
  XSetWindowAttributes attrs{};
  // Created outside the lock, so two threads may each make one; the first to store its window wins
  // and the other destroys its own below. An InputOnly window must have border width and depth 0.
  const Window w = XCreateWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), -10, -10, 1, 1, 0, 0, InputOnly,
                                 CopyFromParent, 0, &attrs);
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_replyWindow == None) {
    m_replyWindow = w;
  } else {
    XDestroyWindow(m_pDisplay, w);
  }
  return m_replyWindow;
}

void Messaging::Watch(Window window) {
  // DestroyNotify tells a waiting sender that its receiver is gone. The
  // mask is this program's own selection on that window. Selected again
  // each time: the id may name a new window since, and the events of the
  // old one still on their way must not count for it.
  std::lock_guard<std::mutex> lock(m_mutex);
  // Read before the selection is requested, so the stored serial is never later than that request.
  // HandleDestroy ignores events older than it.
  m_watched[window] = NextRequest(m_pDisplay);
  XSelectInput(m_pDisplay, window, StructureNotifyMask);
}

// TRUE means that Xlib accepted the event for sending; it says nothing about whether the receiver
// has handled it.
BOOL Messaging::Post(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const Window target = WindowOfForeignHandle(hWnd);
  if (target == None || !IsPlatformWindow(target)) return FALSE;
  bool bAtom = false;
  const long nWire = WireMessage(uMsg, &bAtom);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = target;
  ev.xclient.message_type = m_atoms.m_plPost;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = nWire;
  ev.xclient.data.l[1] = WireValue(static_cast<std::uint64_t>(wParam));
  ev.xclient.data.l[2] = WireValue(static_cast<std::uint64_t>(lParam));
  ev.xclient.data.l[3] = bAtom ? kFlagAtom : 0;
  const Status ok = XSendEvent(m_pDisplay, target, False, NoEventMask, &ev);
  XFlush(m_pDisplay);
  return ok != 0 ? TRUE : FALSE;
}

LRESULT Messaging::Send(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const Window target = WindowOfForeignHandle(hWnd);
  if (target == None) return 0;
  // Watched first: a window that goes after the check below is then seen
  // going.
  const unsigned long nSerial = NextRequest(m_pDisplay);
  Watch(target);
  if (!IsPlatformWindow(target)) return 0;
  bool bAtom = false;
  const long nWire = WireMessage(uMsg, &bAtom);
  const Window reply = ReplyWindow();
  unsigned nSequence;
  int nTimeoutMs;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    nSequence = m_nNextSequence;
    // Runs from 1 to 0x3FFFFFFF and then back to 1: the mask turns 0x40000000 into 0, which is
    // skipped.
    m_nNextSequence = (m_nNextSequence + 1) & kSequenceMask;
    if (m_nNextSequence == 0) m_nNextSequence = 1;
    // Entered before the event goes out; a quick reply would otherwise find no entry in Finish and
    // be dropped.
    m_pending[nSequence] = Pending{target, nSerial, false, false, 0};
    nTimeoutMs = m_nSendTimeoutMs;
  }
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = target;
  ev.xclient.message_type = m_atoms.m_plSend;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = nWire;
  ev.xclient.data.l[1] = WireValue(static_cast<std::uint64_t>(wParam));
  ev.xclient.data.l[2] = WireValue(static_cast<std::uint64_t>(lParam));
  // Sequence 5 with an atom becomes 5 << 1 | 1 = 11; the receiver gets 5 back from 11 >> 1 and the
  // flag from 11 & 1.
  ev.xclient.data.l[3] = static_cast<long>(nSequence << 1) | (bAtom ? kFlagAtom : 0);
  ev.xclient.data.l[4] = static_cast<long>(reply);
  XSendEvent(m_pDisplay, target, False, NoEventMask, &ev);
  XFlush(m_pDisplay);
  m_host.WakeReader();

  // One deadline for the whole wait: the slices below are cut to what is left of it, so unrelated
  // events do not extend it.
  const std::int64_t nDeadline = SteadyMs() + nTimeoutMs;
  LRESULT lResult = 0;
  for (;;) {
    {
      // Held only while looking at the entry. PumpEvents may lead to Finish or HandleDestroy,
      // which lock the same mutex, or to a nested Send.
      std::lock_guard<std::mutex> lock(m_mutex);
      const Pending& p = m_pending[nSequence];
      if (p.m_bDone) {
        lResult = p.m_lResult;
        break;
      }
      if (p.m_bGone) break;
    }
    if (ErrorSince(m_pDisplay, nSerial, target, BadWindow)) break;
    const std::int64_t nLeft = nDeadline - SteadyMs();
    if (nLeft <= 0) break;
    // The reading thread handles events itself, sends to it included;
    // others wait for it to deliver the reply.
    if (!m_host.PumpEvents(static_cast<int>(std::min<std::int64_t>(nLeft, 250)))) {
      std::unique_lock<std::mutex> lock(m_mutex);
      // An X error does not signal m_cv, so the wait is cut into slices of at most 20 ms to come
      // back to the ErrorSince check.
      m_cv.wait_for(lock, std::chrono::milliseconds(std::min<std::int64_t>(nLeft, 20)), [&] {
        return m_pending[nSequence].m_bDone || m_pending[nSequence].m_bGone;
      });
    }
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  // Reached from every way out of the loop, so a reply that arrives after the wait has ended finds
  // nothing to complete.
  m_pending.erase(nSequence);
  return lResult;
}

// Called for an incoming reply. All waiters are woken because they share one condition variable,
// and each checks its own entry.
void Messaging::Finish(unsigned nSequence, LRESULT lResult) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_pending.find(nSequence);
    if (it == m_pending.end()) return;  // the sender gave up already
    it->second.m_bDone = true;
    it->second.m_lResult = lResult;
  }
  m_cv.notify_all();
}

// False leaves the event to the caller. SendMessageA is called without the lock, since a window's
// handler may itself call Send or Post on this object.
bool Messaging::HandleClientMessage(const XClientMessageEvent& ev) {
  if (ev.format != 32) return false;
  if (ev.message_type == m_atoms.m_plReply) {
    Finish(static_cast<unsigned>(ev.data.l[0]) & kSequenceMask,
           static_cast<LRESULT>(static_cast<std::int32_t>(ev.data.l[1])));
    return true;
  }
  const bool bPost = ev.message_type == m_atoms.m_plPost;
  const bool bSend = ev.message_type == m_atoms.m_plSend;
  if (!bPost && !bSend) return false;
  const bool bAtom = (ev.data.l[3] & kFlagAtom) != 0;
  const UINT uMsg = LocalMessage(ev.data.l[0], bAtom);
  // wParam is zero-extended and lParam sign-extended: the wire word 0xFFFFFFFF arrives as
  // 4294967295 in the first and as -1 in the second.
  const auto wParam = static_cast<WPARAM>(static_cast<std::uint32_t>(ev.data.l[1]));
  const auto lParam = static_cast<LPARAM>(static_cast<std::int32_t>(ev.data.l[2]));
  HWND hWnd = m_host.LocalWindowOf(ev.window);
  if (bPost) {
    if (hWnd != nullptr && uMsg != 0) PostMessageA(hWnd, uMsg, wParam, lParam);
    return true;
  }
  const unsigned nSequence = (static_cast<unsigned>(ev.data.l[3]) >> 1) & kSequenceMask;
  // Xlib may sign-extend 32-bit data into a long; going through uint32 removes the extra high bits
  // from the window id.
  const auto replyTo = static_cast<Window>(static_cast<std::uint32_t>(ev.data.l[4]));
  LRESULT lResult = 0;
  // Without a local window or a usable message number the result stays 0, but the reply still goes
  // out so that the sender need not wait for its time limit.
  if (hWnd != nullptr && uMsg != 0) lResult = SendMessageA(hWnd, uMsg, wParam, lParam);
  XEvent reply{};
  reply.xclient.type = ClientMessage;
  reply.xclient.window = replyTo;
  reply.xclient.message_type = m_atoms.m_plReply;
  reply.xclient.format = 32;
  reply.xclient.data.l[0] = static_cast<long>(nSequence);
  reply.xclient.data.l[1] = WireValue(static_cast<std::uint64_t>(lResult));
  reply.xclient.data.l[2] = hWnd != nullptr ? 1 : 0;
  // A sender that died meanwhile makes this fail; the error is recorded
  // and nothing else happens.
  XSendEvent(m_pDisplay, replyTo, False, NoEventMask, &reply);
  XFlush(m_pDisplay);
  return true;
}

// Serials are compared by signed difference, which stays right across wraparound. With a watch
// made at 100, an event of serial 98 gives -2 and is ignored, while 103 gives 3 and counts. Only
// sends to this window that began no later than the event are marked as gone.
void Messaging::HandleDestroy(Window window, unsigned long nSerial) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_watched.find(window);
    // Before this program watched the window under this id: an old one.
    if (it == m_watched.end() || static_cast<long>(nSerial - it->second) < 0) return;
    m_watched.erase(it);
    for (auto& [n, p] : m_pending)
      if (p.m_target == window && static_cast<long>(nSerial - p.m_nSerial) >= 0) p.m_bGone = true;
  }
  m_cv.notify_all();
}

}  // namespace x11
