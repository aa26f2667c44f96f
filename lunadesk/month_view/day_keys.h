// The month view's keys as plain date arithmetic: where a key moves the
// selected date. Left and Right move it by a day, Up and Down by a week,
// Page Up and Page Down by a month (the day kept, or the new month's last
// day when it is shorter), Home to today. A move that would leave
// 1901-01-01..2050-12-31 leaves the date where it is; today outside that
// range becomes its nearest end.
#pragma once

#include "platform/base/win_types.h"

struct ViewDate {
  WORD wYear;
  WORD wMonth;
  WORD wDay;
  bool operator==(const ViewDate&) const = default;
};

// True for the keys above; *pDate is then the date the key leads to (which
// may be the same). Other keys return false and leave *pDate alone.
bool MoveDateByKey(int nVirtKey, const ViewDate& today, ViewDate* pDate);
