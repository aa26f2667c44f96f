/*
 * Throttles the stop poller by call count and elapsed time; PollNow restarts both measures and
 * latches a found stop, which nothing here clears.
 */
#include "reelwright/job_stop.h"

bool JobStop::ShouldStop() {
  if (IsRequested()) return true;
  if (!m_fnPoll) return false;
  ++m_nSincePoll;
  const bool bDue =
      m_nSincePoll >= kPollEvery || std::chrono::steady_clock::now() - m_tLastPoll >= kPollPeriod;
  if (!bDue) return false;
  return PollNow();
}

bool JobStop::PollNow() {
  m_nSincePoll = 0;
  m_tLastPoll = std::chrono::steady_clock::now();
  if (m_fnPoll && m_fnPoll()) Request();
  return IsRequested();
}
