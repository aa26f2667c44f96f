/*
 * InitInstance blocks in DoModal for the program's whole life, with m_pMainWnd pointing at a local
 * dialog.
 */
#include "lunadesk/shell/lunadesk_app.h"

#include "lunadesk/shell/lunadesk_dlg.h"

BEGIN_MESSAGE_MAP(CLunadeskApp, CWinApp)
  ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CLunadeskApp::CLunadeskApp() = default;

BOOL CLunadeskApp::InitInstance() {
  Enable3dControls();
  CLunadeskDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  // The dialog is gone with this frame.
  m_pMainWnd = nullptr;
  // FALSE makes the framework quit instead of entering its message loop.
  return FALSE;
}
