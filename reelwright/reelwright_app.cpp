/*
 * Runs the program as one modal dialog, whose exit status InitInstance keeps for ExitInstance to
 * return once the dialog has gone, unless a termination signal has arrived.
 */
#include "reelwright/reelwright_app.h"

#include "reelwright/exit_signals.h"
#include "reelwright/reelwright_dlg.h"
#include "videoedit/video_edit_ids.h"

BEGIN_MESSAGE_MAP(CReelwrightApp, CWinApp)
  ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CReelwrightApp::CReelwrightApp() = default;

BOOL CReelwrightApp::InitInstance() {
  AfxEnableControlContainer();
  Enable3dControls();
  RegisterVideoEditComponent();

  CReelwrightDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;

  m_nExitCode = dlg.GetExitStatus();
  return FALSE;
}

int CReelwrightApp::ExitInstance() {
  CWinApp::ExitInstance();
  // A signal outweighs the dialog's own result: SIGTERM, 15, gives 143.
  if (const int nSignal = ReceivedExitSignal()) return 128 + nSignal;
  return m_nExitCode;
}

void StopReelwrightOnSignal(int) {
  if (CReelwrightDlg* pDlg = CReelwrightDlg::Current()) pDlg->OnExitRequest(0, 0);
}
