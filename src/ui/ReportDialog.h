#pragma once
// Database > Report: the report of the whole database to hand on, as
// merovin-cli report writes it: the output file (HTML, or PDF where the
// build has Qt's PDF writer), the case, the examiner, a notes file and an
// export folder to vouch for. It runs on a worker thread with the step it
// is at and Cancel, then offers to open the file written.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "base/EvidenceTime.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QUrl;

namespace merovin::ui {

class BackgroundJob;
struct ReportRun;

class ReportDialog : public QDialog {
  Q_OBJECT
 public:
  // source: any path inside the database; clock: the session's evidence
  // clock (offset, UTC).
  ReportDialog(std::string source, EvidenceClock clock, QWidget* parent = nullptr);
  // Cancels a report still being made and waits for its thread.
  ~ReportDialog() override;

  // Whether this build writes PDF reports.
  static bool PdfBuilt();

  QLineEdit* OutputBox() const { return output_; }
  QLineEdit* CaseBox() const { return case_; }
  QLineEdit* ExaminerBox() const { return examiner_; }
  QLineEdit* NotesBox() const { return notes_; }
  QLineEdit* ExportBox() const { return export_; }
  QPushButton* WriteButton() const { return write_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* OpenButton() const { return open_; }
  QLabel* StatusLabel() const { return status_; }
  QProgressBar* ProgressBar() const { return progress_; }

  // Writes the report from the fields (Write): an output file that exists
  // is asked about first.
  void Start();
  void Cancel();
  bool IsRunning() const;
  // Whether the last run wrote the file.
  bool Written() const { return written_; }
  // What opens the report written (a test replaces the desktop's); true
  // when it opened.
  void SetOpenUrl(std::function<bool(const QUrl&)> open) { openUrl_ = std::move(open); }
  // What answers "write over it?" (a test replaces the message box).
  void SetAskOverwrite(std::function<bool(const QString&)> ask) { askOverwrite_ = std::move(ask); }

 signals:
  void Finished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BrowseOutput();
  void BrowseNotes();
  void BrowseExport();
  void Tick();
  void Finish();
  void OpenReport();
  void SetEditable(bool editable);

  std::string source_;
  EvidenceClock clock_;
  std::string out_;  // the file of the run
  std::shared_ptr<ReportRun> run_;
  BackgroundJob* job_ = nullptr;
  bool written_ = false;
  QLineEdit* output_ = nullptr;
  QLineEdit* case_ = nullptr;
  QLineEdit* examiner_ = nullptr;
  QLineEdit* notes_ = nullptr;
  QLineEdit* export_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* write_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* open_ = nullptr;
  std::function<bool(const QUrl&)> openUrl_;
  std::function<bool(const QString&)> askOverwrite_;
};

}  // namespace merovin::ui
