// Handing work to the user-interface thread. The platform's message queue
// installs a poster that queues a task so that it runs later on the
// user-interface thread, inside its message loop. Worker threads (such as a
// video component's encoder thread) use PostUiTask and never call
// user-interface code themselves.
#pragma once

#include <functional>

using UiTask = std::function<void()>;
using UiTaskPoster = std::function<bool(UiTask)>;

// Installs the poster (an empty function removes it). Safe from any thread.
void SetUiTaskPoster(UiTaskPoster poster);
// Queues a task for the user-interface thread; FALSE when no poster is
// installed, the task is empty or the poster refuses it (the task is then
// dropped without running). Safe from any thread.
bool PostUiTask(UiTask task);
