/*
 * Runs one work on a thread and polls its done flag on a timer, so both signals are emitted by
 * OnTimer and not by the worker.
 */
#include "ui/BackgroundJob.h"

#include <QTimer>

namespace merovin::ui {
namespace {

constexpr int kTickMs = 100;

}  // namespace

BackgroundJob::BackgroundJob(QObject* parent) : QObject(parent), flags_(std::make_shared<Flags>()) {
  timer_ = new QTimer(this);
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, &BackgroundJob::OnTimer);
}

BackgroundJob::~BackgroundJob() {
  flags_->cancel = true;
  if (thread_.joinable()) thread_.join();
}

void BackgroundJob::Start(Work work) {
  if (thread_.joinable() || flags_->done) return;
  thread_ = std::thread([flags = flags_, work = std::move(work)] {
    work(flags->cancel);
    flags->done = true;
  });
  timer_->start();
}

void BackgroundJob::Cancel() { flags_->cancel = true; }

void BackgroundJob::OnTimer() {
  // Read before Tick: if the work ends during the tick, Finished waits for the next timeout, whose
  // tick takes the last results.
  const bool done = flags_->done;
  emit Tick();
  if (!done) return;
  timer_->stop();
  thread_.join();
  emit Finished();
}

}  // namespace merovin::ui
