/*
 * Turns the dialog's fields into a report request, has a worker thread make the report and shows
 * how it went. Start checks the output name, asks before writing over a file, locks the fields and
 * starts a new BackgroundJob. The job's ticks lead to Tick, which shows the latest step, and its
 * end leads to Finish, which unlocks the fields and tells the outcome. Progress and outcome pass
 * between the threads through run_, reset before each job, while the widgets are touched only
 * outside the worker's function.
 */
#include "ui/ReportDialog.h"
#include "ui/WorkShared.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>

#include "report/MakeReport.h"
#ifdef MEROVIN_PDF
#include "report/pdf/PdfReport.h"
#endif
#include "ui/BackgroundJob.h"
#include "ui/LocalPaths.h"
#include "ui/ValueTexts.h"

namespace merovin::ui {

// What the worker hands to the dialog, taken on the job's ticks.
// No progress until the gathering tells its first step.
struct ReportRun : WorkShared<std::optional<report::GatherProgress>, report::ReportOutcome> {};

namespace {

// The bar runs in thousandths of the total, not in the step's own counts, so a total too large for
// an int still fits.
constexpr int kProgressSteps = 1000;
constexpr const char* kVersion = "Merovin, Version 1.0";

// Any step other than Hashing and Checking reads as the timeline's. A total of 0 means the size is
// not known, so the text ends in dots; 3 of 12 while checking gives "Checking the blocks: 3 of
// 12".
QString StepText(const report::GatherProgress& p) {
  using Step = report::GatherProgress::Step;
  const QString what = p.step == Step::Hashing    ? QStringLiteral("Hashing the files read")
                       : p.step == Step::Checking ? QStringLiteral("Checking the blocks")
                                                  : QStringLiteral("Reading the timeline");
  if (p.total == 0) return what + QStringLiteral("...");
  return QStringLiteral("%1: %2 of %3").arg(what, GroupedText(p.done), GroupedText(p.total));
}

// A line box with a Browse button after it.
QHBoxLayout* WithBrowse(QLineEdit* box, QPushButton* browse) {
  // Made without a parent: the form takes the row over when it is added. The stretch of 1 gives
  // spare width to the box, not to the button.
  auto* row = new QHBoxLayout;
  row->addWidget(box, 1);
  row->addWidget(browse);
  return row;
}

}  // namespace

// Settled when the program is built. The same macro decides whether Start gives the request a PDF
// writer, so the hint, the file filters and the writer agree.
bool ReportDialog::PdfBuilt() {
#ifdef MEROVIN_PDF
  return true;
#else
  return false;
#endif
}

ReportDialog::ReportDialog(std::string source, EvidenceClock clock, QWidget* parent)
    : QDialog(parent, Qt::Window), source_(std::move(source)), clock_(clock), run_(std::make_shared<ReportRun>()) {
  // Reads source_, not source, which was moved from in the initializers.
  setWindowTitle(QStringLiteral("Report - %1").arg(QString::fromStdString(source_)));
  output_ = new QLineEdit(this);
  case_ = new QLineEdit(this);
  examiner_ = new QLineEdit(this);
  notes_ = new QLineEdit(this);
  export_ = new QLineEdit(this);
  output_->setPlaceholderText(PdfBuilt() ? QStringLiteral("report.html or report.pdf") : QStringLiteral("report.html"));
  notes_->setPlaceholderText(QStringLiteral("(none) a text file whose words go into the report"));
  export_->setPlaceholderText(QStringLiteral("(none) an export's folder, whose SHA256SUMS the report checks"));
  auto* browseOutput = new QPushButton(QStringLiteral("&Browse..."), this);
  auto* browseNotes = new QPushButton(QStringLiteral("B&rowse..."), this);
  auto* browseExport = new QPushButton(QStringLiteral("Brow&se..."), this);
  auto* form = new QFormLayout;
  // Each label's access key goes to its text box, also where a Browse
  // button shares the row.
  const auto addRow = [this, form](const QString& text, QLineEdit* edit, auto* field) {
    auto* label = new QLabel(text, this);
    label->setBuddy(edit);
    form->addRow(label, field);
  };
  addRow(QStringLiteral("&Output file:"), output_, WithBrowse(output_, browseOutput));
  addRow(QStringLiteral("&Case:"), case_, case_);
  addRow(QStringLiteral("&Examiner:"), examiner_, examiner_);
  addRow(QStringLiteral("&Notes file:"), notes_, WithBrowse(notes_, browseNotes));
  addRow(QStringLiteral("E&xport folder:"), export_, WithBrowse(export_, browseExport));

  QString clockText = clock_.utc ? QStringLiteral("Times in UTC") : QStringLiteral("Times in local time with their offset");
  // The clock is given once and does not change while the dialog lives, so this label is never
  // updated.
  if (clock_.offset)
    clockText += QStringLiteral("; recorder clock offset %1").arg(QString::fromStdString(FormatClockOffset(*clock_.offset)));
  auto* clockLabel = new QLabel(clockText + QLatin1Char('.'), this);

  status_ = new QLabel(this);
  status_->setWordWrap(true);
  // Lets the user copy a path or an error message out of the status.
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, kProgressSteps);
  progress_->setValue(0);
  write_ = new QPushButton(QStringLiteral("&Write Report"), this);
  // Enter in one of the text boxes starts the report.
  write_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setEnabled(false);
  open_ = new QPushButton(QStringLiteral("O&pen Report"), this);
  open_->setEnabled(false);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(write_);
  buttons->addWidget(cancel_);
  buttons->addWidget(open_);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(clockLabel);
  layout->addWidget(progress_);
  layout->addWidget(status_, 1);
  layout->addLayout(buttons);

  connect(browseOutput, &QPushButton::clicked, this, &ReportDialog::BrowseOutput);
  connect(browseNotes, &QPushButton::clicked, this, &ReportDialog::BrowseNotes);
  connect(browseExport, &QPushButton::clicked, this, &ReportDialog::BrowseExport);
  connect(write_, &QPushButton::clicked, this, &ReportDialog::Start);
  connect(cancel_, &QPushButton::clicked, this, &ReportDialog::Cancel);
  connect(open_, &QPushButton::clicked, this, &ReportDialog::OpenReport);
  // Goes through closeEvent, which also cancels a running report.
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 80, sizeHint().height());
}

// The job, a child, cancels a running report and waits for it.
ReportDialog::~ReportDialog() = default;

void ReportDialog::BrowseOutput() {
  const QString filters = PdfBuilt() ? QStringLiteral("HTML (*.html);;PDF (*.pdf)") : QStringLiteral("HTML (*.html)");
  // The question of writing over a file comes with Write.
  const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Write Report To"),
                                                    output_->text().isEmpty() ? QDir::homePath() : output_->text(),
                                                    filters, nullptr, QFileDialog::DontConfirmOverwrite);
  // An empty name means the file dialog was cancelled; the box then keeps its text.
  if (!file.isEmpty()) output_->setText(QDir::toNativeSeparators(file));
}

void ReportDialog::BrowseNotes() {
  const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Notes File"), QDir::homePath(),
                                                    QStringLiteral("Text (*.txt);;All files (*)"));
  if (!file.isEmpty()) notes_->setText(QDir::toNativeSeparators(file));
}

void ReportDialog::BrowseExport() {
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Export Folder"), QDir::homePath(),
                                                           QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (!folder.isEmpty()) export_->setText(QDir::toNativeSeparators(folder));
}

// Write and Cancel are enabled in turn, so one of them is always off here. The boxes become
// read-only instead of disabled, which keeps their text readable and selectable during a run.
void ReportDialog::SetEditable(bool editable) {
  for (QLineEdit* box : {output_, case_, examiner_, notes_, export_}) box->setReadOnly(!editable);
  write_->setEnabled(editable);
  cancel_->setEnabled(!editable);
}

// job_ is null until the first Start.
bool ReportDialog::IsRunning() const { return job_ && job_->IsRunning(); }

// The checks and the question come before anything of the last run is cleared: a start refused by
// an empty name or a "no" leaves out_, written_ and Open Report as they were.
void ReportDialog::Start() {
  if (IsRunning()) return;
  const QString output = output_->text().trimmed();
  if (output.isEmpty()) {
    status_->setText(PdfBuilt() ? QStringLiteral("Name the file to write: OUT.html or OUT.pdf.")
                                : QStringLiteral("Name the file to write: OUT.html."));
    return;
  }
  report::ReportRequest request;
  request.path = source_;
  request.out = LocalPath(output);
  if (QFileInfo::exists(output)) {
    const QString question = QStringLiteral("%1 exists. Write over it?").arg(output);
    const bool yes = askOverwrite_ ? askOverwrite_(question)
                                   : QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
    if (!yes) return;
    // Set only after the user agreed to lose the existing file.
    request.force = true;
  }
  request.caseText = case_->text().toStdString();
  request.examiner = examiner_->text().toStdString();
  // A box holding only blanks counts as empty, and the request then goes without a notes file; the
  // export folder below is handled the same way.
  if (!notes_->text().trimmed().isEmpty()) request.notesFile = LocalPath(notes_->text().trimmed());
  if (!export_->text().trimmed().isEmpty()) request.exportDir = LocalPath(export_->text().trimmed());
  request.clock = clock_;
  // The desktop has no command line: the command and the path it took.
  request.tool = "merovin";
  request.version = kVersion;
  request.commandLine = "Database > Report of " + report::QuoteCommandLine({source_});
#ifdef MEROVIN_PDF
  request.writePdf = report::WritePdf;
#endif
  // Kept apart from the output box, which can be edited after the run: Finish and OpenReport must
  // name the file this run was given.
  out_ = request.out;
  written_ = false;
  open_->setEnabled(false);
  progress_->setRange(0, 0);  // busy until the first step is known
  status_->setText(QStringLiteral("Reading the database..."));
  SetEditable(false);
  // Done before the new job starts, so that its ticks cannot show progress left by the previous
  // report.
  run_->Reset();
  // A job runs once: each report has its own.
  delete job_;
  job_ = new BackgroundJob(this);
  // Connected before the job starts, so no tick or end can be missed.
  connect(job_, &BackgroundJob::Tick, this, &ReportDialog::Tick);
  connect(job_, &BackgroundJob::Finished, this, &ReportDialog::Finish);
  job_->Start([run = run_, request = std::move(request)](const std::atomic<bool>& cancel) mutable {
    // The flag reaches the code only once the job runs, so the request is completed here, on the
    // worker; that is why the lambda is mutable.
    request.cancel = &cancel;
    // Called on the worker, so it only leaves the step in run; Tick picks it up and touches the
    // widgets.
    request.progress = [&run](const report::GatherProgress& p) { run->Tell(p); };
    run->End(report::MakeReport(request));
  });
}

// Only asks the job to stop and returns at once. The fields stay locked until the job has ended
// and Finish runs; the button goes off since one request is enough.
void ReportDialog::Cancel() {
  if (!IsRunning()) return;
  job_->Cancel();
  cancel_->setEnabled(false);
  status_->setText(QStringLiteral("Cancelling..."));
}

void ReportDialog::Tick() {
  const std::optional<report::GatherProgress> progress = run_->Look();
  // Before the first step the busy bar stays, and after a cancel "Cancelling..." must not be
  // written over.
  if (!progress || job_->IsCancelled()) return;
  if (progress->total > 0) {
    progress_->setRange(0, kProgressSteps);
    // With 250 of 2000 done the bar stands at 250 * 1000 / 2000 = 125. The cap keeps a done of
    // 2100 at 1000, and multiplying first keeps the fraction that dividing first would lose.
    progress_->setValue(static_cast<int>(std::min(progress->done, progress->total) * kProgressSteps / progress->total));
  } else {
    // A step without a total puts the bar back to busy, even after one that had a total.
    progress_->setRange(0, 0);
  }
  status_->setText(StepText(*progress));
}

void ReportDialog::Finish() {
  const std::optional<report::ReportOutcome> outcome = run_->TakeOutcome();
  SetEditable(true);
  progress_->setRange(0, kProgressSteps);
  // Goes by the outcome, not by whether Cancel was pressed: a report finished before the cancel
  // took hold still counts as written.
  written_ = outcome && outcome->status == report::ReportStatus::Written;
  // The range was set back first, since a busy bar has no steps to show. Anything but a written
  // report empties it.
  progress_->setValue(written_ ? kProgressSteps : 0);
  open_->setEnabled(written_);
  // The job ended without leaving an outcome, so there is no message to show.
  if (!outcome) {
    status_->setText(QStringLiteral("Not written."));
  } else if (written_) {
    status_->setText(QStringLiteral("Written: %1.").arg(QString::fromStdString(report::WrittenText(*outcome, out_))));
  } else if (outcome->status == report::ReportStatus::Cancelled) {
    status_->setText(QStringLiteral("Cancelled: nothing was written."));
  } else if (outcome->status == report::ReportStatus::BadNotes) {
    status_->setText(QStringLiteral("Not written: the notes file %1").arg(QString::fromStdString(outcome->message)));
  } else {
    status_->setText(QStringLiteral("Not written: %1").arg(QString::fromStdString(outcome->message)));
  }
  // Comes last, so that a listener finds Written(), the buttons and the status already settled.
  emit Finished();
}

void ReportDialog::OpenReport() {
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(out_));
  const bool opened = openUrl_ ? openUrl_(url) : QDesktopServices::openUrl(url);
  // The report itself is there, so the status gives its path for opening it by hand.
  if (!opened)
    status_->setText(QStringLiteral("Nothing here opens the report; it is %1").arg(QString::fromStdString(out_)));
}

// The window closes without waiting: the cancel is only asked for here, and the waiting is left to
// the destructor.
void ReportDialog::closeEvent(QCloseEvent* event) {
  if (IsRunning()) Cancel();
  event->accept();
}

}  // namespace merovin::ui
