/*
 * Shows a picture-backed dialog with two picture buttons and the information panel. The
 * constructor registers the template before CDialog receives its id, then loads the icon.
 * WM_CREATE builds the panel; OnInitDialog then attaches the template's buttons, replaces dialog
 * units by pixel sizes and loads the pictures. From then on messages repaint the background, start
 * a drag or make the panel look at the pointer again. The background bitmap lives until the
 * destructor.
 */
#include "lunadesk/shell/lunadesk_dlg.h"

#include "lunadesk/shell/module_folder.h"
#include "lunadesk/shell/panel_layout.h"
#include "platform/afx/win_app.h"
#include "platform/core/resources.h"

namespace {

constexpr const char kTitle[] = "\xD0\xC2\xBE\xC9\xBD\xDA\xC6\xF8\xC8\xD5\xC0\xFA";  // 新旧节气日历

}  // namespace

void RegisterLunadeskDialog() {
  // A function-local static is constructed on the first call only, so later dialogs find the
  // template already registered. Its sizes are in dialog units and provisional: OnInitDialog sets
  // the pixel sizes.
  static const DialogResource kDialog(
      IDD_LUNADESK_DIALOG,
      DialogTemplate(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT, 0, 0, 287, 178)
          .ExStyle(WS_EX_APPWINDOW)
          .Caption("")
          .Font("\xCB\xCE\xCC\xE5", 9)  // 宋体
          .Control("BUTTON", "", IDC_BTN_MIN, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_FLAT | BS_OWNERDRAW, 243, 0, 14,
                   14)
          .Control("BUTTON", "", IDC_BTN_CLOSE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_FLAT | BS_OWNERDRAW, 269, 0,
                   15, 14));
}

BEGIN_MESSAGE_MAP(CLunadeskDlg, CDialog)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_LBUTTONDOWN()
  ON_WM_ACTIVATE()
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_BTN_MIN, &CLunadeskDlg::OnMinButton)
  ON_BN_CLICKED(IDC_BTN_CLOSE, &CLunadeskDlg::OnCloseButton)
END_MESSAGE_MAP()

CLunadeskDlg::CLunadeskDlg(CWnd* pParent) : CDialog((RegisterLunadeskDialog(), IDD_LUNADESK_DIALOG), pParent) {
  // Without an application object the icon comes straight from the module's instance handle.
  m_hIcon = AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                                   : ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

// The background bitmap is ours; the icon is the resource table's.
CLunadeskDlg::~CLunadeskDlg() {
  if (m_hBackground != nullptr) ::DeleteObject(m_hBackground);
}

void CLunadeskDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BTN_CLOSE, m_btnClose);
  DDX_Control(pDX, IDC_BTN_MIN, m_btnMin);
}

int CLunadeskDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
  // The panel sets its own size; a failure leaves the window without it.
  RECT rc{0, kDragStripHeight, 0, kDragStripHeight};
  m_panel.Create(rc, this, IDC_INFO_PANEL);
  return 0;
}

BOOL CLunadeskDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which ties m_btnClose and m_btnMin to their windows. Moving
  // them or setting their images has to come after it.
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  // The caption is only in the template, and goes here. SWP_FRAMECHANGED makes the system work out
  // the client area again without it.
  ModifyStyle(WS_CAPTION, WS_MINIMIZEBOX, SWP_FRAMECHANGED);
  SetWindowText(kTitle);
  const CString strFolder = GetExecutableFolder();
  SetWindowPos(nullptr, 0, 0, kMainWidth, kMainHeight, SWP_NOMOVE | SWP_NOZORDER);

  m_hBackground = static_cast<HBITMAP>(::LoadImageA(nullptr, strFolder + "\\PictureFile\\BackGroud.bmp", IMAGE_BITMAP,
                                                    0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  // OnPaint takes the picture's size from here; it stays 0 x 0 when the load failed.
  if (m_hBackground != nullptr) ::GetObjectA(m_hBackground, sizeof(m_bmBackground), &m_bmBackground);

  m_btnClose.MoveWindow(kCloseButtonRect.left, kCloseButtonRect.top, kCloseButtonRect.right - kCloseButtonRect.left,
                        kCloseButtonRect.bottom - kCloseButtonRect.top, TRUE);
  m_btnClose.SetImage(strFolder + "\\PictureFile\\bt_control_close.png");
  m_btnMin.MoveWindow(kMinButtonRect.left, kMinButtonRect.top, kMinButtonRect.right - kMinButtonRect.left,
                      kMinButtonRect.bottom - kMinButtonRect.top, TRUE);
  m_btnMin.SetImage(strFolder + "\\PictureFile\\bt_control_min.png");
  return TRUE;
}

void CLunadeskDlg::OnPaint() {
  if (IsIconic()) {
    PaintIconic(m_hIcon);
    return;
  }
  CPaintDC dc(this);
  dc.DrawState(CPoint(0, 0), CSize(m_bmBackground.bmWidth, m_bmBackground.bmHeight), m_hBackground, DST_BITMAP);
}

HCURSOR CLunadeskDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }

void CLunadeskDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  CRect rcStrip;
  GetClientRect(&rcStrip);
  // PtInRect leaves out the bottom edge, so y 0 to 24 drags and y 25, where the panel begins, does
  // not.
  rcStrip.bottom = rcStrip.top + kDragStripHeight;
  // The platform moves the window with the mouse as for a caption.
  if (rcStrip.PtInRect(point)) PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
  CDialog::OnLButtonDown(nFlags, point);
}

void CLunadeskDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CDialog::OnActivate(nState, pWndOther, bMinimized);
  // Losing activation needs no check. IsWindow covers messages that arrive before the panel is
  // created, or after its creation failed.
  if (nState != WA_INACTIVE && !bMinimized && ::IsWindow(m_panel.m_hWnd)) m_panel.RecheckPointer();
}

void CLunadeskDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // SIZE_RESTORED comes on return from the minimized state, and also for plain size changes.
  if (nType == SIZE_RESTORED && ::IsWindow(m_panel.m_hWnd)) m_panel.RecheckPointer();
}

void CLunadeskDlg::OnMinButton() { ShowWindow(SW_MINIMIZE); }

// OnOK ends the modal loop, so DoModal returns in InitInstance.
void CLunadeskDlg::OnCloseButton() { OnOK(); }
