// CInfoPanel: the child window below the main window's drag strip. It owns
// the month view, the year field, the month list and the today button,
// keeps them in step with the date selected in the month view, and draws
// around them the selected day's stem-branch year, lunar date, zodiac animal
// and solar term, today's date and a running clock.
//
// It paints no background (the main window's picture shows through) and
// never erases: every text is drawn on an opaque white box of constant
// width. Timer IDT_CLOCK falls due when the shown second ends and repaints
// only the clock's rectangle, and the today line when the date changed.
// The panel is a control parent: its four controls take part in the
// dialog's Tab order (year field, month list, month view, today button).
//
// Messages: WM_MONTHVIEW_DAYSELECTED (from the month view), the year field's
// WM_SPINEDIT_CHANGED, CBN_SELCHANGE of the month list, BN_CLICKED of the
// today button, WM_TIMER, and WM_GETFONT, which gives the 16-pixel font the
// month view draws with.
#pragma once

#include "lunadesk/controls/image_button.h"
#include "lunadesk/controls/skin_combo.h"
#include "lunadesk/controls/spin_edit.h"
#include "lunadesk/month_view/month_view.h"
#include "platform/afx/afxwin.h"

class CInfoPanel : public CWnd {
 public:
  CInfoPanel();
  ~CInfoPanel() override;

  // Creates the panel with its top left at rect's; rect gets the panel's
  // size (503 x 268). Nonzero on success.
  virtual BOOL Create(RECT& rect, CWnd* pParentWnd, UINT nID);

  CMonthView& MonthView() { return m_monthView; }
  CSpinEdit& YearSpin() { return m_yearSpin; }
  CSkinCombo& MonthCombo() { return m_monthCombo; }
  CImageButton& TodayButton() { return m_todayButton; }
  CFont& LargeFont() { return m_fontLarge; }

  // Looks at the pointer again (the window came back or became active with
  // the pointer elsewhere), so no hover look outlasts it.
  void RecheckPointer();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnDaySelected(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnYearChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnMonthChanged();
  afx_msg void OnToday();
  DECLARE_MESSAGE_MAP()

 private:
  // The year field and the month list to the view's year and month.
  void FollowMonthView();

  CMonthView m_monthView;
  CSpinEdit m_yearSpin;
  CSkinCombo m_monthCombo;
  CImageButton m_todayButton;
  CFont m_fontLarge;
  CFont m_fontSmall;
  // The date the today line last showed.
  WORD m_wTodayYear = 0;
  WORD m_wTodayMonth = 0;
  WORD m_wTodayDay = 0;
};
