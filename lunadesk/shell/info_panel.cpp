#include "lunadesk/shell/info_panel.h"

#include "calendar_engine/date_texts.h"
#include "lunadesk/month_view/month_layout.h"
#include "lunadesk/shell/module_folder.h"
#include "lunadesk/shell/panel_layout.h"

namespace {

constexpr const char kSongFace[] = "\xCB\xCE\xCC\xE5";  // 宋体
constexpr COLORREF kTextBack = RGB(255, 255, 255);

void DrawPanelText(CDC& dc, const PanelText& t) {
  dc.TextOut(t.m_x, t.m_y, t.m_strText.c_str(), static_cast<int>(t.m_strText.size()));
}

}  // namespace

BEGIN_MESSAGE_MAP(CInfoPanel, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_MESSAGE(WM_MONTHVIEW_DAYSELECTED, &CInfoPanel::OnDaySelected)
  ON_MESSAGE(WM_SPINEDIT_CHANGED, &CInfoPanel::OnYearChanged)
  ON_CBN_SELCHANGE(IDC_MONTH_COMBO, &CInfoPanel::OnMonthChanged)
  ON_BN_CLICKED(IDC_TODAY_BUTTON, &CInfoPanel::OnToday)
END_MESSAGE_MAP()

CInfoPanel::CInfoPanel() = default;

// The fonts go first (small, then large), then the children in the reverse
// order of their declaration.
CInfoPanel::~CInfoPanel() {
  m_fontSmall.DeleteObject();
  m_fontLarge.DeleteObject();
}

BOOL CInfoPanel::Create(RECT& rect, CWnd* pParentWnd, UINT nID) {
  LPCSTR pszClass = AfxRegisterWndClass(CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
  rect.right = rect.left + kPanelWidth;
  rect.bottom = rect.top + kPanelHeight;
  // A control parent: the dialog's Tab walks through the panel's controls
  // as if they were its own.
  if (!CreateEx(WS_EX_CONTROLPARENT, pszClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, pParentWnd, nID))
    return 0;
  UpdateWindow();
  m_fontLarge.CreateFont(16, 0, 0, 0, 400, 0, 0, 0, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH, kSongFace);
  return 1;
}

LRESULT CInfoPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The month view draws with the panel's large font.
  if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(m_fontLarge.GetSafeHandle());
  return CWnd::WindowProc(message, wParam, lParam);
}

int CInfoPanel::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_fontSmall.CreateFont(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, kSongFace)) return -1;

  CRect rcView;
  GetClientRect(&rcView);
  rcView.left = kMonthViewOrigin.x;
  rcView.top = kMonthViewOrigin.y;
  if (!m_monthView.Create(rcView, this, IDC_MONTH_VIEW)) return -1;
  WORD wYear = 0;
  WORD wMonth = 0;
  WORD wDay = 0;
  m_monthView.GetDate(&wYear, &wMonth, &wDay);

  if (!m_yearSpin.Create("Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, kYearSpinRect, this,
                         IDC_YEAR_SPIN))
    return -1;
  m_yearSpin.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontSmall.GetSafeHandle()), TRUE);
  m_yearSpin.SetRange(kFirstYear, kLastYearShown);
  m_yearSpin.SetValue(wYear);
  m_yearSpin.SetStep(1);
  m_yearSpin.ShowWindow(SW_SHOW);

  if (!m_monthCombo.Create(WS_CHILD | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kMonthComboRect, this,
                           IDC_MONTH_COMBO))
    return -1;
  m_monthCombo.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontSmall.GetSafeHandle()), TRUE);
  m_monthCombo.StartHoverTracking();
  m_monthCombo.SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), kListItemHeight);
  m_monthCombo.SendMessage(CB_SETITEMHEIGHT, 1, kListItemHeight);
  m_monthCombo.ShowWindow(SW_SHOW);

  if (!m_todayButton.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP, kTodayButtonRect, this, IDC_TODAY_BUTTON))
    return -1;
  m_todayButton.SetImage(GetExecutableFolder() + "\\PictureFile\\50x20button.png");

  for (WORD m = 1; m <= 12; ++m) {
    char szName[16] = {};
    FormatMonthName(m, szName, kGregorianMonth);
    m_monthCombo.AddString(szName);
  }
  m_monthCombo.SetCurSel(wMonth - 1);
  // Tab order: year field, month list, month view, today button.
  m_monthView.SetWindowPos(&m_monthCombo, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return 0;
}

void CInfoPanel::OnPaint() {
  CPaintDC dc(this);
  WORD wYear = 0;
  WORD wMonth = 0;
  WORD wDay = 0;
  m_monthView.GetDate(&wYear, &wMonth, &wDay);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const PanelTexts t = ComposePanelTexts(wYear, wMonth, wDay, now);

  CFont* pOldFont = dc.SelectObject(&m_fontSmall);
  dc.SetBkColor(kTextBack);
  DrawPanelText(dc, t.m_ganzhi);
  DrawPanelText(dc, t.m_yearSign);
  DrawPanelText(dc, t.m_zodiacLabel);
  DrawPanelText(dc, t.m_zodiac);
  DrawPanelText(dc, t.m_lunar);
  DrawPanelText(dc, t.m_term);
  dc.SetBkColor(kTextBack);
  DrawPanelText(dc, t.m_today);
  CRect rcToday;
  if (rcToday.IntersectRect(&dc.m_ps.rcPaint, &kTodayRect)) {
    m_wTodayYear = now.wYear;
    m_wTodayMonth = now.wMonth;
    m_wTodayDay = now.wDay;
  }
  // Every paint restarts the clock, due when the shown second ends.
  SetTimer(IDT_CLOCK, MsToNextSecond(now));
  DrawPanelText(dc, t.m_clock);
  dc.SelectObject(pOldFont);
}

void CInfoPanel::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == IDT_CLOCK) {
    InvalidateRect(&kClockRect, FALSE);
    // Past midnight the today line changes too.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    if (now.wYear != m_wTodayYear || now.wMonth != m_wTodayMonth || now.wDay != m_wTodayDay)
      InvalidateRect(&kTodayRect, FALSE);
  }
  CWnd::OnTimer(nIDEvent);
}

void CInfoPanel::RecheckPointer() {
  m_monthCombo.StartHoverTracking();
  m_yearSpin.RecheckPointer();
}

// A click keeps the month; the view's keys may move it to another month or
// year, which the year field and the month list follow.
LRESULT CInfoPanel::OnDaySelected(WPARAM, LPARAM) {
  FollowMonthView();
  Invalidate(FALSE);
  return 0;
}

void CInfoPanel::FollowMonthView() {
  WORD wYear = 0;
  WORD wMonth = 0;
  WORD wDay = 0;
  m_monthView.GetDate(&wYear, &wMonth, &wDay);
  if (m_yearSpin.GetValue() != wYear) m_yearSpin.SetValue(wYear);
  if (m_monthCombo.GetCurSel() != wMonth - 1) m_monthCombo.SetCurSel(wMonth - 1);
}

LRESULT CInfoPanel::OnYearChanged(WPARAM, LPARAM lParam) {
  const CString strText(reinterpret_cast<LPCSTR>(lParam));
  // A year still being typed.
  if (strText.GetLength() < 4) return 0;
  WORD wYear = 0;
  WORD wMonth = 0;
  WORD wDay = 0;
  m_monthView.GetDate(&wYear, &wMonth, &wDay);
  const int nYear = m_yearSpin.GetValue();
  if (nYear == wYear) return 0;
  const WORD wNewYear = static_cast<WORD>(nYear);
  // The month view refuses a year outside its range and keeps its date.
  m_monthView.SetDate(wNewYear, wMonth, ClampDay(wNewYear, wMonth, wDay));
  Invalidate(FALSE);
  return 0;
}

void CInfoPanel::OnMonthChanged() {
  WORD wYear = 0;
  WORD wMonth = 0;
  WORD wDay = 0;
  m_monthView.GetDate(&wYear, &wMonth, &wDay);
  const int nMonth = m_monthCombo.GetCurSel() + 1;
  if (nMonth == wMonth) return;
  const WORD wNewMonth = static_cast<WORD>(nMonth);
  m_monthView.SetDate(wYear, wNewMonth, ClampDay(wYear, wNewMonth, wDay));
  Invalidate(FALSE);
}

void CInfoPanel::OnToday() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  WORD wYear = 0;
  WORD wMonth = 0;
  WORD wDay = 0;
  m_monthView.GetDate(&wYear, &wMonth, &wDay);
  // A clock outside the tables' years goes to the nearest day they cover,
  // as the view does at start.
  ClampToSupportedRange(&now.wYear, &now.wMonth, &now.wDay);
  if (now.wYear == wYear && now.wMonth == wMonth && now.wDay == wDay) return;
  m_monthView.SetDate(now.wYear, now.wMonth, now.wDay);
  FollowMonthView();
  Invalidate(FALSE);
}
