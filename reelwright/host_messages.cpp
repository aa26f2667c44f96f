/*
 * Carries progress and completion notices to the host's windows and works out when a progress
 * notice is due and with which percent. The throttle's state lives in the caller's mark.
 */
#include "reelwright/host_messages.h"

#include <climits>
#include <cmath>

#include "platform/core/user.h"

void PostProgressToHost(int nPercent) {
  const UINT uMsg = RegisterWindowMessageA(kLoadAllVcdMessage);
  const WPARAM wParam = static_cast<WPARAM>(static_cast<unsigned int>(nPercent));
  PostMessageA(FindWindowA(nullptr, kHostExportTitle), uMsg, wParam, static_cast<LPARAM>(nPercent));
}

void SendToHostMain(WPARAM wParam, LPARAM lParam) {
  const UINT uMsg = RegisterWindowMessageA(kLoadAllVcdMessage);
  HWND hHost = FindWindowA(nullptr, kHostMainTitle);
  if (hHost != nullptr) SendMessageA(hHost, uMsg, wParam, lParam);
}

BOOL TakeProgressStep(double& dMark, double dPosition, double dTotal, int* pnPercent) {
  if (!(dTotal > 0.0)) return FALSE;
  if (!(dPosition >= dMark + 1.0)) return FALSE;
  // The mark moves one second, not to the position: from mark 0, position 5.0 yields TRUE on five
  // calls in a row.
  dMark += 1.0;
  const double dPercent = std::trunc(dPosition * 100.0 / dTotal);
  int nPercent = 0;
  // Limited before the cast, since converting an out-of-range double to int is undefined; NaN
  // stays 0.
  if (dPercent >= static_cast<double>(INT_MAX)) {
    nPercent = INT_MAX;
  } else if (dPercent <= static_cast<double>(INT_MIN)) {
    nPercent = INT_MIN;
  } else if (std::isfinite(dPercent)) {
    nPercent = static_cast<int>(dPercent);
  }
  if (pnPercent != nullptr) *pnPercent = nPercent;
  return TRUE;
}
