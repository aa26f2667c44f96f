// Time as the program sees it. Both clocks come from the driver: the real
// clock for a display, a virtual one that tests can set and advance for the
// headless driver.
#pragma once

#include "platform/base/win_types.h"

void GetLocalTime(SYSTEMTIME* pTime);
// Milliseconds since an arbitrary start; wraps after 49.7 days.
DWORD GetTickCount();
void Sleep(DWORD nMilliseconds);
