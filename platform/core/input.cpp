// Input: raw driver events become mouse and keyboard messages when the input
// thread takes them; focus, capture, the pointer and the key state.
#include "platform/core/input.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/core_state.h"
#include "platform/core/message_queue.h"
#include "platform/core/trace.h"
#include "platform/core/virtual_keys.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"

namespace core {
namespace {

// The pointer position follows the events as RouteMouse takes them, not as the driver posts them,
// so it agrees with the message being handled.
std::atomic<int> g_nCursorX{0};
std::atomic<int> g_nCursorY{0};
// Bit 0x80 is set while a key is down. The Post functions change it at once, ahead of the thread's
// m_aKeyState, which changes only when the event is routed.
std::atomic<BYTE> g_aAsyncKeys[256];
std::atomic<UINT> g_nDoubleClickMs{500};
std::atomic<HCURSOR> g_hCursor{nullptr};

// Hands one event to the input thread from whatever thread the driver runs on. Without an input
// queue the event is dropped.
void QueueRaw(const RawInput& raw) {
  std::shared_ptr<MessageQueue> q = InputQueue();
  if (!q) return;
  {
    std::lock_guard<std::mutex> lock(q->m_mutex);
    q->m_aInput.push_back(raw);
  }
  // Woken after the lock is released, so the input thread does not run straight into a mutex still
  // held here.
  q->Wake();
}

// Returns 0 for kNone; callers take that as a plain move that changes no key state.
int ButtonKey(MouseButton b) {
  switch (b) {
    case MouseButton::kLeft: return VK_LBUTTON;
    case MouseButton::kRight: return VK_RBUTTON;
    case MouseButton::kMiddle: return VK_MBUTTON;
    default: return 0;
  }
}

// Reads the routed key state, which RouteMouse has already updated: a left press carries
// MK_LBUTTON, and its release no longer does.
WPARAM MouseKeyFlags(const ThreadState& ts) {
  WPARAM n = 0;
  if ((ts.m_aKeyState[VK_LBUTTON] & 0x80) != 0) n |= MK_LBUTTON;
  if ((ts.m_aKeyState[VK_RBUTTON] & 0x80) != 0) n |= MK_RBUTTON;
  if ((ts.m_aKeyState[VK_MBUTTON] & 0x80) != 0) n |= MK_MBUTTON;
  if ((ts.m_aKeyState[VK_SHIFT] & 0x80) != 0) n |= MK_SHIFT;
  if ((ts.m_aKeyState[VK_CONTROL] & 0x80) != 0) n |= MK_CONTROL;
  return n;
}

// Bit 0x80 means down and bit 0x01 is the toggle. Starting from 0x00, press gives 0x81, release
// 0x01, the next press 0x80 and its release 0x00. Auto-repeat finds 0x80 already set and leaves
// the toggle alone.
void SetKey(BYTE* pState, int vk, bool bDown) {
  if (bDown) {
    if ((pState[vk] & 0x80) == 0) pState[vk] ^= 0x01;  // toggle on each press
    pState[vk] |= 0x80;
  } else {
    pState[vk] &= static_cast<BYTE>(~0x80);
  }
}

// Left/right variants also move the generic Shift, Ctrl and Alt keys.
int GenericKey(int vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// The window holding the mouse capture, if it is still alive.
WindowRef CaptureTarget(ThreadState& ts) {
  if (ts.m_hCapture == nullptr) return nullptr;
  WindowRef p = Lookup(ts.m_hCapture);
  if (!p || p->m_bDestroyed) {
    // Clearing the stale handle lets this and later events fall back to hit testing.
    ts.m_hCapture = nullptr;
    return nullptr;
  }
  return p;
}

// The window under the screen point that takes the mouse, and its hit-test
// code; null when nothing takes it (no window, a disabled top-level window,
// HTNOWHERE, HTERROR, or transparent all the way up).
WindowRef HitTestTarget(const ThreadState& ts, POINT pt, LRESULT* pnHit) {
  WindowObject* pAt = WindowAtScreenPoint(pt, true);
  if (pAt == nullptr) return nullptr;
  // The reference keeps the object alive while WM_NCHITTEST below runs a window procedure that may
  // destroy the window.
  WindowRef pTarget = Lookup(pAt->m_hWnd);
  if (!pTarget) return nullptr;
  // Windows that answer HTTRANSPARENT pass the point to their parent.
  LRESULT nHit = HTCLIENT;
  // Climbs one parent per round; the bound ends the climb after 64 levels.
  for (int nGuard = 0; nGuard < 64; ++nGuard) {
    // Another thread's window procedure must not run here. The event is lost either way:
    // RouteMouse rejects a target of another thread, and a leftover HTTRANSPARENT is rejected
    // below.
    if (pTarget->m_nThreadId != ts.m_nThreadId) break;
    nHit = CallProc(pTarget.get(), WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    if (nHit != HTTRANSPARENT || !pTarget->IsChild()) break;
    pTarget = Lookup(pTarget->m_pParent->m_hWnd);
    if (!pTarget) return nullptr;
  }
  if (pTarget->m_bDestroyed) return nullptr;
  // A disabled top-level window (the owner of a modal dialog) takes no
  // mouse input.
  if ((TopLevelOf(pTarget.get())->m_dwStyle & WS_DISABLED) != 0) return nullptr;
  // HTTRANSPARENT can still stand here when a top-level window gave it or the climb was cut short.
  if (nHit == HTNOWHERE || nHit == HTERROR || nHit == HTTRANSPARENT) return nullptr;
  *pnHit = nHit;
  return pTarget;
}

// A move over a window shows its class's cursor.
void ShowClassCursor(const WindowObject* pTarget) {
  Driver* pDriver = CurrentDriver();
  if (pDriver == nullptr) return;
  HCURSOR hCursor = pTarget->m_pClass->m_hCursor;
  // The driver is called only when the shape changes, not on every move. A class without a cursor
  // leaves the current one in place.
  if (hCursor != nullptr && hCursor != g_hCursor.load()) {
    g_hCursor = hCursor;
    pDriver->SetCursorShape(hCursor);
  }
}

// The client-area message of a button going down or up.
UINT ButtonMessage(MouseButton button, bool bDown) {
  static constexpr UINT kClient[3][2] = {{WM_LBUTTONUP, WM_LBUTTONDOWN},
                                         {WM_RBUTTONUP, WM_RBUTTONDOWN},
                                         {WM_MBUTTONUP, WM_MBUTTONDOWN}};
  // Whatever is neither left nor right counts as middle, so kNone must be sorted out first, as
  // RouteMouse does.
  const int nIndex = button == MouseButton::kLeft ? 0 : button == MouseButton::kRight ? 1 : 2;
  return kClient[nIndex][bDown ? 1 : 0];
}

// A second press of the same button on the same window, soon and close
// enough, is a double click (a third press starts over). Records the press.
bool IsDoubleClick(ThreadState& ts, HWND hTarget, UINT uDownMsg, POINT pt) {
  // The clock is cut to 32 bits, and the unsigned subtraction below survives its wrap: from
  // 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms.
  const DWORD nNow = static_cast<DWORD>(ClockMs());
  // The metric is the full width of the box around the first press, so half of it is allowed on
  // either side: a width of 4 permits 2 pixels left or right.
  const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
  const int cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  const bool bDouble = !ts.m_bLastClickWasDouble && ts.m_hLastClick == hTarget && ts.m_nLastClickButton == uDownMsg &&
                       nNow - ts.m_nLastClickTime <= g_nDoubleClickMs.load() &&
                       std::abs(pt.x - ts.m_ptLastClick.x) <= cx && std::abs(pt.y - ts.m_ptLastClick.y) <= cy;
  ts.m_hLastClick = hTarget;
  ts.m_nLastClickButton = uDownMsg;
  ts.m_nLastClickTime = nNow;
  ts.m_ptLastClick = pt;
  ts.m_bLastClickWasDouble = bDouble;
  return bDouble;
}

// A press in an inactive top-level window activates it (not a disabled or
// tool window). False when the target died meanwhile.
bool ActivateOnPress(const ThreadState& ts, WindowObject* pTarget) {
  WindowObject* pTop = TopLevelOf(pTarget);
  if (pTop->m_hWnd != ts.m_hActive && (pTop->m_dwStyle & WS_DISABLED) == 0 &&
      (pTop->m_dwExStyle & WS_EX_TOOLWINDOW) == 0 && (pTop->m_dwStyle & WS_CHILD) == 0) {
    // Activation sends messages, and a handler may destroy the pressed window; hence the check
    // that follows.
    SetActiveWindow(pTop->m_hWnd);
    if (pTarget->m_bDestroyed) return false;
  }
  return true;
}

// The message itself: client messages carry the key flags and a client
// point, non-client ones the hit-test code and the screen point.
MSG MouseMessage(const ThreadState& ts, WindowObject* pTarget, UINT uMsg, LRESULT nHit, POINT pt) {
  MSG msg{};
  msg.hwnd = pTarget->m_hWnd;
  msg.message = uMsg;
  msg.time = static_cast<DWORD>(ClockMs());
  msg.pt = pt;
  if (nHit == HTCLIENT) {
    // The WORD casts keep negative offsets as 16-bit two's complement. With the client origin at
    // (100,50), screen point (120,45) becomes (20,-5), stored as 20 in the low word and 0xFFFB in
    // the high word.
    const POINT ptOrigin = ClientOriginOnScreen(pTarget);
    msg.wParam = MouseKeyFlags(ts);
    msg.lParam = MAKELPARAM(static_cast<WORD>(pt.x - ptOrigin.x), static_cast<WORD>(pt.y - ptOrigin.y));
  } else {
    msg.wParam = static_cast<WPARAM>(nHit);
    msg.lParam = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
  }
  return msg;
}

// A mouse event goes to the capture, else to the window under the pointer.
bool RouteMouse(const RawInput& raw, std::deque<MSG>* pOut) {
  ThreadState& ts = CurrentThread();
  g_nCursorX = raw.m_pt.x;
  g_nCursorY = raw.m_pt.y;
  const int vkButton = ButtonKey(raw.m_button);
  // The key state is updated before a target is sought, so a release that no window takes still
  // clears the button.
  if (vkButton != 0) SetKey(ts.m_aKeyState, vkButton, raw.m_bDown);

  // Hit testing is skipped under capture and the code stays HTCLIENT, so the capturing window gets
  // client messages even when the pointer is over its frame or outside it.
  LRESULT nHit = HTCLIENT;
  WindowRef pTarget = CaptureTarget(ts);
  if (!pTarget) pTarget = HitTestTarget(ts, raw.m_pt, &nHit);
  if (!pTarget || pTarget->m_nThreadId != ts.m_nThreadId) return false;

  const bool bClient = nHit == HTCLIENT;
  UINT uMsg = 0;
  if (raw.m_button == MouseButton::kNone) {
    ShowClassCursor(pTarget.get());
    uMsg = bClient ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
  } else {
    uMsg = ButtonMessage(raw.m_button, raw.m_bDown);
    if (raw.m_bDown) {
      // Non-client double clicks always; client ones for classes that want them.
      if (IsDoubleClick(ts, pTarget->m_hWnd, uMsg, raw.m_pt) &&
          (!bClient || (pTarget->m_pClass->m_nStyle & CS_DBLCLKS) != 0))
        uMsg += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
      // Runs before the message is built, because activation may move the window and with it the
      // client origin that MouseMessage subtracts.
      if (!ActivateOnPress(ts, pTarget.get())) return false;
    }
    // Client and non-client button messages are numbered in the same order, so one offset serves
    // them all: a right double click, 0x0206, becomes 0x00A6.
    if (!bClient) uMsg += WM_NCLBUTTONDOWN - WM_LBUTTONDOWN;
  }
  pOut->push_back(MouseMessage(ts, pTarget.get(), uMsg, nHit, raw.m_pt));
  return true;
}

// Keys go to the focus window, or to the active window when nothing has the focus. With neither,
// the caller drops the event.
HWND KeyTarget(const ThreadState& ts) {
  if (ts.m_hFocus != nullptr && IsWindow(ts.m_hFocus)) return ts.m_hFocus;
  if (ts.m_hActive != nullptr && IsWindow(ts.m_hActive)) return ts.m_hActive;
  return nullptr;
}

// "mouse left down (120,45)", "key 0x41 up", "char 0x61", "close"...
std::string DescribeRaw(const RawInput& raw) {
  char sz[64];
  switch (raw.m_kind) {
    case RawInput::Kind::kMouse: {
      // The names are indexed by MouseButton, so their order must match the enumerators.
      static constexpr const char* kButtons[] = {"move", "left", "right", "middle"};
      const auto nButton = static_cast<size_t>(raw.m_button);
      std::snprintf(sz, sizeof(sz), "mouse %s%s (%d,%d)", nButton < std::size(kButtons) ? kButtons[nButton] : "?",
                    raw.m_button == MouseButton::kNone ? "" : raw.m_bDown ? " down" : " up",
                    static_cast<int>(raw.m_pt.x), static_cast<int>(raw.m_pt.y));
      return sz;
    }
    case RawInput::Kind::kKey:
      std::snprintf(sz, sizeof(sz), "key 0x%02X %s", static_cast<unsigned>(raw.m_nVirtKey), raw.m_bDown ? "down" : "up");
      return sz;
    case RawInput::Kind::kChar:
      std::snprintf(sz, sizeof(sz), "char 0x%X", raw.m_nChar);
      return sz;
    case RawInput::Kind::kClose: return "close";
    case RawInput::Kind::kMinimize: return "minimize";
    case RawInput::Kind::kRestore: return "restore";
    case RawInput::Kind::kMoved:
      std::snprintf(sz, sizeof(sz), "moved to (%d,%d)", static_cast<int>(raw.m_pt.x), static_cast<int>(raw.m_pt.y));
      return sz;
  }
  return "?";
}

// One line per event: what it was, then each message it became and for
// which window, or "dropped".
void TraceRouted(const RawInput& raw, const std::deque<MSG>& out, size_t nBefore) {
  std::string strLine = "trace input " + DescribeRaw(raw);
  if (raw.m_hWnd != nullptr) strLine += " of " + TraceWindow(raw.m_hWnd);
  // A kMoved event ends here too: it is applied directly and yields no message.
  if (out.size() == nBefore) strLine += " -> dropped";
  for (size_t i = nBefore; i < out.size(); ++i) strLine += " -> " + MessageName(out[i].message) + " " + TraceWindow(out[i].hwnd);
  TraceLine(strLine);
}

bool RouteRawInputUntraced(const RawInput& raw, std::deque<MSG>* pOut);

}  // namespace

// Appends the messages for one event to *pOut and returns true when it added at least one. It must
// run on the input thread, because focus, capture and key state come from CurrentThread.
bool RouteRawInput(const RawInput& raw, std::deque<MSG>* pOut) {
  if (!TraceOn(kTraceInput)) return RouteRawInputUntraced(raw, pOut);
  // *pOut may already hold earlier messages; the old size marks where this event's own begin.
  const size_t nBefore = pOut->size();
  const bool bRouted = RouteRawInputUntraced(raw, pOut);
  TraceRouted(raw, *pOut, nBefore);
  return bRouted;
}

namespace {

bool RouteRawInputUntraced(const RawInput& raw, std::deque<MSG>* pOut) {
  ThreadState& ts = CurrentThread();
  const DWORD nTime = static_cast<DWORD>(ClockMs());
  // Only mouse events bring a pointer position, so the other messages are stamped with the last
  // one known.
  const POINT pt{g_nCursorX.load(), g_nCursorY.load()};
  switch (raw.m_kind) {
    case RawInput::Kind::kMouse:
      return RouteMouse(raw, pOut);
    case RawInput::Kind::kKey: {
      // Done before the target check, so keys pressed while no window can take them still count in
      // GetKeyState. The mask keeps the index inside the 256-entry table.
      SetKey(ts.m_aKeyState, raw.m_nVirtKey & 0xFF, raw.m_bDown);
      const int vkGeneric = GenericKey(raw.m_nVirtKey);
      if (vkGeneric != raw.m_nVirtKey) SetKey(ts.m_aKeyState, vkGeneric, raw.m_bDown);
      HWND hTarget = KeyTarget(ts);
      if (hTarget == nullptr) return false;
      const bool bAlt = (ts.m_aKeyState[VK_MENU] & 0x80) != 0;
      // Alt makes a system key, but Ctrl+Alt (AltGr on many keyboards) stays an ordinary one so
      // that it can type characters. F10 is a system key by itself.
      const bool bSys = (bAlt && (ts.m_aKeyState[VK_CONTROL] & 0x80) == 0) || raw.m_nVirtKey == VK_F10;
      UINT uMsg = raw.m_bDown ? (bSys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (bSys ? WM_SYSKEYUP : WM_KEYUP);
      // Starts from a repeat count of 1. Bit 29 says Alt is down, and bits 30 and 31 mark a
      // release: Alt+A going down gives 0x20000001, and a plain release has 0xC0000001 in its low
      // 32 bits.
      LPARAM lParam = 1;
      if (bAlt) lParam |= LPARAM{1} << 29;
      if (!raw.m_bDown) lParam |= static_cast<LPARAM>(static_cast<LONG>(0xC0000000u));
      pOut->push_back(MSG{hTarget, uMsg, static_cast<WPARAM>(raw.m_nVirtKey), lParam, nTime, pt});
      // MSG has no field for the typed character, so it is kept in the thread state beside the
      // window, key and time of its press. The next press overwrites it.
      if (raw.m_bDown) {
        ts.m_hLastKeyWnd = hTarget;
        ts.m_nLastKeyVk = static_cast<WPARAM>(raw.m_nVirtKey);
        ts.m_nLastKeyTime = nTime;
        ts.m_nLastKeyChar = raw.m_nChar;
      }
      return true;
    }
    case RawInput::Kind::kChar: {
      HWND hTarget = KeyTarget(ts);
      if (hTarget == nullptr || raw.m_nChar == 0) return false;
      // A double-byte character becomes two messages, lead byte first: 0xB0A1 arrives as 0xB0 and
      // then 0xA1, while 0x61 takes only the push below.
      if (raw.m_nChar > 0xFF) pOut->push_back(MSG{hTarget, WM_CHAR, (raw.m_nChar >> 8) & 0xFF, 1, nTime, pt});
      pOut->push_back(MSG{hTarget, WM_CHAR, raw.m_nChar & 0xFF, 1, nTime, pt});
      return true;
    }
    case RawInput::Kind::kClose:
    case RawInput::Kind::kMinimize:
    case RawInput::Kind::kRestore: {
      // The window may have been destroyed between the driver's report and this call.
      if (!IsWindow(raw.m_hWnd)) return false;
      const WPARAM nCmd = raw.m_kind == RawInput::Kind::kClose ? SC_CLOSE
                          : raw.m_kind == RawInput::Kind::kMinimize ? SC_MINIMIZE
                                                                    : SC_RESTORE;
      // Sent as a system command, as a choice from the window menu would be, so the window
      // procedure can act on the request or refuse it.
      pOut->push_back(MSG{raw.m_hWnd, WM_SYSCOMMAND, nCmd, 0, nTime, pt});
      return true;
    }
    case RawInput::Kind::kMoved: {
      WindowRef p = Lookup(raw.m_hWnd);
      if (!p || p->IsChild() || p->m_nThreadId != ts.m_nThreadId) return false;
      // Skipping an unchanged position keeps a driver's echo of the program's own move from
      // starting another one.
      if (p->m_rcWindow.left != raw.m_pt.x || p->m_rcWindow.top != raw.m_pt.y)
        SetWindowPos(raw.m_hWnd, nullptr, raw.m_pt.x, raw.m_pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      // The move has been carried out already, so there is nothing to queue.
      return false;
    }
  }
  return false;
}

}  // namespace

// Removes the window from the calling thread's input state without sending WM_KILLFOCUS or
// WM_CAPTURECHANGED. The driver is still told about lost capture, so that it can let go of a
// pointer grab.
void ForgetWindowInput(WindowObject* p) {
  ThreadState& ts = CurrentThread();
  if (ts.m_hFocus == p->m_hWnd) ts.m_hFocus = nullptr;
  if (ts.m_hCapture == p->m_hWnd) {
    ts.m_hCapture = nullptr;
    if (Driver* pDriver = CurrentDriver()) pDriver->CaptureChanged(nullptr);
  }
  if (ts.m_hActive == p->m_hWnd) ts.m_hActive = nullptr;
  if (ts.m_hLastClick == p->m_hWnd) ts.m_hLastClick = nullptr;
  if (ts.m_hLastKeyWnd == p->m_hWnd) ts.m_hLastKeyWnd = nullptr;
}

// Moves a window with the mouse until the button is released, Escape is pressed, capture is lost,
// the window dies or the program quits. It returns only when the drag is over, unless the driver
// takes the move on itself.
void RunMoveLoop(HWND hWnd, POINT ptStart) {
  // The drag starts where the pointer is: a WM_NCLBUTTONDOWN posted by a
  // program may carry a client point.
  GetCursorPos(&ptStart);
  if (GetDriver().BeginMoveLoop(hWnd, ptStart)) return;
  if ((GetKeyState(VK_LBUTTON) & 0x8000) == 0) return;  // the button is already up
  WindowRef p = Lookup(hWnd);
  if (!p || p->m_bDestroyed) return;
  const RECT rcStart = p->m_rcWindow;
  // From here on only the handle is used and tested again with IsWindow, since handlers run inside
  // the loop may destroy the window.
  p.reset();
  // Capture keeps the moves coming when the pointer leaves the window, and losing it is one of the
  // loop's end conditions.
  SetCapture(hWnd);
  SendMessageA(hWnd, WM_ENTERSIZEMOVE, 0, 0);
  auto MoveTo = [&](POINT pt) {
    // Each position is worked out from the start of the drag, so lost or merged moves add no
    // error. With the window at 100 and the pointer going from 250 to 270, the left edge lands at
    // 120.
    SetWindowPos(hWnd, nullptr, rcStart.left + pt.x - ptStart.x, rcStart.top + pt.y - ptStart.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  MSG msg;
  while (IsWindow(hWnd) && GetCapture() == hWnd) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      // The quit message has been consumed here; posting it again with the same exit code lets the
      // outer message loop end as well.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
      if (msg.message == WM_MOUSEMOVE) MoveTo(msg.pt);
      if (msg.message == WM_LBUTTONUP) {
        // The release may be at a point that no move message reported.
        MoveTo(msg.pt);
        break;
      }
      // Mouse messages steer the drag and are not dispatched to the window.
      continue;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == static_cast<WPARAM>(VK_ESCAPE)) {
      // Escape undoes the drag by going back to the starting position.
      SetWindowPos(hWnd, nullptr, rcStart.left, rcStart.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    // Other messages, such as paints and timers, go on as usual during the drag.
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // Capture may have passed to another window, which must then keep it.
  if (GetCapture() == hWnd) ReleaseCapture();
  if (IsWindow(hWnd)) SendMessageA(hWnd, WM_EXITSIZEMOVE, 0, 0);
}

// ---- Up: driver events --------------------------------------------------------
void PostMouseInput(POINT ptScreen, MouseButton button, bool bDown) {
  const int vk = ButtonKey(button);
  if (vk != 0) {
    // Only the down bit changes, and it does so before the event is queued, so GetAsyncKeyState
    // sees the button before any message does.
    BYTE n = g_aAsyncKeys[vk].load();
    g_aAsyncKeys[vk] = bDown ? static_cast<BYTE>(n | 0x80) : static_cast<BYTE>(n & 0x7F);
  }
  RawInput raw;
  raw.m_kind = RawInput::Kind::kMouse;
  raw.m_pt = ptScreen;
  raw.m_button = button;
  raw.m_bDown = bDown;
  QueueRaw(raw);
}

void PostKeyInput(int nVirtKey, bool bDown, UINT nChar) {
  // Rejects codes that would index outside the key table, and 0, which stands for no key.
  if (nVirtKey <= 0 || nVirtKey > 0xFF) return;
  BYTE n = g_aAsyncKeys[nVirtKey].load();
  g_aAsyncKeys[nVirtKey] = bDown ? static_cast<BYTE>(n | 0x80) : static_cast<BYTE>(n & 0x7F);
  RawInput raw;
  raw.m_kind = RawInput::Kind::kKey;
  raw.m_nVirtKey = nVirtKey;
  raw.m_bDown = bDown;
  raw.m_nChar = nChar;
  QueueRaw(raw);
}

// Touches no key state; a character of 0 is queued but dropped when routed.
void PostCharInput(UINT nChar) {
  RawInput raw;
  raw.m_kind = RawInput::Kind::kChar;
  raw.m_nChar = nChar;
  QueueRaw(raw);
}

namespace {
// The point matters only to kMoved, where it is the window's new top-left corner; the other
// requests pass zeros.
void QueueWindowRequest(RawInput::Kind kind, HWND hWnd, POINT pt) {
  RawInput raw;
  raw.m_kind = kind;
  raw.m_hWnd = hWnd;
  raw.m_pt = pt;
  QueueRaw(raw);
}
}  // namespace

void PostCloseRequest(HWND hWnd) { QueueWindowRequest(RawInput::Kind::kClose, hWnd, POINT{0, 0}); }
void PostMinimizeRequest(HWND hWnd) { QueueWindowRequest(RawInput::Kind::kMinimize, hWnd, POINT{0, 0}); }
void PostRestoreRequest(HWND hWnd) { QueueWindowRequest(RawInput::Kind::kRestore, hWnd, POINT{0, 0}); }
void PostWindowMovedByDriver(HWND hWnd, POINT ptTopLeft) {
  QueueWindowRequest(RawInput::Kind::kMoved, hWnd, ptTopLeft);
}

}  // namespace core

using namespace core;

// Moves the focus within the calling thread and returns the window that had it. Null can mean that
// there was none, or that the target is dead, being destroyed or owned by another thread.
HWND SetFocus(HWND hWnd) {
  ThreadState& ts = CurrentThread();
  HWND hOld = ts.m_hFocus;
  if (hOld != nullptr && !IsWindow(hOld)) hOld = ts.m_hFocus = nullptr;
  if (hWnd != nullptr) {
    WindowRef p = Lookup(hWnd);
    if (!p || p->m_bDestroying || p->m_nThreadId != ts.m_nThreadId) return nullptr;
    if (hWnd == hOld) return hOld;
    WindowObject* pTop = TopLevelOf(p.get());
    if (pTop->m_hWnd != ts.m_hActive && !pTop->m_bMinimized) {
      // Focus belongs in the active top-level window, so that one is activated first, unless it is
      // minimized. The handlers this runs may destroy the target or set the focus themselves.
      SetActiveWindow(pTop->m_hWnd);
      if (p->m_bDestroyed) return nullptr;
      // Activation has already put the focus on this window, so sending the messages again would
      // announce it twice.
      if (ts.m_hFocus == hWnd) return hOld;
    }
    // Activation may have moved the focus, so the window that must get WM_KILLFOCUS is read
    // afresh.
    hOld = ts.m_hFocus;
  } else if (hOld == nullptr) {
    return nullptr;
  }
  // Set before any message goes out, so a WM_KILLFOCUS handler that calls GetFocus sees the new
  // holder.
  ts.m_hFocus = hWnd;
  if (hOld != nullptr) SendMessageA(hOld, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  // The WM_KILLFOCUS handler may have moved the focus on or destroyed the window; WM_SETFOCUS is
  // then left out.
  if (hWnd != nullptr && ts.m_hFocus == hWnd && IsWindow(hWnd))
    SendMessageA(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(hOld), 0);
  return hOld;
}

// Forgets a focus window that no longer exists instead of returning a dead handle.
HWND GetFocus() {
  ThreadState& ts = CurrentThread();
  if (ts.m_hFocus != nullptr && !IsWindow(ts.m_hFocus)) ts.m_hFocus = nullptr;
  return ts.m_hFocus;
}

// Accepts only a live window of the calling thread; null gives the capture up. Returns the
// previous holder, or null when there was none or the request failed.
HWND SetCapture(HWND hWnd) {
  ThreadState& ts = CurrentThread();
  HWND hOld = ts.m_hCapture;
  if (hWnd != nullptr) {
    WindowRef p = Lookup(hWnd);
    if (!p || p->m_bDestroying || p->m_nThreadId != ts.m_nThreadId) return nullptr;
  }
  if (hOld == hWnd) return hOld;
  // The state and the driver change before the old holder hears of it, so its handler already sees
  // the new capture.
  ts.m_hCapture = hWnd;
  if (Driver* pDriver = CurrentDriver()) pDriver->CaptureChanged(hWnd);
  if (hOld != nullptr && IsWindow(hOld)) SendMessageA(hOld, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  // Tested again because the WM_CAPTURECHANGED handler may have destroyed the old window.
  return IsWindow(hOld) ? hOld : nullptr;
}

BOOL ReleaseCapture() {
  ThreadState& ts = CurrentThread();
  HWND hOld = ts.m_hCapture;
  if (hOld == nullptr) return TRUE;
  // Cleared before the message is sent, so a handler that calls ReleaseCapture again finds nothing
  // to release and does not recurse.
  ts.m_hCapture = nullptr;
  if (Driver* pDriver = CurrentDriver()) pDriver->CaptureChanged(nullptr);
  if (IsWindow(hOld)) SendMessageA(hOld, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  ThreadState& ts = CurrentThread();
  if (ts.m_hCapture != nullptr && !IsWindow(ts.m_hCapture)) ts.m_hCapture = nullptr;
  return ts.m_hCapture;
}

BOOL GetCursorPos(POINT* pPoint) {
  if (pPoint == nullptr) return FALSE;
  pPoint->x = g_nCursorX.load();
  pPoint->y = g_nCursorY.load();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  g_nCursorX = x;
  g_nCursorY = y;
  return TRUE;
}

// Answers as of the last event this thread routed. The top bit makes the result negative while the
// key is down: state 0x81 gives 0xFF81, and a released key with its toggle on gives 1.
SHORT GetKeyState(int nVirtKey) {
  if (nVirtKey <= 0 || nVirtKey > 0xFF) return 0;
  const BYTE n = CurrentThread().m_aKeyState[nVirtKey];
  return static_cast<SHORT>(((n & 0x80) != 0 ? 0xFF80 : 0) | (n & 0x01));
}

// Answers as of the last event posted, even if it is still queued, and reports only the down bit,
// not the toggle.
SHORT GetAsyncKeyState(int nVirtKey) {
  if (nVirtKey <= 0 || nVirtKey > 0xFF) return 0;
  return (g_aAsyncKeys[nVirtKey].load() & 0x80) != 0 ? static_cast<SHORT>(0x8000) : 0;
}

UINT GetDoubleClickTime() { return g_nDoubleClickMs.load(); }

BOOL SetDoubleClickTime(UINT nMs) {
  // Zero restores the default of 500 ms.
  g_nDoubleClickMs = nMs == 0 ? 500 : nMs;
  return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR pszName) {
  // Standard cursors are their resource numbers; the driver maps them.
  if (pszName == nullptr || !IS_INTRESOURCE(pszName)) return nullptr;
  // The resource number itself serves as the handle, so nothing is loaded or needs freeing;
  // IDC_ARROW comes back as 32512.
  return reinterpret_cast<HCURSOR>(const_cast<char*>(pszName));
}

// Holds only until a mouse move reaches a window whose class has a cursor of its own, which
// ShowClassCursor then puts back.
HCURSOR SetCursor(HCURSOR hCursor) {
  HCURSOR hOld = g_hCursor.exchange(hCursor);
  if (hOld != hCursor) {
    if (Driver* pDriver = CurrentDriver()) pDriver->SetCursorShape(hCursor);
  }
  return hOld;
}

HCURSOR GetCursor() { return g_hCursor.load(); }
