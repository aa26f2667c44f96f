// Window messages between programs on one display. A window of another
// program is found by its title (_NET_WM_NAME, else WM_NAME) and named in
// this process by a foreign handle (core::kForeignHandleBit | its X id).
//
// On the wire a message is a ClientMessage of format 32 sent straight to
// the target X window (event mask 0: it goes to the program that made the
// window, mapped or not):
//   _PL_WINMSG_POST   msg, wParam, lParam, flags
//   _PL_WINMSG_SEND   msg, wParam, lParam, sequence << 1 | flags, reply window
//   _PL_WINMSG_REPLY  sequence, result, handled
// wParam, lParam and the result are 32-bit. A registered message (0xC000
// and up) travels as the X atom of its name (flags bit 0), and the
// receiver maps the atom back to its own number for that name.
//
// A send waits for the reply, handling what arrives meanwhile (so two
// programs sending to each other do not lock up), and gives 0 at once when
// the target window is gone (an error for it, or its DestroyNotify), or
// after the send time limit (30 s by default) when the receiver never
// answers.
#pragma once

#include <X11/Xlib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "platform/base/win_types.h"
#include "platform/drivers/x11/x11_connection.h"

namespace x11 {

HWND ForeignHandle(Window window);
Window WindowOfForeignHandle(HWND hWnd);

class Messaging {
 public:
  // What the driver provides.
  class Host {
   public:
    virtual ~Host() = default;
    // The window of this process that has this X window, or null.
    virtual HWND LocalWindowOf(Window window) = 0;
    // On the thread that reads X events: waits up to nTimeoutMs for events
    // and handles them, then returns true. Any other thread gets false at
    // once.
    virtual bool PumpEvents(int nTimeoutMs) = 0;
    // Makes the event-reading thread look at the connection again (another
    // thread's request may have read its events into Xlib's queue).
    virtual void WakeReader() = 0;
  };

  Messaging(Display* pDisplay, const Atoms& atoms, Host& host);
  ~Messaging();

  HWND FindWindow(const std::string& strGbkTitle);
  bool Exists(HWND hWnd);
  BOOL Post(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  LRESULT Send(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  void SetSendTimeoutMs(int nMs);

  // Events on the reading thread: true when the message was one of ours.
  bool HandleClientMessage(const XClientMessageEvent& ev);
  // nSerial: the event's serial (of the last request the server had
  // processed for this program).
  void HandleDestroy(Window window, unsigned long nSerial);

 private:
  struct Pending {
    Window m_target = None;
    unsigned long m_nSerial = 0;  // of the first request of the send
    bool m_bDone = false;
    bool m_bGone = false;  // the target window was destroyed
    LRESULT m_lResult = 0;
  };
  // A message number as it goes on the wire, and back.
  long WireMessage(UINT uMsg, bool* pbAtom);
  UINT LocalMessage(long nWire, bool bAtom);
  bool IsPlatformWindow(Window window);
  Window ReplyWindow();
  void Watch(Window window);
  void Finish(unsigned nSequence, LRESULT lResult);

  Display* m_pDisplay;
  const Atoms& m_atoms;
  Host& m_host;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::map<unsigned, Pending> m_pending;
  unsigned m_nNextSequence = 1;
  std::map<Window, unsigned long> m_watched;  // since the request with this serial
  std::map<UINT, Atom> m_atomOfMessage;
  std::map<Atom, UINT> m_messageOfAtom;
  Window m_replyWindow = None;
  int m_nSendTimeoutMs = 30000;
};

}  // namespace x11
