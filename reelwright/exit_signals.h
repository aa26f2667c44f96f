// SIGINT and SIGTERM end Reelwright the way the host's exit request does:
// the export stops (its partial file goes), the host hears (100, 0), and the
// program exits with 128 + the signal's number.
//
// BlockExitSignals runs first in main, before any thread exists, so that
// every thread inherits the mask; a watcher thread then takes the signals
// with sigwait and hands them to the user-interface thread as a task.
#pragma once

#include <functional>

// Blocks SIGINT and SIGTERM in the calling thread (and every thread it makes
// afterwards) and starts the watcher. onSignal runs on the user-interface
// thread for the first signal; without a user-interface queue yet, the
// process exits at once.
void WatchExitSignals(std::function<void(int)> onSignal);
// The first signal taken, or 0.
int ReceivedExitSignal();
