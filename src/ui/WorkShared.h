#pragma once
// What a window's worker thread hands to the window, behind one lock: its
// progress, changed as the work goes on and looked at on each tick, and its
// outcome, set once at the end and taken when the job has finished. The
// worker and the window each hold it (a shared_ptr), so either may outlive
// the other.
#include <mutex>
#include <optional>
#include <utility>

namespace merovin::ui {

template <typename Progress, typename Outcome>
class WorkShared {
 public:
  // On the worker: replaces the progress, or changes it in place.
  void Tell(const Progress& progress) {
    const std::lock_guard lock(mutex_);
    progress_ = progress;
  }
  template <typename Change>
  void Update(Change&& change) {
    const std::lock_guard lock(mutex_);
    change(progress_);
  }
  void End(Outcome outcome) {
    const std::lock_guard lock(mutex_);
    outcome_ = std::move(outcome);
  }
  // A callback for the work's progress reports.
  auto Teller() {
    return [this](const Progress& progress) { Tell(progress); };
  }

  // On the window: a copy of the progress; the outcome, once.
  Progress Look() const {
    const std::lock_guard lock(mutex_);
    return progress_;
  }
  std::optional<Outcome> TakeOutcome() {
    const std::lock_guard lock(mutex_);
    return std::exchange(outcome_, std::nullopt);
  }
  // Before the work starts again.
  void Reset() {
    const std::lock_guard lock(mutex_);
    progress_ = Progress{};
    outcome_.reset();
  }

 private:
  mutable std::mutex mutex_;
  Progress progress_{};
  std::optional<Outcome> outcome_;
};

}  // namespace merovin::ui
