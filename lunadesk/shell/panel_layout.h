// The information panel's layout as plain data: where its children sit,
// where each text goes, and what the texts say for a selected date and a
// time of day. Painting and the tests share it.
#pragma once

#include <string>

#include "calendar_engine/gregorian.h"
#include "platform/base/win_types.h"

// Child ids of the main window and the panel, and the clock's timer.
inline constexpr UINT IDC_MONTH_COMBO = 102;
inline constexpr UINT IDC_YEAR_SPIN = 103;
inline constexpr UINT IDC_TODAY_BUTTON = 105;
inline constexpr UINT IDC_INFO_PANEL = 106;
inline constexpr UINT IDC_MONTH_VIEW = 107;
inline constexpr UINT_PTR IDT_CLOCK = 143;

// Panel client pixels.
inline constexpr int kPanelWidth = 503;
inline constexpr int kPanelHeight = 268;
inline constexpr POINT kMonthViewOrigin{261, 14};
inline constexpr RECT kYearSpinRect{15, 14, 86, 34};
inline constexpr RECT kMonthComboRect{96, 14, 158, 210};  // the dropped list included
inline constexpr RECT kTodayButtonRect{389, 190, 484, 210};
// What each clock tick repaints.
inline constexpr RECT kClockRect{400, 245, 500, 300};
// What a tick repaints besides when the date changed: the today line, up to
// the clock's text.
inline constexpr RECT kTodayRect{285, 245, 420, 300};
inline constexpr int kListItemHeight = 14;
// The year field's range: the years the calendar engine covers.
inline constexpr int kFirstYear = kFirstSupportedYear;
inline constexpr int kLastYearShown = kLastSupportedYear;

// The texts of one paint, each at its top left corner; GBK.
struct PanelText {
  int m_x;
  int m_y;
  std::string m_strText;
};

struct PanelTexts {
  PanelText m_ganzhi;       // two characters, stem and branch
  PanelText m_yearSign;     // 年
  PanelText m_lunar;        // lunar month and day, 闰 for a leap month
  PanelText m_zodiacLabel;  // 生肖：
  PanelText m_zodiac;       // the animal
  PanelText m_term;         // 节气： and the term, or blanks of the same width
  PanelText m_today;        // 今天：yyyy年mm月dd日
  PanelText m_clock;        // hh：mm：ss
};

// The texts for the selected date (Gregorian, 1901..2050) at the local
// date and time `now`.
PanelTexts ComposePanelTexts(WORD wYear, WORD wMonth, WORD wDay, const SYSTEMTIME& now);

// "%2d：%2d：%2d", the seconds below 10 with a leading zero.
std::string FormatClockText(WORD wHour, WORD wMinute, WORD wSecond);
// "今天：%4d年%2d月%2d日".
std::string FormatTodayText(WORD wYear, WORD wMonth, WORD wDay);
// "节气： " and the name for a term index 1..24, else "节气：" and six blanks.
std::string FormatTermText(WORD wTerm);

// How long until the local time's second changes: the clock's next tick,
// so that it wakes once a second and shows each second when it begins.
UINT MsToNextSecond(const SYSTEMTIME& now);

// The day moved into the month: the month's last day when it is longer.
WORD ClampDay(WORD wYear, WORD wMonth, WORD wDay);
