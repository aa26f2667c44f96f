/*
 * Keeps track of the program's one application object and runs its life from start to exit code.
 * The CWinApp constructor registers the object, so it must exist before AfxWinMain is called.
 * AfxWinMain fills in names and command line, calls InitInstance, and then either enters the Run
 * loop or goes straight to ExitInstance. Both routes end by shutting down the platform driver.
 */
#include "platform/afx/win_app.h"

#include <cstring>
#include <string>

#include "platform/core/driver.h"
#include "platform/core/resources.h"
#include "platform/system/process.h"

namespace {
CWinApp* g_pApp = nullptr;
}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName) : m_pszAppName(lpszAppName) {
  // The first object constructed stays registered; a later one does not replace it.
  if (g_pApp == nullptr) g_pApp = this;
  m_hInstance = GetModuleHandleA(nullptr);
}

CWinApp::~CWinApp() {
  if (g_pApp == this) g_pApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  LONG lIdle = 0;
  for (;;) {
    // PM_NOREMOVE leaves the message for GetMessageA below. While the queue is empty, OnIdle is
    // called with a rising count until it returns FALSE, and then GetMessageA waits.
    while (!PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(lIdle++)) break;
    }
    // A zero result means WM_QUIT, which stays in m_msgCur for ExitInstance to read the exit code
    // from.
    if (!GetMessageA(&m_msgCur, nullptr, 0, 0)) return ExitInstance();
    if (!AfxPreTranslateMessage(&m_msgCur)) {
      TranslateMessage(&m_msgCur);
      DispatchMessageA(&m_msgCur);
    }
    lIdle = 0;
  }
}

int CWinApp::ExitInstance() { return m_msgCur.message == WM_QUIT ? static_cast<int>(m_msgCur.wParam) : 0; }

BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount == 0) AfxIdleCleanup();
  return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG*) { return FALSE; }

HICON CWinApp::LoadIcon(UINT nIDResource) const { return ::LoadIconA(m_hInstance, MAKEINTRESOURCEA(nIDResource)); }
HICON CWinApp::LoadIcon(LPCSTR lpszResourceName) const { return ::LoadIconA(m_hInstance, lpszResourceName); }
HICON CWinApp::LoadStandardIcon(LPCSTR lpszIconName) const { return ::LoadIconA(nullptr, lpszIconName); }
HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursorA(nullptr, lpszCursorName); }

// The programs bring no help text; the command is accepted and does nothing.
void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return g_pApp; }
CWnd* AfxGetMainWnd() { return g_pApp != nullptr ? g_pApp->m_pMainWnd : nullptr; }
HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleA(nullptr); }
HINSTANCE AfxGetResourceHandle() { return GetModuleHandleA(nullptr); }
LPCSTR AfxGetAppName() { return g_pApp != nullptr && g_pApp->m_pszAppName != nullptr ? g_pApp->m_pszAppName : ""; }

int AfxWinMain(int argc, char** argv) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr) return -1;
  // Static, because m_pszExeName and possibly m_pszAppName keep pointing into it after this
  // function returns.
  static std::string s_strExe;
  if (argc > 0 && argv != nullptr && argv[0] != nullptr) {
    const char* psz = std::strrchr(argv[0], '/');
    // For example, "/opt/bin/calendar" gives "calendar"; a name without a slash is taken whole.
    s_strExe = psz != nullptr ? psz + 1 : argv[0];
    if (pApp->m_pszAppName == nullptr) pApp->m_pszAppName = s_strExe.c_str();
  }
  pApp->m_pszExeName = s_strExe.c_str();
  // The command line after the program's own path.
  LPSTR pszLine = GetCommandLineA();
  LPSTR pszArgs = pszLine != nullptr ? std::strchr(pszLine, ' ') : nullptr;
  static char s_szEmpty[1] = {'\0'};
  pApp->m_lpCmdLine = pszArgs != nullptr ? pszArgs + 1 : s_szEmpty;

  int nResult;
  if (!pApp->InitInstance()) {
    // A main window left over from a refused start is destroyed here, since no message loop will
    // run to close it.
    if (pApp->m_pMainWnd != nullptr && pApp->m_pMainWnd->m_hWnd != nullptr) pApp->m_pMainWnd->DestroyWindow();
    nResult = pApp->ExitInstance();
  } else {
    nResult = pApp->Run();
  }
  if (core::Driver* pDriver = core::CurrentDriver()) pDriver->Shutdown();
  return nResult;
}
