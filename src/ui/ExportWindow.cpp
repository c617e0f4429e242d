/*
 * Exports footage on a worker thread and shows how far it is. Start hands the work a copy of the
 * request; the work may first compare the disk image with its stored hash, then exports, and
 * writes its state into the shared ExportRun. Tick reads that state to move the bar and the status
 * text, and Finish takes the summary and turns it into a headline and a closing text. The widgets
 * are touched only by the window's own methods, never by the work.
 */
#include "ui/ExportWindow.h"
#include "ui/WorkShared.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <string>
#include <vector>

#include "app/ImageHashCheck.h"
#include "export/ExportText.h"
#include "records/ValueForms.h"
#include "ui/BackgroundJob.h"
#include "ui/ValueTexts.h"

namespace merovin::ui {

// What the worker hands to the window, taken on the job's ticks.
struct ExportSteps {
  footage::ExportProgress exported;
  // While the disk image is compared with its stored hash: bytes read of it.
  bool verifying = false;
  // The total stays 0 until the hash check first reports, so Tick tests it before dividing.
  std::uint64_t imageDone = 0, imageTotal = 0;
  std::vector<std::string> imageNotes;
};

struct ExportRun : WorkShared<ExportSteps, footage::ExportSummary> {};

ExportWindow::ExportWindow(footage::ExportRequest request, QWidget* parent)
    : JobWindow(QStringLiteral("Export Footage"), QString::fromStdString(request.outDir), parent),
      request_(std::move(request)),
      run_(std::make_shared<ExportRun>()) {}

// The job, a child, cancels a running export and waits for it.
ExportWindow::~ExportWindow() = default;

void ExportWindow::Start() {
  // A finished export leaves summary_ set, so the window exports once; a second Start does
  // nothing.
  if (job_->IsRunning() || summary_) return;
  status_->setText(QStringLiteral("Exporting into %1...").arg(QString::fromStdString(request_.outDir)));
  // The lambda is mutable because the hash results are written into its own copy of the request.
  // The window's request_ stays unchanged and can be read while the work runs.
  job_->Start([run = run_, request = request_, verify = verifyImage_](const std::atomic<bool>& cancel) mutable {
    if (verify) {
      run->Update([](ExportSteps& steps) { steps.verifying = true; });
      const ImageHashCheck check = CheckHashOfImageHolding(
          request.source,
          [&run](std::uint64_t done, std::uint64_t total) {
            run->Update([&](ExportSteps& steps) { steps.imageDone = done, steps.imageTotal = total; });
          },
          &cancel);
      request.imageVerified = check.verified;
      request.imageHashes = check.hashes;
      run->Update([&](ExportSteps& steps) { steps.verifying = false, steps.imageNotes = check.notes; });
    }
    auto progress = [&run](const footage::ExportProgress& p) {
      run->Update([&](ExportSteps& steps) { steps.exported = p; });
    };
    // Reached even when the hash check was cancelled: the same cancel flag goes on to
    // ExportFootage, and End still stores an outcome for Finish to take.
    run->End(footage::ExportFootage(request, progress, &cancel));
  });
}

void ExportWindow::Tick() {
  // One copy serves the whole tick, so the bar and the text show the same numbers even if the
  // worker moves on meanwhile.
  const ExportSteps steps = run_->Look();
  const footage::ExportProgress& progress = steps.exported;
  const bool verifying = steps.verifying;
  const std::uint64_t imageDone = steps.imageDone, imageTotal = steps.imageTotal;
  if (verifying) {
    // Multiplied before dividing: for 1 of 4 bytes, 1 / 4 would be 0 in integers, while this order
    // gives a quarter of kProgressSteps.
    if (imageTotal > 0) progress_->setValue(static_cast<int>(imageDone * kProgressSteps / imageTotal));
    if (!job_->IsCancelled())
      status_->setText(QStringLiteral("Verifying the disk image: %1 of %2 bytes")
                           .arg(GroupedText(imageDone), GroupedText(imageTotal)));
    return;
  }
  if (progress.total > 0) {
    progress_->setValue(static_cast<int>(progress.done * kProgressSteps / progress.total));
    if (!job_->IsCancelled())
      status_->setText(QStringLiteral("Exporting block %1: %2 of %3 bytes")
                           .arg(QString::fromStdString(FormatBlockId(progress.block)), GroupedText(progress.done),
                                GroupedText(progress.total)));
  }
}

void ExportWindow::Finish() {
  summary_ = run_->TakeOutcome();
  const footage::ExportSummary& s = *summary_;
  cancel_->setEnabled(false);
  using footage::ExportStatus;
  // In these three states there is something to sum up; in the others the headline with the
  // message stands without a summary.
  const bool walked = s.status == ExportStatus::Done || s.status == ExportStatus::Cancelled ||
                      s.status == ExportStatus::WriteFailed;
  // Only Done fills the bar; after a cancel or a failure it stays where the last tick left it.
  progress_->setValue(s.status == ExportStatus::Done ? kProgressSteps : progress_->value());
  QString headline;
  switch (s.status) {
    case ExportStatus::Done:
      headline = s.Incomplete() ? QStringLiteral("Done, with damage skipped or problems found: see %1.")
                                      .arg(QString::fromLatin1(footage::kReportName))
                                : QStringLiteral("Done: everything asked for was exported.");
      break;
    case ExportStatus::WriteFailed:
      headline = QStringLiteral("Stopped: %1").arg(QString::fromStdString(s.message));
      break;
    case ExportStatus::Cancelled:
      headline = QStringLiteral("Cancelled: the folder holds what was exported before, listed and hashed.");
      break;
    default:
      headline = QStringLiteral("Not exported: %1").arg(QString::fromStdString(s.message));
      break;
  }
  status_->setText(headline);
  QString text = walked ? QString::fromStdString(footage::SummaryText(s, request_.outDir)).trimmed() : QString();
  // Why the image was not verified, when asked to be.
  for (const std::string& note : run_->Look().imageNotes) text += QLatin1Char('\n') + QString::fromStdString(note);
  // Without a summary the text starts with the line break put before the first note; trimming
  // removes it.
  summaryLabel_->setText(text.trimmed());
  // Files written before a cancel or a failed write count too, so the folder can be opened then as
  // well.
  openFolder_->setEnabled(!s.files.empty());
  emit Finished();
}

}  // namespace merovin::ui
