/*
 * Creates dialogs from templates and runs them modally or modelessly. Both ways set a create hook
 * around the window's creation, so that AfxDlgProc can find the object and call OnInitDialog.
 * EndDialog stores the result and clears m_bContinueModal, which stops RunModalLoop; DoModal then
 * gives the owner back its input and destroys the window.
 */
#include "platform/afx/dialog.h"

#include "platform/afx/win_app.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/core/resources.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return 0;
  // The handle must already map to the object here, so the create hook has to be set before the
  // window is made.
  auto* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
  return pDlg != nullptr ? pDlg->OnInitDialog() : TRUE;
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(const DialogTemplate* pTemplate, CWnd* pParentWnd)
    : m_pTemplate(pTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

const DialogTemplate* CDialog::ResolveTemplate() const {
  // A template given directly wins over a resource name.
  if (m_pTemplate != nullptr) return m_pTemplate;
  return FindDialogResource(m_lpszTemplateName);
}

HWND CDialog::OwnerWindow() const {
  HWND hOwner = SafeHwnd(m_pParentWnd);
  if (hOwner == nullptr) {
    CWnd* pMain = AfxGetMainWnd();
    // When this dialog is itself the main window it must not become its own owner.
    if (pMain != this) hOwner = SafeHwnd(pMain);
  }
  if (hOwner != nullptr && !::IsWindow(hOwner)) hOwner = nullptr;
  // A parent that is a child window is raised to its top-level window, so disabling the owner
  // blocks the whole frame.
  return hOwner != nullptr ? ::GetAncestor(hOwner, GA_ROOT) : nullptr;
}

INT_PTR CDialog::DoModal() {
  const DialogTemplate* pTemplate = ResolveTemplate();
  if (pTemplate == nullptr || m_hWnd != nullptr) return -1;
  HWND hOwner = OwnerWindow();
  // An owner that is already disabled, say by an outer dialog, is left alone here and not enabled
  // at the end.
  const bool bEnableOwner = hOwner != nullptr && ::IsWindowEnabled(hOwner);
  if (bEnableOwner) ::EnableWindow(hOwner, FALSE);
  // Reset before creation, because OnInitDialog may call EndDialog while the window is being made;
  // the loop is then skipped and that result is returned.
  m_nModalResult = -1;
  m_bContinueModal = true;
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogIndirectParamA(AfxGetInstanceHandle(), pTemplate, hOwner, AfxDlgProc, 0);
  AfxUnhookWindowCreate();
  if (hWnd != nullptr && m_bContinueModal) {
    ::ShowDialogAfterInit(hWnd);
    RunModalLoop();
  }
  if (m_hWnd != nullptr)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  // Enabled before the dialog is destroyed, since a disabled owner could not take the activation
  // back.
  if (bEnableOwner) ::EnableWindow(hOwner, TRUE);
  if (hOwner != nullptr && ::IsWindow(hOwner) && ::GetActiveWindow() == nullptr) ::SetActiveWindow(hOwner);
  DestroyWindow();
  m_bContinueModal = false;
  return m_nModalResult;
}

int CDialog::RunModalLoop() {
  MSG msg;
  while (m_bContinueModal && m_hWnd != nullptr) {
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      // The application is quitting: end the dialog and pass WM_QUIT on.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!AfxPreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    // Cleanup waits until the queue is empty; PM_NOREMOVE leaves a waiting message for the next
    // GetMessageA.
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) AfxIdleCleanup();
  }
  return m_nModalResult;
}

void CDialog::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  if (m_bContinueModal) {
    m_bContinueModal = false;
    // Wakes the loop when the dialog ends from outside a dispatched message.
    if (m_hWnd != nullptr) ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
  }
}

void CDialog::PaintIconic(HICON hIcon) {
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  CRect rect;
  GetClientRect(&rect);
  // The added 1 rounds an odd gap up: a client width of 37 and an icon of 32 give (5 + 1) / 2 = 3.
  const int x = (rect.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (rect.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
  dc.DrawIcon(x, y, hIcon);
}

void CDialog::EndDialog(int nResult) {
  EndModalLoop(nResult);
  if (m_hWnd != nullptr) ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_lpszTemplateName = MAKEINTRESOURCEA(nIDTemplate);
  m_pParentWnd = pParentWnd;
  return CreateIndirect(FindDialogResource(m_lpszTemplateName), pParentWnd);
}

BOOL CDialog::CreateIndirect(const DialogTemplate* pTemplate, CWnd* pParentWnd) {
  if (pTemplate == nullptr || m_hWnd != nullptr) return FALSE;
  m_pParentWnd = pParentWnd;
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogIndirectParamA(AfxGetInstanceHandle(), pTemplate, OwnerWindow(), AfxDlgProc, 0);
  AfxUnhookWindowCreate();
  // Succeeds only if the hook tied this very object to the new window.
  return hWnd != nullptr && m_hWnd == hWnd ? TRUE : FALSE;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // When the transfer fails the dialog stays open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd != nullptr)
    return ::IsDialogMessageA(m_hWnd, pMsg);
  return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Commands a dialog does not handle go to the application.
  CWinApp* pApp = AfxGetApp();
  return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// With lParam 0, wParam is a direction (0 next, 1 previous); GotoDlgCtrl passes lParam 1 to make
// it a window handle.
void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(SafeHwnd(pWndCtrl)), 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }
