#include "reelwright/exit_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <utility>

#include "platform/system/ui_task.h"

namespace {

std::atomic<int> g_nSignal{0};

}  // namespace

void WatchExitSignals(std::function<void(int)> onSignal) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set, onSignal = std::move(onSignal)] {
    for (;;) {
      int nSignal = 0;
      if (sigwait(&set, &nSignal) != 0) continue;
      int nExpected = 0;
      if (!g_nSignal.compare_exchange_strong(nExpected, nSignal)) continue;
      // Nothing has started yet when the queue is not there: nothing to stop.
      if (!PostUiTask([onSignal, nSignal] { onSignal(nSignal); })) _exit(128 + nSignal);
    }
  }).detach();
}

int ReceivedExitSignal() { return g_nSignal.load(); }
