// CWinApp: the application object. A program defines one global object of
// a class derived from CWinApp and calls AfxWinMain from main():
//
//   CLunadeskApp theApp;
//   int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
//
// AfxWinMain runs InitInstance; when that returns TRUE it runs the message
// loop (Run) until WM_QUIT, else it ends at once. ExitInstance's result is
// the program's exit code.
#pragma once

#include "platform/afx/wnd.h"

// The framework's standard help command.
constexpr UINT ID_HELP = 0xE146;

class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int Run();
  virtual int ExitInstance();
  // Idle time of the message loop; returns TRUE to be called again.
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL PreTranslateMessage(MSG* pMsg);

  // The three-dimensional control look is the platform's only look.
  BOOL Enable3dControls() { return TRUE; }
  BOOL Enable3dControlsStatic() { return TRUE; }
  HICON LoadIcon(UINT nIDResource) const;
  HICON LoadIcon(LPCSTR lpszResourceName) const;
  HICON LoadStandardIcon(LPCSTR lpszIconName) const;
  HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const;
  afx_msg void OnHelp();

  CWnd* m_pMainWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPCSTR m_pszAppName = nullptr;
  LPCSTR m_pszExeName = nullptr;
  LPSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  MSG m_msgCur{};

  DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
LPCSTR AfxGetAppName();
// Control containment is always on.
inline BOOL AfxEnableControlContainer() { return TRUE; }
int AfxWinMain(int argc, char** argv);
