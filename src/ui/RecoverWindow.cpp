/*
 * Runs one footage recovery on a worker thread and shows its progress and its result. Start gives
 * the job a copy of the request and a share in run_; Tick reads the latest progress from there,
 * and Finish takes the outcome, fills the labels and emits Finished. A window serves one recovery:
 * once summary_ is set, Start does nothing.
 */
#include "ui/RecoverWindow.h"
#include "ui/WorkShared.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "ui/BackgroundJob.h"
#include "ui/ValueTexts.h"

namespace merovin::ui {

// What the worker hands to the window, taken on the job's ticks.
struct RecoverRun : WorkShared<recover::CarveProgress, recover::RecoverSummary> {};

// The base is built before request_, so outDir is read before the request is moved away.
RecoverWindow::RecoverWindow(recover::RecoverRequest request, QWidget* parent)
    : JobWindow(QStringLiteral("Recover Footage"), QString::fromStdString(request.outDir), parent),
      request_(std::move(request)),
      run_(std::make_shared<RecoverRun>()) {}

RecoverWindow::~RecoverWindow() = default;

void RecoverWindow::Start() {
  if (job_->IsRunning() || summary_) return;
  status_->setText(QStringLiteral("Scanning %1...").arg(QString::fromStdString(request_.source)));
  // The worker holds copies of the request and of the shared pointer, so it does not reach into
  // the window's members.
  job_->Start([run = run_, request = request_](const std::atomic<bool>& cancel) {
    run->End(recover::RecoverFootage(request, run->Teller(), &cancel));
  });
}

void RecoverWindow::Tick() {
  const recover::CarveProgress progress = run_->Look();
  // Nothing to show yet, and the division below needs a total above zero.
  if (progress.total == 0) return;
  progress_->setValue(static_cast<int>(std::min(progress.done, progress.total) * kProgressSteps / progress.total));
  // After a cancel the bar may still move, but the text of the cancel is left standing.
  if (!job_->IsCancelled())
    status_->setText(QStringLiteral("Scanning %1: %2 of %3 bytes")
                         .arg(QString::fromStdString(request_.source), GroupedText(progress.done),
                              GroupedText(progress.total)));
}

void RecoverWindow::Finish() {
  summary_ = run_->TakeOutcome();
  const recover::RecoverSummary& s = *summary_;
  cancel_->setEnabled(false);
  using recover::RecoverStatus;
  // Only these three get the summary text; any other status clears it and leaves just the
  // headline.
  const bool scanned = s.status == RecoverStatus::Done || s.status == RecoverStatus::Cancelled ||
                       s.status == RecoverStatus::WriteFailed;
  if (s.status == RecoverStatus::Done) progress_->setValue(kProgressSteps);
  QString headline;
  switch (s.status) {
    case RecoverStatus::Done:
      headline = s.chunks > 0 ? QStringLiteral("Done: %1 chunks recovered.").arg(GroupedText(s.chunks))
                              : QStringLiteral("Done: nothing was recovered.");
      break;
    case RecoverStatus::WriteFailed:
      headline = QStringLiteral("Stopped: %1").arg(QString::fromStdString(s.message));
      break;
    case RecoverStatus::Cancelled:
      headline = QStringLiteral("Cancelled: the folder holds what was found before, listed and hashed.");
      break;
    default:
      headline = QStringLiteral("Not recovered: %1").arg(QString::fromStdString(s.message));
      break;
  }
  status_->setText(headline);
  summaryLabel_->setText(
      scanned ? QString::fromStdString(recover::RecoverSummaryText(s, request_.outDir)).trimmed() : QString());
  // Goes by the files, not the status: a cancelled run that left some can still be opened.
  openFolder_->setEnabled(!s.files.empty());
  emit Finished();
}

}  // namespace merovin::ui
