#pragma once
// Work for a window on a thread of its own: the work hands what it finds to
// a shared state of the window's, and the window takes it on a timer, so
// that a flood of results never floods the event queue. Cancel asks the
// work to stop; the job's end (done or cancelled) comes after a last tick.
// Destroying the job cancels the work and waits for its thread, so a window
// may close at any time.
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QTimer;

namespace merovin::ui {

class BackgroundJob : public QObject {
  Q_OBJECT
 public:
  // The work gets the flag that asks it to stop.
  using Work = std::function<void(const std::atomic<bool>& cancel)>;

  explicit BackgroundJob(QObject* parent = nullptr);
  ~BackgroundJob() override;

  // Starts the work unless a work has been started before.
  void Start(Work work);
  void Cancel();
  bool IsRunning() const { return thread_.joinable(); }
  bool IsCancelled() const { return flags_->cancel; }

 signals:
  // Every tick while the work runs, and once more when it has ended.
  void Tick();
  // The work has ended and its thread is gone.
  void Finished();

 private:
  void OnTimer();

  struct Flags {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
  };
  std::shared_ptr<Flags> flags_;
  QTimer* timer_ = nullptr;
  std::thread thread_;
};

}  // namespace merovin::ui
