// JobStop: a request to end the job now, which the long loops of a job look
// at between their items: the job file's lines, the picture-end list, the
// lyric file, the media added to the control and the lyric pictures. A job
// of 100,000 media lines spends minutes in them, all on the user-interface
// thread, before the modal loop would hear a stop.
//
// Any thread may request the stop. A stop that arrives as a message (the
// host's request, a window close) needs the user-interface thread to look:
// the loops run the poller now and then for that (every kPollEvery items,
// and whenever ~50 ms have passed).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>

class JobStop {
 public:
  static constexpr unsigned kPollEvery = 64;
  static constexpr std::chrono::milliseconds kPollPeriod{50};

  // The poller looks for a stop and returns true when it found one.
  using Poller = std::function<bool()>;

  JobStop() = default;
  explicit JobStop(Poller fnPoll) : m_fnPoll(std::move(fnPoll)) {}
  JobStop(const JobStop&) = delete;
  JobStop& operator=(const JobStop&) = delete;

  void Request() { m_bRequested.store(true, std::memory_order_relaxed); }
  bool IsRequested() const { return m_bRequested.load(std::memory_order_relaxed); }

  // For a loop, before each item: true when the loop must end.
  bool ShouldStop();
  // Runs the poller at once; true when the job must end.
  bool PollNow();

 private:
  std::atomic<bool> m_bRequested{false};
  Poller m_fnPoll;
  unsigned m_nSincePoll = 0;
  std::chrono::steady_clock::time_point m_tLastPoll = std::chrono::steady_clock::now();
};

// The loops' check with a stop that may be absent.
inline bool StopRequested(JobStop* pStop) { return pStop != nullptr && pStop->ShouldStop(); }
