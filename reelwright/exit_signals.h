// SIGINT, SIGTERM and SIGHUP end Reelwright the way the host's exit request
// does: the export stops (its partial file goes), the host hears (100, 0),
// and the program exits with 128 + the signal's number.
//
// WatchExitSignals runs first in main, before any thread exists, so that
// every thread inherits the mask; a watcher thread then takes the signals
// with sigwait and hands them to the user-interface thread as a task. The
// signal is also kept where the job's long loops look (ReceivedExitSignal),
// since the task runs only once the user-interface thread takes messages.
#pragma once

#include <functional>

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread (and every thread
// it makes afterwards) and starts the watcher. onSignal runs on the
// user-interface thread for the first signal; without a user-interface
// queue yet, the process exits at once.
void WatchExitSignals(std::function<void(int)> onSignal);
// What the watcher does with a signal: the first one is kept, and onSignal
// is handed to the user-interface thread. Tests take a signal this way.
void TakeExitSignal(int nSignal);
// The first signal taken, or 0.
int ReceivedExitSignal();
// Tests only: as if no signal had come.
void ForgetExitSignal();

// Ends Reelwright with SIGTERM when the process that started it ends (see
// exit_signals.cpp). Runs in main after WatchExitSignals.
void EndWithParent();
