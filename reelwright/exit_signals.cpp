#include "reelwright/exit_signals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <utility>

#include "platform/system/ui_task.h"

namespace {

std::atomic<int> g_nSignal{0};
// Set once by WatchExitSignals, before the watcher exists; read-only after.
std::function<void(int)> g_fnOnSignal;
// The parent as early as we can see it: while the libraries load.
const pid_t g_nStartParent = getppid();

}  // namespace

void WatchExitSignals(std::function<void(int)> onSignal) {
  g_fnOnSignal = std::move(onSignal);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set] {
    for (;;) {
      int nSignal = 0;
      if (sigwait(&set, &nSignal) != 0) continue;
      TakeExitSignal(nSignal);
    }
  }).detach();
}

void TakeExitSignal(int nSignal) {
  int nExpected = 0;
  if (!g_nSignal.compare_exchange_strong(nExpected, nSignal)) return;
  if (!g_fnOnSignal) return;
  // Nothing has started yet when the queue is not there: nothing to stop.
  if (!PostUiTask([nSignal] { g_fnOnSignal(nSignal); })) _exit(128 + nSignal);
}

int ReceivedExitSignal() { return g_nSignal.load(); }

void ForgetExitSignal() { g_nSignal.store(0); }

// The host may be killed outright (SIGKILL, a crash) and never ask us to
// stop; an export nobody waits for would run on. PR_SET_PDEATHSIG has the
// kernel send SIGTERM when the parent goes, which then takes the signal path
// above. It is set only in main, and the parent may have gone before: the
// parent read while the program was loading is compared afterwards, and a
// change means we were orphaned meanwhile. (A parent gone before even that
// cannot be told from one that started us as the reaper's child. The signal
// also comes when the parent's thread that started us ends though the
// parent lives on; the host starts us from its main thread.)
void EndWithParent() {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != g_nStartParent) kill(getpid(), SIGTERM);
}
