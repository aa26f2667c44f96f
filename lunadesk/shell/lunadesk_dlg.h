// CLunadeskDlg: Lunadesk's main window, a 500 x 300 borderless dialog. Its
// background picture covers it, the minimize and close picture buttons sit
// in the top right corner, a 25-pixel strip at the top drags the window,
// and the information panel fills the rest. Enter, Esc, the close button
// and the system menu's close end it.
#pragma once

#include "lunadesk/controls/image_button.h"
#include "lunadesk/shell/info_panel.h"
#include "platform/afx/afxwin.h"
#include "platform/afx/dialog.h"

inline constexpr UINT IDD_LUNADESK_DIALOG = 102;
inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDC_BTN_MIN = 1000;
inline constexpr UINT IDC_BTN_CLOSE = 1030;

// Main window geometry, in pixels.
inline constexpr int kMainWidth = 500;
inline constexpr int kMainHeight = 300;
inline constexpr int kDragStripHeight = 25;
inline constexpr RECT kMinButtonRect{445, 1, 470, 24};
inline constexpr RECT kCloseButtonRect{475, 1, 500, 24};

// Registers dialog template 102 (once; every CLunadeskDlg does it).
void RegisterLunadeskDialog();

class CLunadeskDlg : public CDialog {
 public:
  explicit CLunadeskDlg(CWnd* pParent = nullptr);
  ~CLunadeskDlg() override;

  CInfoPanel& Panel() { return m_panel; }
  HBITMAP Background() const { return m_hBackground; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  // Back or active again: the pointer may have moved away meanwhile.
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMinButton();
  afx_msg void OnCloseButton();
  DECLARE_MESSAGE_MAP()

 private:
  CImageButton m_btnClose;
  CImageButton m_btnMin;
  HICON m_hIcon = nullptr;
  HBITMAP m_hBackground = nullptr;
  BITMAP m_bmBackground{};
  CInfoPanel m_panel;
};
