/*
 * Checks how PostUiTask hands work to whichever poster is installed, and when it refuses.
 * TaskQueue stands in for the message queue: workers post into it, and tasks run only when the
 * test thread calls Drain.
 */
#include "platform/system/ui_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A poster like the message queue's: tasks wait in a locked queue until the
// "user-interface" thread (the test's) drains them.
class TaskQueue {
 public:
  bool Post(UiTask task) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
    return true;
  }
  int Drain() {
    int ran = 0;
    for (;;) {
      UiTask task;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_tasks.empty()) return ran;
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
      }
      // Runs with the mutex released, so a task may post to this same queue without deadlocking;
      // such a task is picked up by a later pass of the loop.
      task();
      ++ran;
    }
  }

 private:
  std::mutex m_mutex;
  std::deque<UiTask> m_tasks;
};

class UiTaskTest : public ::testing::Test {
 protected:
  // The poster outlives a single test, while the installed lambdas refer to queues on a test's
  // stack, so it is removed before another test can post through it.
  void TearDown() override { SetUiTaskPoster(UiTaskPoster()); }
};

TEST_F(UiTaskTest, WithoutPosterTasksAreRefusedAndNotRun) {
  SetUiTaskPoster(UiTaskPoster());
  bool ran = false;
  EXPECT_FALSE(PostUiTask([&ran] { ran = true; }));
  EXPECT_FALSE(ran);
}

TEST_F(UiTaskTest, EmptyTaskIsRefused) {
  TaskQueue queue;
  SetUiTaskPoster([&queue](UiTask t) { return queue.Post(std::move(t)); });
  EXPECT_FALSE(PostUiTask(UiTask()));
  EXPECT_EQ(queue.Drain(), 0);
}

TEST_F(UiTaskTest, TasksFromWorkerThreadsRunOnTheDrainingThreadInPostOrder) {
  TaskQueue queue;
  SetUiTaskPoster([&queue](UiTask t) { return queue.Post(std::move(t)); });
  const std::thread::id uiThread = std::this_thread::get_id();
  std::vector<int> order;
  std::atomic<int> wrongThread{0};
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) {
      // i is captured by value because the loop has moved on by the time the task runs; the rest
      // is captured by reference and outlives the drain.
      EXPECT_TRUE(PostUiTask([&, i] {
        if (std::this_thread::get_id() != uiThread) ++wrongThread;
        order.push_back(i);
      }));
    }
  });
  worker.join();
  // The worker has finished posting, yet nothing has run: posting must not execute a task in
  // place.
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(queue.Drain(), 100);
  EXPECT_EQ(wrongThread.load(), 0);
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

TEST_F(UiTaskTest, RefusingPosterMakesPostFail) {
  SetUiTaskPoster([](UiTask) { return false; });
  EXPECT_FALSE(PostUiTask([] {}));
}

TEST_F(UiTaskTest, ReplacingThePosterWhileWorkersPostIsSafe) {
  TaskQueue first;
  TaskQueue second;
  std::atomic<bool> stop{false};
  std::atomic<int> posted{0};
  SetUiTaskPoster([&first](UiTask t) { return first.Post(std::move(t)); });
  std::thread worker([&] {
    while (!stop) {
      if (PostUiTask([] {})) ++posted;
    }
  });
  for (int i = 0; i < 200; ++i) {
    if (i % 2 == 0) {
      SetUiTaskPoster([&second](UiTask t) { return second.Post(std::move(t)); });
    } else {
      SetUiTaskPoster([&first](UiTask t) { return first.Post(std::move(t)); });
    }
  }
  stop = true;
  worker.join();
  SetUiTaskPoster(UiTaskPoster());
  // Each accepted post must land in exactly one queue, whichever poster was current, so the two
  // drains together equal the accepted count. The worker is joined first so that neither side
  // still changes.
  EXPECT_EQ(first.Drain() + second.Drain(), posted.load());
}

}  // namespace
