// The host's claim on a display it shares with others. Reelwright finds the
// host's windows by their titles, and both sides register their messages
// by name: two exports on one display would hear each other's progress and
// finish notes. The claim tells whether another export is on the display:
// a selection only one client can own (taken under a server grab, so that
// two hosts starting together cannot both take it), or, for a program that
// takes no claim, a window with the host main window's or Reelwright's
// title.
#pragma once

#include <string>

namespace host {

class DisplayClaim {
 public:
  DisplayClaim() = default;
  ~DisplayClaim() { Release(); }
  DisplayClaim(const DisplayClaim&) = delete;
  DisplayClaim& operator=(const DisplayClaim&) = delete;

  enum class Result { kClaimed, kBusy, kUnreachable };
  // Claims the display named pszDisplay; the claim lasts until Release (or
  // until the process ends).
  Result Claim(const char* pszDisplay);
  void Release();
  bool Claimed() const { return m_pDisplay != nullptr; }

 private:
  void* m_pDisplay = nullptr;  // the Xlib connection that owns the selection
  unsigned long m_owner = 0;   // its window
};

// Whether a top-level window (or a window manager's frame's child) on the
// connection is titled strTitle (WM_NAME, as the platform layer sets it).
bool WindowTitled(void* pDisplay, const std::string& strTitle);

}  // namespace host
