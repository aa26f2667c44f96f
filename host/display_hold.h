// Holds an X display: while held, the server serves no other client, and a
// program that connects waits in its connection until the hold ends. The
// host starts Reelwright under a hold on its private display and writes the
// rest of the job meanwhile: Reelwright loads its libraries at the same
// time, and cannot reach its job (which it reads after connecting) before
// the job is complete. The hold is an X server grab on a connection of its
// own; it ends with Release, or when the host's connection closes for any
// reason.
#pragma once

#include <string>

namespace host {

class DisplayHold {
 public:
  DisplayHold() = default;
  ~DisplayHold() { Release(); }
  DisplayHold(const DisplayHold&) = delete;
  DisplayHold& operator=(const DisplayHold&) = delete;

  // Holds the display named in DISPLAY; false when it cannot be reached.
  // Returns once the server has confirmed the hold (again, when held
  // already). No other connection of this process may wait for the server
  // while it is held.
  bool Hold();
  void Release();
  bool Held() const { return m_pDisplay != nullptr; }

 private:
  void* m_pDisplay = nullptr;  // the Xlib connection
};

}  // namespace host
