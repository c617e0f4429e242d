#pragma once
// A window for a long job that writes into a folder (an export, a
// recovery): a status line, a progress bar with Cancel, then the summary
// with a button that opens the output folder. The job runs on a worker
// thread; closing the window cancels it and waits for it.
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QUrl;
namespace merovin::ui {

class BackgroundJob;

class JobWindow : public QDialog {
  Q_OBJECT
 public:
  void Cancel();
  bool IsRunning() const;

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
  // The job's ticks and end go to Tick and Finish.
  JobWindow(const QString& title, QString outDir, QWidget* parent);
  ~JobWindow() override;
  void closeEvent(QCloseEvent* event) override;
  virtual void Tick() = 0;
  virtual void Finish() = 0;

  static constexpr int kProgressSteps = 1000;
  BackgroundJob* job_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* summaryLabel_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* openFolder_ = nullptr;

 private:
  void OpenFolder();

  QString outDir_;
  std::function<bool(const QUrl&)> openUrl_;
};

}  // namespace merovin::ui
