/*
 * Steps a copy of the selected date according to the key and stores it only if the calendar
 * supports the result. Day and week keys walk day by day, month keys count in whole months, and
 * both take month lengths from GetDaysInMonth.
 */
#include "lunadesk/month_view/day_keys.h"

#include "calendar_engine/gregorian.h"
#include "lunadesk/month_view/month_layout.h"
#include "platform/core/virtual_keys.h"

namespace {

// The date nDays (a week at most) later or earlier.
ViewDate AddDays(ViewDate d, int nDays) {
  for (; nDays > 0; --nDays) {
    if (d.wDay < GetDaysInMonth(d.wYear, d.wMonth)) {
      ++d.wDay;
    } else if (d.wMonth < 12) {
      ++d.wMonth;
      d.wDay = 1;
    } else {
      ++d.wYear;
      d.wMonth = 1;
      d.wDay = 1;
    }
  }
  for (; nDays < 0; ++nDays) {
    if (d.wDay > 1) {
      --d.wDay;
    } else if (d.wMonth > 1) {
      --d.wMonth;
      d.wDay = GetDaysInMonth(d.wYear, d.wMonth);
    } else {
      --d.wYear;
      d.wMonth = 12;
      d.wDay = 31;
    }
  }
  return d;
}

ViewDate AddMonths(ViewDate d, int nMonths) {
  // Counting months from zero turns a year change into plain division: January 2024 less one month
  // is 24287, giving year 2023 and month 12.
  const int nIndex = d.wYear * 12 + (d.wMonth - 1) + nMonths;
  d.wYear = static_cast<WORD>(nIndex / 12);
  d.wMonth = static_cast<WORD>(nIndex % 12 + 1);
  const WORD wLength = GetDaysInMonth(d.wYear, d.wMonth);
  // 31 January plus one month becomes 28 or 29 February.
  if (d.wDay > wLength) d.wDay = wLength;
  return d;
}

}  // namespace

bool MoveDateByKey(int nVirtKey, const ViewDate& today, ViewDate* pDate) {
  ViewDate d = *pDate;
  switch (nVirtKey) {
    case VK_LEFT: d = AddDays(d, -1); break;
    case VK_RIGHT: d = AddDays(d, 1); break;
    case VK_UP: d = AddDays(d, -7); break;
    case VK_DOWN: d = AddDays(d, 7); break;
    case VK_PRIOR: d = AddMonths(d, -1); break;
    case VK_NEXT: d = AddMonths(d, 1); break;
    case VK_HOME:
      d = today;
      ClampToSupportedRange(&d.wYear, &d.wMonth, &d.wDay);
      break;
    default:
      return false;
  }
  // A step past the range still counts as a handled key.
  if (IsSupportedDate(d.wYear, d.wMonth, d.wDay)) *pDate = d;
  return true;
}
