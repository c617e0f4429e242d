#pragma once
// The recording timeline of a database in a window of its own. The lanes
// come from the schema at once; a worker thread then reads each stream's
// timeline files (events) and data files (damaged time), and the lanes fill
// in as it goes, with a progress bar and Cancel. A click on a block shows
// its data file in the main window at the chunk nearest the clicked time;
// Save Picture writes what is shown as PNG or SVG.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "base/EvidenceTime.h"
#include "database/Database.h"
#include "export/Export.h"
#include "recover/Recover.h"
#include "live/Follow.h"
#include "timeline/Range.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace merovin::ui {

class BackgroundJob;
class TimelineView;
struct TimelineRead;

class TimelineWindow : public QDialog {
  Q_OBJECT
 public:
  // Shows a file: its whole path, and the offset of a row to select.
  using ShowFile = std::function<void(const std::string& path, std::optional<std::uint64_t> offset)>;
  // The root of the database shown, as the tree names it.
  const std::string& DatabaseRoot() const { return tree_->root; }

  // Runs an export whose selection is made (the main window asks for its folder).
  using ExportFootage = std::function<void(footage::ExportRequest request)>;

  // The lanes of every type of the tree, type after type; with several,
  // each names its type. A type that cannot be read is said in the status.
  TimelineWindow(db::Tree tree, ShowFile show, QWidget* parent = nullptr);
  ~TimelineWindow() override;

  // Without it, the export entries of the context menu are left out.
  void SetExportFootage(ExportFootage exportFootage) { export_ = std::move(exportFootage); }
  // The footage of a stream's block; of the time shown, of one stream or of all.
  void ExportBlock(std::size_t stream, std::size_t block);
  void ExportShownTime(std::optional<std::size_t> stream);

  // With an offset, the time shown is given corrected too, and an export
  // from here writes corrected times. Before Start.
  void SetClock(const EvidenceClock& clock) { clock_ = clock; }
  const EvidenceClock& Clock() const { return clock_; }
  // Draws footage recovered from raw bytes in its streams' lanes (replacing
  // runs given before) and says in the status how many runs found a lane.
  void ShowRecoveredRuns(std::vector<recover::RecoveredRun> runs);
  // Starts reading the block files.
  void Start();
  void Cancel();
  bool IsReading() const;

  // Following a recorder (View > Follow): the schema read again when blocks
  // opened, closed or were reused, the blocks stretched to their newest
  // chunks, and the view moved on with the present when it showed it.
  // Nothing changes while the block files are first read.
  void FollowPresent(std::span<const live::FollowEvent> events);

  TimelineView* View() const { return view_; }
  QLabel* RangeLabel() const { return range_; }
  QLabel* StatusLabel() const { return status_; }
  QProgressBar* ProgressBar() const { return progress_; }

  // Shows the data file of a stream's block at the chunk nearest to `time`.
  void ShowBlock(std::size_t stream, std::size_t block, std::int64_t time);
  // Zooms to the block of that id; false when no stream has it.
  bool ZoomToBlock(std::uint32_t id);
  // Writes the picture: SVG when the path ends in ".svg", else PNG. False
  // when the file cannot be written.
  bool SavePicture(const QString& path) const;

 signals:
  // The block files have been read (or the read was cancelled).
  void Finished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Drain();
  void Finish();
  void OnSavePicture();
  void ShowMenu(QPoint at);
  void ShowRange();
  // The database of a stream's blocks; the schema file whose type an export
  // of it names.
  const db::Database& DatabaseOf(std::size_t stream) const;

  std::shared_ptr<const db::Tree> tree_;
  QString unread_;  // the types that cannot be read, one line each
  QString recoveredText_;  // a line on the recovered runs shown
  ShowFile show_;
  ExportFootage export_;
  std::shared_ptr<TimelineRead> read_;
  BackgroundJob* job_ = nullptr;
  TimelineView* view_ = nullptr;
  QLabel* range_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  EvidenceClock clock_;
  std::map<std::uint32_t, std::int64_t> newest_;  // following: each block's newest chunk
};

}  // namespace merovin::ui
