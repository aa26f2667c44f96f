// CDialog: a dialog made from a template of the resource table (or given
// directly). DoModal creates it with its controls, runs WM_INITDIALOG
// (OnInitDialog, which binds controls through DoDataExchange), disables the
// owner and runs a modal loop until EndDialog; the window is destroyed
// before DoModal returns the result. Enter and Esc reach OnOK and OnCancel
// through the dialog keyboard handling.
#pragma once

#include "platform/afx/data_exchange.h"
#include "platform/afx/wnd.h"
#include "platform/core/dialog.h"

class CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  explicit CDialog(const DialogTemplate* pTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // -1 when the dialog cannot be made.
  virtual INT_PTR DoModal();
  // A modeless dialog.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const DialogTemplate* pTemplate, CWnd* pParentWnd = nullptr);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int nResult);
  // The paint of a minimized dialog: the icon background, then hIcon centred
  // in the client area.
  void PaintIconic(HICON hIcon);

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  BOOL ContinueModal() const { return m_bContinueModal; }
  void EndModalLoop(int nResult);
  int RunModalLoop();

  UINT m_nIDHelp = 0;
  LPCSTR m_lpszTemplateName = nullptr;
  const DialogTemplate* m_pTemplate = nullptr;
  CWnd* m_pParentWnd = nullptr;

 protected:
  const DialogTemplate* ResolveTemplate() const;
  HWND OwnerWindow() const;

  int m_nModalResult = -1;
  bool m_bContinueModal = false;

  DECLARE_MESSAGE_MAP()
};

// The dialog procedure of CDialog windows.
INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
