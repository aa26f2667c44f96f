// CMonthView: the month grid of Lunadesk. A child window of fixed size that
// shows one Gregorian month, Sunday first, each day with its number and a
// picture of its lunar day (or, on the first day of a lunar month, of the
// lunar month). The selected day is drawn highlighted; a click on another
// day selects it and tells the parent with WM_MONTHVIEW_DAYSELECTED. The
// view draws with its parent's font (WM_GETFONT). The context menu's four
// entries open the colour chooser for the title bar, the weekday names, the
// day numbers and the selected cell; a colour chosen lasts for the run.
//
// With the focus (a click, or Tab) the selected cell shows a frame inside
// it, and the keys move the selected day: Left/Right by a day, Up/Down by a
// week, Page Up/Page Down by a month, Home to today (day_keys.h); each move
// is posted as WM_MONTHVIEW_DAYSELECTED like a click, so the parent follows
// a change of month or year. The menu key and Shift+F10 open the context
// menu at the selected day.
#pragma once

#include "lunadesk/month_view/month_layout.h"
#include "platform/afx/afx_controls.h"
#include "platform/afx/afxwin.h"

// Posted to the parent when the user picked another day: wParam = year in
// the high word and month in the low word; lParam = day.
inline constexpr UINT WM_MONTHVIEW_DAYSELECTED = WM_USER + 101;

// Commands of the context menu.
inline constexpr UINT ID_TITLE_BKCOLOR = 108;
inline constexpr UINT ID_TITLE_TEXTCOLOR = 109;
inline constexpr UINT ID_SELECTION_COLOR = 110;
inline constexpr UINT ID_DATE_TEXTCOLOR = 111;

class CMonthView : public CWnd {
 public:
  // Starts on the local date (moved into 1901..2050 when it lies outside).
  CMonthView();
  ~CMonthView() override;

  // Creates the window with its top left at rect's (rect gets the view's
  // size), loads the label pictures and builds the context menu. Nonzero
  // on success.
  virtual BOOL Create(RECT& rect, CWnd* pParentWnd, UINT nID);

  void GetDate(WORD* pwYear, WORD* pwMonth, WORD* pwDay) const;
  // 1 and the date replaced for a date of 1901-01-01..2050-12-31, else 0
  // and nothing changed. Never repaints.
  BOOL SetDate(WORD wYear, WORD wMonth, WORD wDay);
  // The day under a client point; 0 for none.
  WORD HitTestDay(POINT pt) const;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnTitleBkColor();
  afx_msg void OnTitleTextColor();
  afx_msg void OnDateTextColor();
  afx_msg void OnSelectionColor();
  DECLARE_MESSAGE_MAP()

 private:
  void DrawTitle(CDC* pDC);
  void DrawDays(CDC* pDC);
  // Opens the colour chooser on *pcrColor; OK stores the choice and
  // repaints at once.
  void ChooseColor(COLORREF* pcrColor);
  // The selected day's cell in client coordinates.
  RECT SelectedCellRect() const;

  WORD m_wYear;
  WORD m_wMonth;
  WORD m_wDay;
  CBitmap m_bmpLabels[kLunarLabelCount];
  CMenu m_menuColors;
  COLORREF m_crDateBk;
  COLORREF m_crDateText;
  COLORREF m_crSelBk;
  COLORREF m_crSelText;
  COLORREF m_crTitleBk;
  COLORREF m_crTitleText;
};
