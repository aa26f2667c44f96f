// CReelwrightApp: the application object. InitInstance runs the main dialog
// modally and returns FALSE, so that Reelwright exits when the dialog ends.
//
// Exit status: 0 after an export the component reports as successful and
// after a handled exit request; 1 after a failed export, a refused job or a
// dialog that could not be made; 128 + the signal after SIGINT, SIGTERM or
// SIGHUP.
#pragma once

#include "platform/afx/afxwin.h"

class CReelwrightApp : public CWinApp {
 public:
  CReelwrightApp();

  BOOL InitInstance() override;
  int ExitInstance() override;

 private:
  int m_nExitCode = 1;

  DECLARE_MESSAGE_MAP()
};

// Ends the running job as the host's exit request does; for termination
// signals.
void StopReelwrightOnSignal(int nSignal);
