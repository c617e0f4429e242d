/*
 * Lays out the window and connects its buttons and the job's signals. Progress and completion are
 * passed on to the virtual Tick and Finish, so a derived class supplies what is shown while the
 * job runs and when it ends. Cancel and closing the window meet in one path, which asks the job to
 * stop and does not wait there.
 */
#include "ui/JobWindow.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/BackgroundJob.h"

namespace merovin::ui {

JobWindow::JobWindow(const QString& title, QString outDir, QWidget* parent)
    : QDialog(parent, Qt::Window), outDir_(std::move(outDir)) {
  // Reads outDir_, since the parameter outDir has already been moved from. Title "Export" and
  // folder "/out" give "Export - /out".
  setWindowTitle(QStringLiteral("%1 - %2").arg(title, outDir_));
  status_ = new QLabel(this);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, kProgressSteps);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  auto* progressRow = new QHBoxLayout;
  progressRow->addWidget(progress_, 1);
  progressRow->addWidget(cancel_);

  summaryLabel_ = new QLabel(this);
  summaryLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  summaryLabel_->setWordWrap(true);
  openFolder_ = new QPushButton(QStringLiteral("&Open Folder"), this);
  openFolder_->setEnabled(false);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(openFolder_);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addLayout(progressRow);
  layout->addWidget(summaryLabel_, 1);
  layout->addLayout(buttons);

  connect(cancel_, &QPushButton::clicked, this, &JobWindow::Cancel);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  connect(openFolder_, &QPushButton::clicked, this, &JobWindow::OpenFolder);
  job_ = new BackgroundJob(this);
  // The lambdas make the virtual calls when a signal arrives; both functions are pure here, so
  // this constructor must not call them itself.
  connect(job_, &BackgroundJob::Tick, this, [this] { Tick(); });
  connect(job_, &BackgroundJob::Finished, this, [this] { Finish(); });
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 80, sizeHint().height());
}

// The job, a child, cancels a running job and waits for it.
JobWindow::~JobWindow() = default;

void JobWindow::OpenFolder() {
  const QUrl url = QUrl::fromLocalFile(outDir_);
  const bool opened = openUrl_ ? openUrl_(url) : QDesktopServices::openUrl(url);
  // Where no file manager is set up, the folder is named instead.
  if (!opened) status_->setText(QStringLiteral("No file manager opens folders here; the output is in %1").arg(outDir_));
}

bool JobWindow::IsRunning() const { return job_->IsRunning(); }

void JobWindow::Cancel() {
  job_->Cancel();
  // Stays disabled afterwards, so a second click cannot repeat the request.
  cancel_->setEnabled(false);
  status_->setText(QStringLiteral("Cancelling..."));
}

void JobWindow::closeEvent(QCloseEvent* event) {
  // The check keeps a finished job's status from being overwritten with "Cancelling...".
  if (IsRunning()) Cancel();
  event->accept();
}

}  // namespace merovin::ui
