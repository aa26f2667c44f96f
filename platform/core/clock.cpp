/*
 * Takes local time and the tick count from the driver, while Sleep blocks the calling thread in
 * real time.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <thread>

#include "platform/core/driver.h"

void GetLocalTime(SYSTEMTIME* pTime) {
  if (pTime == nullptr) return;
  core::GetDriver().LocalTime(pTime);
}

DWORD GetTickCount() { return static_cast<DWORD>(core::GetDriver().NowMs()); }

void Sleep(DWORD nMilliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(nMilliseconds)); }
