#pragma once
// The whole-database check in a window of its own. The check runs on a
// worker thread, so the window and the main window stay responsive; a
// progress bar and Cancel follow it. The findings fill a sortable table with
// a severity filter, and the summary ends the run. A double-click on a
// finding asks the main window to show its file with the row at its offset.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/EvidenceTime.h"
#include "database/Database.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace merovin::ui {

class BackgroundJob;
class FindingsModel;
struct CheckRun;

class CheckWindow : public QDialog {
  Q_OBJECT
 public:
  // Shows a finding's file: its whole path, and the offset when it has one.
  using ShowFinding = std::function<void(const std::string& path, std::optional<std::uint64_t> offset)>;
  // The root of the database shown, as the tree names it.
  const std::string& DatabaseRoot() const { return tree_->root; }

  // Checks every type of the tree; with several, each finding names its type.
  CheckWindow(db::Tree tree, ShowFinding show, QWidget* parent = nullptr);
  // Cancels a check still running and waits for its thread.
  ~CheckWindow() override;

  // The table keeps this many findings; the summary counts them all.
  static constexpr int kMaxListedFindings = 100000;

  // How the findings write times: with an offset, each recorder time has
  // its corrected time beside it and the summary states the offset. Before
  // Start.
  void SetClock(const EvidenceClock& clock) { clock_ = clock; }
  void Start();
  void Cancel();
  bool IsRunning() const;

  QTableView* FindingsTable() const { return table_; }
  QComboBox* SeverityFilter() const { return filter_; }
  QLabel* SummaryLabel() const { return summary_; }
  QProgressBar* ProgressBar() const { return progress_; }
  QPushButton* CancelButton() const { return cancel_; }
  // Shows the finding of the table's row (in the table's sorted, filtered
  // order), as a double-click does.
  void ShowRow(int row);

 signals:
  // The check ended: done or cancelled.
  void Finished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Moves what the worker found since the last tick into the window.
  void Drain();
  void ApplyFilter();
  void Finish();

  std::shared_ptr<const db::Tree> tree_;
  ShowFinding show_;
  std::shared_ptr<CheckRun> run_;
  FindingsModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
  QTableView* table_ = nullptr;
  QComboBox* filter_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* summary_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  BackgroundJob* job_ = nullptr;
  EvidenceClock clock_;
};

}  // namespace merovin::ui
