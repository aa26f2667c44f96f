// A private X server for a run without a display: Xvfb on a display number
// it picks itself, named in DISPLAY for the host and the programs it starts,
// ended when the run ends. Nobody sees or types on it, so it gets a keymap
// of a few keys: compiling the full one took half of the server's start.
#pragma once

#include <string>

#include "host/child_process.h"

namespace host {

class PrivateDisplay {
 public:
  PrivateDisplay() = default;
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Starts Xvfb and sets DISPLAY. False with *pError when Xvfb is missing
  // or gives no display within nTimeoutMs.
  bool Start(std::string* pError, int nTimeoutMs = 15000) { return Launch(pError) && WaitReady(pError, nTimeoutMs); }
  // The same in two steps, so that other work can go on while the server
  // starts.
  bool Launch(std::string* pError);
  bool WaitReady(std::string* pError, int nTimeoutMs = 15000);
  // Whether WaitReady would return at once: the server has given its
  // display number, or has ended.
  bool Ready() const;
  bool Launched() const { return m_nReadFd >= 0 || !m_strDisplay.empty(); }
  // Asks the server to end without waiting, so that other clean-up can go
  // on while it does; Stop then waits.
  void BeginStop();
  // Ends the server (if it runs) and waits for it.
  void Stop();
  const std::string& Name() const { return m_strDisplay; }

 private:
  void RemoveKeymap();

  ChildProcess m_server;
  std::string m_strKeymapDir;  // the keymap's files, until the server has read them
  std::string m_strDisplay;
  int m_nReadFd = -1;  // where Xvfb writes its display number
};

}  // namespace host
