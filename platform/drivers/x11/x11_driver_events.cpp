// X events of the driver's windows become the platform's input and window
// requests.
#include <X11/Xatom.h>
#include "platform/drivers/x11/x11_xutil.h"
#include <X11/extensions/XShm.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/message_queue.h"
#include "platform/core/trace.h"
#include "platform/core/virtual_keys.h"
#include "platform/drivers/x11/x11_driver.h"
#include "platform/drivers/x11/x11_keys.h"
#include "platform/drivers/x11/x11_text.h"
#include "platform/drivers/x11/x11_trace.h"

namespace {

// OnButton drops what maps to kNone, so a wheel click (buttons 4 and 5) posts no button input.
core::MouseButton ButtonOf(unsigned nButton) {
  switch (nButton) {
    case Button1: return core::MouseButton::kLeft;
    case Button2: return core::MouseButton::kMiddle;
    case Button3: return core::MouseButton::kRight;
    default: return core::MouseButton::kNone;  // wheel and extra buttons
  }
}

}  // namespace

// Posts the left release that did not arrive as an event of ours while m_bMoveResize was set. The
// first pointer event without Button1Mask stands in for it, and clearing the flag first keeps this
// to one release per move. X reports the buttons as they were just before the event, so the
// release of button 1 still carries the mask and returns here; OnButton posts that one.
void X11Driver::FinishMoveIfButtonsUp(unsigned nState, POINT pt) {
  if (!m_bMoveResize || (nState & Button1Mask) != 0) return;
  m_bMoveResize = false;
  core::PostMouseInput(pt, core::MouseButton::kLeft, false);
}

void X11Driver::DispatchEvent(XEvent& ev) {
  if (core::TraceOn(core::kTraceX11)) {
    HWND hWnd = LocalWindowOf(ev.xany.window);
    std::string strLine = "trace x11 " + x11::DescribeXEvent(ev);
    if (hWnd != nullptr) {
      strLine += ' ';
      strLine += core::TraceWindow(hWnd);
    }
    core::TraceLine(strLine);
  }
  switch (ev.type) {
    case Expose: {
      std::lock_guard<std::recursive_mutex> lock(m_mutex);
      if (Win* p = FindByXidLocked(ev.xexpose.window)) {
        // Areas are only gathered here, so several Expose events merge into one region that
        // FlushExposes puts up later. Right and bottom are exclusive: x 10 with width 20 gives 30.
        p->m_rgnExposed.Union(m_scale.CoverInProgram(RECT{ev.xexpose.x, ev.xexpose.y,
                                                          ev.xexpose.x + ev.xexpose.width,
                                                          ev.xexpose.y + ev.xexpose.height}));
      }
      return;
    }
    case ButtonPress:
    case ButtonRelease:
      OnButton(ev.xbutton, ev.type == ButtonPress);
      return;
    case MotionNotify:
      OnMotion(ev.xmotion);
      return;
    case EnterNotify:
    case LeaveNotify: {
      const XCrossingEvent& c = ev.xcrossing;
      const POINT pt = m_scale.ToProgram(POINT{c.x_root, c.y_root});
      // Done for every crossing mode, while the position below is posted for NotifyNormal alone:
      // crossings made by a grab's start or end are no pointer movement.
      FinishMoveIfButtonsUp(c.state, pt);
      // The pointer came or left: the platform's idea of it moves along, so
      // that the window under it hears of it at once (a pointer that comes
      // to rest on its first pixel sends no motion) and GetCursorPos polling
      // sees it gone.
      if (c.mode == NotifyNormal) core::PostMouseInput(pt, core::MouseButton::kNone, false);
      return;
    }
    case KeyPress:
    case KeyRelease:
      OnKey(ev.xkey, ev.type == KeyPress);
      return;
    case FocusIn:
    case FocusOut: {
      std::lock_guard<std::recursive_mutex> lock(m_mutex);
      Win* p = FindByXidLocked(ev.xfocus.window);
      // Kept even when the window has no input context yet, since EnsureInputMethod may create
      // contexts after the focus has come.
      if (p != nullptr) p->m_bHasFocus = ev.type == FocusIn;
      if (p != nullptr && p->m_xic != nullptr) {
        if (ev.type == FocusIn) {
          XSetICFocus(p->m_xic);
        } else {
          XUnsetICFocus(p->m_xic);
        }
      }
      return;
    }
    case ClientMessage:
      OnClientMessage(ev.xclient);
      return;
    case ConfigureNotify:
      OnConfigure(ev.xconfigure);
      return;
    case PropertyNotify:
      OnProperty(ev.xproperty);
      return;
    case MapNotify: {
      std::lock_guard<std::recursive_mutex> lock(m_mutex);
      if (Win* p = FindByXidLocked(ev.xmap.window)) {
        // Must be set before the two calls below: X refuses the input focus and a pointer grab to
        // a window that is not viewable.
        p->m_bViewable = true;
        FocusIfWanted(*p);
        UpdateGrab();
      }
      return;
    }
    case UnmapNotify: {
      std::lock_guard<std::recursive_mutex> lock(m_mutex);
      if (Win* p = FindByXidLocked(ev.xunmap.window)) {
        p->m_bViewable = false;
        // The server drops a grab whose window stops being viewable, so the grab is worked out
        // again from the windows left.
        UpdateGrab();
      }
      return;
    }
    case DestroyNotify:
      m_pMessaging->HandleDestroy(ev.xdestroywindow.window, ev.xdestroywindow.serial);
      return;
    case MappingNotify:
      // Xlib caches the keyboard mapping; without this OnKey would go on looking up keysyms in the
      // old layout.
      XRefreshKeyboardMapping(&ev.xmapping);
      return;
    default:
      return;
  }
}

void X11Driver::OnButton(const XButtonEvent& ev, bool bDown) {
  // Root positions: the window may have moved since the event was made.
  const POINT pt = m_scale.ToProgram(POINT{ev.x_root, ev.y_root});
  // Comes before the button filter, so a wheel click can end a move too. A new left press has no
  // Button1Mask in its state yet, so the missing release is posted ahead of that press.
  FinishMoveIfButtonsUp(ev.state, pt);
  const core::MouseButton button = ButtonOf(ev.button);
  if (button == core::MouseButton::kNone) return;
  if (bDown) {
    // Handles are gathered under the lock and the messages posted after it is released, still
    // ahead of the press itself.
    std::vector<HWND> aPopups;
    {
      std::lock_guard<std::recursive_mutex> lock(m_mutex);
      bool bInside = false;
      for (const auto& [h, w] : m_windows) {
        // Both sides are in program pixels, and right and bottom lie outside: left 100 and right
        // 300 take 100 to 299. Every viewable window counts, not just popups.
        if (w.m_bViewable && pt.x >= w.m_rc.left && pt.x < w.m_rc.right && pt.y >= w.m_rc.top &&
            pt.y < w.m_rc.bottom)
          bInside = true;
        if (w.m_bOverride && w.m_bViewable) aPopups.push_back(h);
      }
      if (bInside || m_hCapture != nullptr) aPopups.clear();
      // Without a window manager nobody else moves the focus.
      if (!m_bWindowManager) {
        // Popups are passed over so that they don't take the focus from the window that opened
        // them; focusing an unviewable window would be a BadMatch error.
        if (Win* p = FindByXidLocked(ev.window); p != nullptr && !p->m_bOverride && p->m_bViewable)
          XSetInputFocus(m_pDisplay, p->m_xid, RevertToParent, CurrentTime);
      }
    }
    // A press outside every window of the program while a popup is open
    // and nothing holds the capture: the popup's mode ends.
    for (HWND h : aPopups) PostMessageA(h, WM_CANCELMODE, 0, 0);
  }
  core::PostMouseInput(pt, button, bDown);
}

void X11Driver::OnMotion(const XMotionEvent& ev) {
  XMotionEvent last = ev;
  // Only the latest position of a burst matters.
  XEvent next;
  while (XCheckTypedWindowEvent(m_pDisplay, ev.window, MotionNotify, &next)) last = next.xmotion;
  // Position and button state both come from the newest event, so a move is judged by the buttons
  // as they are at the end of the burst.
  const POINT pt = m_scale.ToProgram(POINT{last.x_root, last.y_root});
  FinishMoveIfButtonsUp(last.state, pt);
  core::PostMouseInput(pt, core::MouseButton::kNone, false);
}

void X11Driver::OnKey(XKeyEvent& ev, bool bDown) {
  // Index 0 is the unshifted keysym, so A gives the same virtual key with and without Shift. For
  // the keypad, index 1 holds the digit: with Mod2 (usually Num Lock) on, KP_Home becomes KP_7.
  KeySym sym = XLookupKeysym(&ev, 0);
  if (x11::IsKeypadNavigation(sym) && (ev.state & Mod2Mask) != 0) sym = XLookupKeysym(&ev, 1);
  const int nVirtKey = x11::VirtualKeyFromKeysym(sym);
  std::vector<UINT> aChars;
  if (bDown) {
    std::string strText;
    XIC xic = nullptr;
    EnsureInputMethod();
    {
      std::lock_guard<std::recursive_mutex> lock(m_mutex);
      if (Win* p = FindByXidLocked(ev.window)) xic = InputContextFor(*p);
    }
    char szBuf[64];
    KeySym symText = NoSymbol;
    if (xic != nullptr) {
      Status status = 0;
      int n = Xutf8LookupString(xic, &ev, szBuf, sizeof(szBuf), &symText, &status);
      // On overflow the call returns the size needed and the text can be fetched again. A commit
      // of 30 Chinese characters, 90 bytes in UTF-8, takes this path. Other statuses than
      // XLookupChars and XLookupBoth mean the buffer holds no text.
      if (status == XBufferOverflow && n > 0) {
        std::vector<char> aBig(static_cast<size_t>(n) + 1);
        n = Xutf8LookupString(xic, &ev, aBig.data(), n, &symText, &status);
        if (status == XLookupChars || status == XLookupBoth) strText.assign(aBig.data(), static_cast<size_t>(n));
      } else if (status == XLookupChars || status == XLookupBoth) {
        strText.assign(szBuf, static_cast<size_t>(n));
      }
    } else {
      const int n = XLookupString(&ev, szBuf, sizeof(szBuf), &symText, nullptr);
      if (n > 0) strText = x11::Latin1ToUtf8(std::string(szBuf, static_cast<size_t>(n)));
    }
    aChars = x11::Utf8ToGbkChars(strText);
  }
  // Delete types nothing on Windows (X gives it DEL).
  if (nVirtKey == VK_DELETE) aChars.clear();
  if (nVirtKey != 0) {
    // A single character travels with its key and is then cleared, or the loop below would post it
    // twice. With two or more, the key goes first with 0 and the characters follow one by one.
    const UINT nChar = aChars.size() == 1 ? aChars[0] : 0;
    core::PostKeyInput(nVirtKey, bDown, nChar);
    if (aChars.size() == 1) aChars.clear();
  }
  // Text without a key of its own (an input method's commit).
  for (UINT nChar : aChars) core::PostCharInput(nChar);
}

void X11Driver::OnClientMessage(const XClientMessageEvent& ev) {
  if (ev.message_type == m_atoms.m_wmProtocols && ev.format == 32) {
    const auto protocol = static_cast<Atom>(ev.data.l[0]);
    if (protocol == m_atoms.m_wmDeleteWindow) {
      if (HWND h = LocalWindowOf(ev.window)) core::PostCloseRequest(h);
    } else if (protocol == m_atoms.m_netWmPing) {
      XEvent reply;
      reply.xclient = ev;
      // The ping goes back to the root with just the window replaced; its data stays as it came,
      // which lets the window manager match the answer.
      reply.xclient.window = m_root;
      XSendEvent(m_pDisplay, m_root, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
    }
    return;
  }
  m_pMessaging->HandleClientMessage(ev);
}

void X11Driver::OnConfigure(const XConfigureEvent& ev) {
  HWND hMoved = nullptr;
  POINT pt{0, 0};
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Win* p = FindByXidLocked(ev.window);
    if (p == nullptr || p->m_bOverride) return;
    int x = ev.x;
    int y = ev.y;
    // A sent event already holds root coordinates. For a real one, a window at (4, 24) in a frame
    // at (100, 50) must become (104, 74).
    if (!ev.send_event) {
      // A real event counts from the parent, which may be a frame.
      Window child = None;
      if (!XTranslateCoordinates(m_pDisplay, p->m_xid, m_root, 0, 0, &x, &y, &child)) return;
    }
    x = m_scale.ToProgram(x);
    y = m_scale.ToProgram(y);
    // Compared after scaling, as m_rc is in program pixels. An event that changes only the size
    // ends here.
    if (x == p->m_rc.left && y == p->m_rc.top) return;
    const int nWidth = p->m_rc.right - p->m_rc.left;
    const int nHeight = p->m_rc.bottom - p->m_rc.top;
    // Only the position is taken over: {10, 10, 110, 60} moved to (30, 40) becomes {30, 40, 130,
    // 90}.
    p->m_rc = RECT{x, y, x + nWidth, y + nHeight};
    hMoved = p->m_hWnd;
    pt = POINT{x, y};
  }
  core::PostWindowMovedByDriver(hMoved, pt);
}

// The window manager minimized or restored a window (a taskbar click).
void X11Driver::OnProperty(const XPropertyEvent& ev) {
  if (ev.atom != m_atoms.m_wmState || ev.state != PropertyNewValue) return;
  HWND hWnd = nullptr;
  bool bIconic = false;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Win* p = FindByXidLocked(ev.window);
    if (p == nullptr) return;
    const std::string str = x11::ReadProperty(m_pDisplay, p->m_xid, m_atoms.m_wmState, m_atoms.m_wmState, 8);
    // Xlib hands out 32-bit property items as longs, 8 bytes each on 64-bit Linux, hence
    // sizeof(long) rather than 4.
    if (str.size() < sizeof(long)) return;
    long nState = 0;
    std::memcpy(&nState, str.data(), sizeof(long));
    if (nState != IconicState && nState != NormalState) return;
    bIconic = nState == IconicState;
    // A state the table already has posts nothing; otherwise it is stored before the request goes
    // out, so a repeated event asks once.
    if (bIconic == p->m_bMinimized) return;
    p->m_bMinimized = bIconic;
    hWnd = p->m_hWnd;
  }
  if (bIconic) {
    core::PostMinimizeRequest(hWnd);
  } else {
    core::PostRestoreRequest(hWnd);
  }
}
