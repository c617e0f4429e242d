#pragma once
// A footage export in a window of its own: it runs on a worker thread with
// a progress bar and Cancel, then shows the summary with a button that opens
// the output folder.
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "export/Export.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QUrl;
namespace merovin::ui {

class BackgroundJob;
struct ExportRun;

class ExportWindow : public QDialog {
  Q_OBJECT
 public:
  ExportWindow(footage::ExportRequest request, QWidget* parent = nullptr);
  // Cancels an export still running and waits for its thread.
  ~ExportWindow() override;

  // Compare the disk image holding the source with the hash it stores
  // before the export; the report and manifest give the outcome. Before
  // Start.
  void SetVerifyImage(bool verify) { verifyImage_ = verify; }
  void Start();
  void Cancel();
  bool IsRunning() const;
  // The summary of the ended export; none while it runs.
  const std::optional<footage::ExportSummary>& Summary() const { return summary_; }

  QLabel* SummaryLabel() const { return summaryLabel_; }
  QProgressBar* ProgressBar() const { return progress_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* OpenFolderButton() const { return openFolder_; }
  QLabel* StatusLabel() const { return status_; }
  // What opens the output folder (a test replaces the desktop's); true when
  // it opened.
  void SetOpenUrl(std::function<bool(const QUrl&)> open) { openUrl_ = std::move(open); }

 signals:
  void Finished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Tick();
  void Finish();
  void OpenFolder();

  footage::ExportRequest request_;
  bool verifyImage_ = false;
  std::shared_ptr<ExportRun> run_;
  BackgroundJob* job_ = nullptr;
  std::optional<footage::ExportSummary> summary_;
  QLabel* status_ = nullptr;
  QLabel* summaryLabel_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* openFolder_ = nullptr;
  std::function<bool(const QUrl&)> openUrl_;
};

}  // namespace merovin::ui
