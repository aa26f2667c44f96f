#include "platform/system/ui_task.h"

#include <memory>
#include <mutex>
#include <utility>

namespace {

std::mutex& PosterMutex() {
  static std::mutex mutex;
  return mutex;
}

// Held by shared pointer so that a post in progress keeps the poster alive
// while another thread replaces it.
std::shared_ptr<UiTaskPoster>& CurrentPoster() {
  static std::shared_ptr<UiTaskPoster> poster;
  return poster;
}

}  // namespace

void SetUiTaskPoster(UiTaskPoster poster) {
  std::shared_ptr<UiTaskPoster> next;
  if (poster) next = std::make_shared<UiTaskPoster>(std::move(poster));
  std::lock_guard<std::mutex> lock(PosterMutex());
  CurrentPoster() = std::move(next);
}

bool PostUiTask(UiTask task) {
  if (!task) return false;
  std::shared_ptr<UiTaskPoster> poster;
  {
    std::lock_guard<std::mutex> lock(PosterMutex());
    poster = CurrentPoster();
  }
  // Called unlocked: the poster takes its own queue's lock.
  if (!poster) return false;
  return (*poster)(std::move(task));
}
