// Timers, kept per thread and turned into WM_TIMER when the queue has
// nothing else. A timer's next period starts when its message is taken.
#include "platform/core/timer.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/core_state.h"
#include "platform/core/window.h"

namespace core {

// Milliseconds from the driver's clock. Due times are stored on this same clock, so the
// comparisons below stay consistent.
std::uint64_t ClockMs() { return GetDriver().NowMs(); }

// Picks the matching timer that has been due longest. The strict comparison lets the entry set
// first win a tie. Nothing is queued: the message is built from the entry on the spot.
bool TakeDueTimer(MSG* pMsg, HWND hWndFilter, bool bRemove) {
  ThreadState& ts = CurrentThread();
  if (ts.m_aTimers.empty()) return false;
  const std::uint64_t nNow = ClockMs();
  TimerEntry* pBest = nullptr;
  for (TimerEntry& t : ts.m_aTimers) {
    if (t.m_nDue > nNow) continue;
    // A filter of -1 accepts thread timers alone, null accepts every timer, and another handle
    // accepts that window's timers.
    if (hWndFilter == reinterpret_cast<HWND>(-1) ? t.m_hWnd != nullptr
                                                 : (hWndFilter != nullptr && t.m_hWnd != hWndFilter))
      continue;
    if (pBest == nullptr || t.m_nDue < pBest->m_nDue) pBest = &t;
  }
  if (pBest == nullptr) return false;
  *pMsg = MSG{pBest->m_hWnd, WM_TIMER, pBest->m_nId, reinterpret_cast<LPARAM>(pBest->m_pfnProc),
              static_cast<DWORD>(nNow), ts.m_ptLastMsg};
  // The next period counts from now, so missed periods collapse into one message: due at 1000 with
  // period 100 and taken at 1250, it is next due at 1350. A peek leaves the due time alone and
  // finds the timer again.
  if (bRemove) pBest->m_nDue = nNow + pBest->m_nPeriod;
  return true;
}

int MsUntilNextTimer() {
  ThreadState& ts = CurrentThread();
  if (ts.m_aTimers.empty()) return -1;
  const std::uint64_t nNow = ClockMs();
  std::uint64_t nBest = UINT64_MAX;
  for (const TimerEntry& t : ts.m_aTimers) nBest = std::min(nBest, t.m_nDue);
  if (nBest <= nNow) return 0;
  // The cap keeps the cast from turning a long wait negative, since -1 already means that no timer
  // exists.
  return static_cast<int>(std::min<std::uint64_t>(nBest - nNow, 0x7FFFFFFF));
}

void KillWindowTimers(HWND hWnd) {
  auto& timers = CurrentThread().m_aTimers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const TimerEntry& t) { return t.m_hWnd == hWnd; }),
               timers.end());
}

}  // namespace core

using namespace core;

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC pfnTimer) {
  ThreadState& ts = CurrentThread();
  if (hWnd != nullptr) {
    WindowRef p = Lookup(hWnd);
    if (!p || p->m_bDestroying || p->m_nThreadId != ts.m_nThreadId) return 0;
  } else {
    // A thread timer: a fresh id unless an existing thread timer is named.
    bool bKnown = false;
    // Known means that this thread already has a windowless timer with that id; then the loop
    // below restarts it.
    for (const TimerEntry& t : ts.m_aTimers) bKnown = bKnown || (t.m_hWnd == nullptr && t.m_nId == nIDEvent);
    if (!bKnown) nIDEvent = ++ts.m_nNextThreadTimer;
  }
  const UINT nPeriod = std::max(uElapse, USER_TIMER_MINIMUM);
  const std::uint64_t nDue = ClockMs() + nPeriod;
  // Restarting in place keeps one entry per window and id, which lets KillTimer stop at its first
  // match.
  for (TimerEntry& t : ts.m_aTimers) {
    if (t.m_hWnd == hWnd && t.m_nId == nIDEvent) {
      t.m_nPeriod = nPeriod;
      t.m_nDue = nDue;
      t.m_pfnProc = pfnTimer;
      // A window timer with id 0 is stored under 0 but reported as 1, because a result of 0 means
      // failure.
      return hWnd != nullptr ? (nIDEvent != 0 ? nIDEvent : 1) : nIDEvent;
    }
  }
  ts.m_aTimers.push_back(TimerEntry{hWnd, nIDEvent, nPeriod, nDue, pfnTimer});
  return hWnd != nullptr ? (nIDEvent != 0 ? nIDEvent : 1) : nIDEvent;
}

BOOL KillTimer(HWND hWnd, UINT_PTR nIDEvent) {
  auto& timers = CurrentThread().m_aTimers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const TimerEntry& t) { return t.m_hWnd == hWnd && t.m_nId == nIDEvent; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}
