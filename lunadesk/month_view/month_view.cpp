#include "lunadesk/month_view/month_view.h"

#include "calendar_engine/gregorian.h"
#include "lunadesk/month_view/day_keys.h"
#include "lunadesk/resources/resource.h"
#include "platform/afx/afx_color_dialog.h"

namespace {

// The context menu's entries, in menu order (GBK).
struct ColorMenuEntry {
  UINT nId;
  LPCSTR pszText;
};
constexpr ColorMenuEntry kColorMenu[] = {
    {ID_TITLE_BKCOLOR, "\xB1\xEA\xCC\xE2\xB1\xB3\xBE\xB0\xC9\xAB..."},    // 标题背景色...
    {ID_TITLE_TEXTCOLOR, "\xB1\xEA\xCC\xE2\xC7\xB0\xBE\xB0\xC9\xAB..."},  // 标题前景色...
    {ID_DATE_TEXTCOLOR, "\xC8\xD5\xC6\xDA\xC7\xB0\xBE\xB0\xC9\xAB..."},   // 日期前景色...
    {ID_SELECTION_COLOR, "\xD1\xA1\xD6\xD0\xC7\xF8\xD1\xD5\xC9\xAB..."},  // 选中区颜色...
};

constexpr COLORREF kBlack = RGB(0, 0, 0);

}  // namespace

BEGIN_MESSAGE_MAP(CMonthView, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_CONTEXTMENU()
  ON_WM_GETDLGCODE()
  ON_WM_KEYDOWN()
  ON_WM_SYSKEYDOWN()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_CREATE()
  ON_COMMAND(ID_TITLE_BKCOLOR, &CMonthView::OnTitleBkColor)
  ON_COMMAND(ID_TITLE_TEXTCOLOR, &CMonthView::OnTitleTextColor)
  ON_COMMAND(ID_DATE_TEXTCOLOR, &CMonthView::OnDateTextColor)
  ON_COMMAND(ID_SELECTION_COLOR, &CMonthView::OnSelectionColor)
END_MESSAGE_MAP()

CMonthView::CMonthView()
    : m_wYear(0),
      m_wMonth(0),
      m_wDay(0),
      m_crDateBk(RGB(255, 255, 255)),
      m_crDateText(RGB(0, 0, 0)),
      m_crSelBk(RGB(102, 153, 53)),
      m_crSelText(RGB(255, 255, 255)),
      m_crTitleBk(RGB(102, 153, 51)),
      m_crTitleText(RGB(255, 255, 0)) {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  m_wYear = now.wYear;
  m_wMonth = now.wMonth;
  m_wDay = now.wDay;
  // The calendar tables cover 1901..2050 only; a clock outside them starts
  // the view on the nearest day they cover.
  ClampToSupportedRange(&m_wYear, &m_wMonth, &m_wDay);
}

CMonthView::~CMonthView() {
  // The window goes first, while this object still handles its messages;
  // the menu and the bitmaps follow as members.
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CMonthView::Create(RECT& rect, CWnd* pParentWnd, UINT nID) {
  // The stock white brush lives as long as the process, so the class's
  // background never dangles.
  LPCSTR pszClass = AfxRegisterWndClass(CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW, nullptr,
                                        static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)), nullptr);
  rect.right = rect.left + kMonthViewWidth;
  rect.bottom = rect.top + kMonthViewHeight;
  if (!CreateEx(WS_EX_TRANSPARENT, pszClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, pParentWnd, nID)) {
    return 0;
  }
  UpdateWindow();

  for (int i = 0; i < kLunarLabelCount; ++i) {
    if (m_bmpLabels[i].GetSafeHandle() == nullptr) m_bmpLabels[i].LoadBitmap(IDB_LUNARLABEL_FIRST + i);
  }
  if (m_menuColors.GetSafeHmenu() == nullptr && m_menuColors.CreatePopupMenu()) {
    for (const ColorMenuEntry& entry : kColorMenu) m_menuColors.AppendMenu(MF_STRING, entry.nId, entry.pszText);
  }
  return 1;
}

void CMonthView::GetDate(WORD* pwYear, WORD* pwMonth, WORD* pwDay) const {
  *pwYear = m_wYear;
  *pwMonth = m_wMonth;
  *pwDay = m_wDay;
}

BOOL CMonthView::SetDate(WORD wYear, WORD wMonth, WORD wDay) {
  if (!IsSupportedDate(wYear, wMonth, wDay)) return 0;
  m_wYear = wYear;
  m_wMonth = wMonth;
  m_wDay = wDay;
  return 1;
}

WORD CMonthView::HitTestDay(POINT pt) const { return HitTestMonthDay(MakeMonthGrid(m_wYear, m_wMonth), pt); }

int CMonthView::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CWnd::OnCreate(lpCreateStruct); }

void CMonthView::OnPaint() {
  CPaintDC dc(this);
  // The parent's font; before the parent has one (the first paint, during
  // the parent's own creation) the context's default font draws.
  CWnd* pParent = GetParent();
  CFont* pFont = pParent != nullptr ? pParent->GetFont() : nullptr;
  CFont* pOldFont = pFont != nullptr ? dc.SelectObject(pFont) : nullptr;

  // The parent repaints the view by invalidating itself without erasing,
  // which reaches the view without an erase too; so the view whitens what it
  // does not cover itself, or the cell of a day selected before would keep
  // its fill.
  RECT client{};
  GetClientRect(&client);
  dc.FillRect(&client, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))));

  DrawTitle(&dc);
  DrawDays(&dc);

  if (pOldFont != nullptr) dc.SelectObject(pOldFont);
}

void CMonthView::DrawTitle(CDC* pDC) {
  CBrush brush(m_crTitleBk);
  pDC->FillRect(&kMonthTitleRect, &brush);
  pDC->SetBkColor(m_crTitleBk);
  pDC->SetTextColor(m_crTitleText);
  for (int column = 0; column < kMonthColumns; ++column) {
    const POINT pt = WeekdayNameOrigin(column);
    pDC->TextOut(pt.x, pt.y, WeekdayName(column), 2);
  }
}

void CMonthView::DrawDays(CDC* pDC) {
  CDC memDC;
  if (!memDC.CreateCompatibleDC(pDC)) return;
  CBitmap* pOldBitmap = nullptr;
  bool bSelected = false;

  pDC->SetBkColor(m_crDateBk);
  pDC->SetTextColor(m_crDateText);
  const MonthGrid grid = MakeMonthGrid(m_wYear, m_wMonth);
  for (WORD day = 1; day <= grid.wDays; ++day) {
    const int row = grid.RowOf(day);
    const int column = grid.ColumnOf(day);

    // A label that is missing (not loaded yet, or a date the tables do not
    // cover) is left out; the number is drawn all the same.
    const int index = LunarLabelIndexOfDate(m_wYear, m_wMonth, day);
    CBitmap* pLabel = index >= 0 && m_bmpLabels[index].GetSafeHandle() != nullptr ? &m_bmpLabels[index] : nullptr;
    if (pLabel != nullptr) {
      CBitmap* pPrevious = memDC.SelectObject(pLabel);
      if (!bSelected) {
        pOldBitmap = pPrevious;
        bSelected = true;
      }
    }

    const DayNumberText number = FormatDayNumber(day);
    const POINT ptNumber = DayNumberOrigin(row, column);
    const POINT ptLabel = LunarLabelOrigin(row, column);
    if (day == m_wDay) {
      const RECT cell = MonthCellRect(row, column);
      pDC->FillSolidRect(&cell, m_crSelBk);
      pDC->Draw3dRect(&cell, kBlack, kBlack);
      pDC->SetTextColor(m_crSelText);
      pDC->SetBkColor(m_crSelBk);
      pDC->TextOut(ptNumber.x, ptNumber.y, number.szText, 2);
      pDC->SetBkColor(m_crDateBk);
      pDC->SetTextColor(m_crDateText);
      // Destination OR NOT source: the black strokes turn white on the fill.
      if (pLabel != nullptr) {
        pDC->BitBlt(ptLabel.x, ptLabel.y, kLunarLabelWidth, kLunarLabelHeight, &memDC, 0, 0, MERGEPAINT);
      }
      // The keyboard's place: a frame in the selected text's colour just
      // inside the black one.
      if (::GetFocus() == m_hWnd) {
        const RECT rcFocus{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
        pDC->Draw3dRect(&rcFocus, m_crSelText, m_crSelText);
      }
    } else {
      pDC->TextOut(ptNumber.x, ptNumber.y, number.szText, 2);
      if (pLabel != nullptr) {
        pDC->BitBlt(ptLabel.x, ptLabel.y, kLunarLabelWidth, kLunarLabelHeight, &memDC, 0, 0, SRCCOPY);
      }
    }
  }

  // The labels stay owned by the view: deselect before the context goes.
  if (bSelected && pOldBitmap != nullptr) memDC.SelectObject(pOldBitmap);
}

void CMonthView::OnLButtonDown(UINT /*nFlags*/, CPoint point) {
  const WORD day = HitTestDay(point);
  if (day != 0 && day != m_wDay) {
    m_wDay = day;
    // The parent repaints on this; the view does not invalidate itself.
    ::PostMessageA(::GetParent(m_hWnd), WM_MONTHVIEW_DAYSELECTED, MAKEWPARAM(m_wMonth, m_wYear), day);
  }
  SetFocus();
  Default();
}

void CMonthView::OnContextMenu(CWnd* /*pWnd*/, CPoint point) {
  // A menu asked for from the keyboard carries (-1, -1): it opens at the
  // selected day's cell, below its left half.
  if (point.x == -1 && point.y == -1) {
    const RECT cell = SelectedCellRect();
    point = CPoint(cell.left + (cell.right - cell.left) / 2, cell.bottom);
    ClientToScreen(&point);
  }
  // The right button may choose an entry too.
  m_menuColors.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

RECT CMonthView::SelectedCellRect() const {
  const MonthGrid grid = MakeMonthGrid(m_wYear, m_wMonth);
  return MonthCellRect(grid.RowOf(m_wDay), grid.ColumnOf(m_wDay));
}

UINT CMonthView::OnGetDlgCode() { return DLGC_WANTARROWS; }

void CMonthView::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  ViewDate date{m_wYear, m_wMonth, m_wDay};
  if (!MoveDateByKey(static_cast<int>(nChar), ViewDate{now.wYear, now.wMonth, now.wDay}, &date)) {
    Default();
    return;
  }
  if (date == ViewDate{m_wYear, m_wMonth, m_wDay}) return;
  m_wYear = date.wYear;
  m_wMonth = date.wMonth;
  m_wDay = date.wDay;
  // As after a click, the parent repaints, and follows a new month or year.
  ::PostMessageA(::GetParent(m_hWnd), WM_MONTHVIEW_DAYSELECTED, MAKEWPARAM(m_wMonth, m_wYear), m_wDay);
}

void CMonthView::OnSysKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
  if (nChar == VK_F10 && ::GetKeyState(VK_SHIFT) < 0) {
    SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(0xFFFF, 0xFFFF));
    return;
  }
  Default();
}

void CMonthView::OnSetFocus(CWnd* /*pOldWnd*/) {
  Default();
  Invalidate(FALSE);
}

void CMonthView::OnKillFocus(CWnd* /*pNewWnd*/) {
  Default();
  Invalidate(FALSE);
}

void CMonthView::OnTitleBkColor() { ChooseColor(&m_crTitleBk); }

void CMonthView::OnTitleTextColor() { ChooseColor(&m_crTitleText); }

void CMonthView::OnDateTextColor() { ChooseColor(&m_crDateText); }

void CMonthView::OnSelectionColor() { ChooseColor(&m_crSelBk); }

void CMonthView::ChooseColor(COLORREF* pcrColor) {
  // The chooser's custom colours are the process's own: they last for the
  // run, as the colours do.
  CColorDialog dlg(*pcrColor, CC_ANYCOLOR, this);
  if (dlg.DoModal() != IDOK) return;
  *pcrColor = dlg.GetColor();
  Invalidate(FALSE);
  UpdateWindow();
}
