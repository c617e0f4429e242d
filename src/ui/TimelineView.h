#pragma once
// The recording timeline as an interactive picture: the mouse wheel zooms
// about the pointer, a drag pans, keys do both (Left/Right, +/-, Home for
// the whole timeline, Up/Down and Page Up/Down through the lanes), a
// tooltip names what lies under the pointer, and a click on a block asks to
// show it at the clicked time.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "database/Database.h"
#include "recover/Recover.h"
#include "timeline/Lanes.h"
#include "timeline/Timeline.h"
#include "ui/TimelinePainter.h"

class QScrollBar;

namespace merovin::ui {

// What lies under a point of the picture.
struct TimelineHit {
  std::size_t lane = 0;
  LaneBand band = LaneBand::None;
  std::size_t item = 0;  // into the stream's blocks, events or damaged list, or the recovered runs
  std::int64_t time = 0;
};

class TimelineView : public QWidget {
  Q_OBJECT
 public:
  // With several types in the tree, each lane names its stream's type.
  explicit TimelineView(std::shared_ptr<const db::Tree> tree, QWidget* parent = nullptr);

  // The tree read again while following: the streams set next come from it.
  void SetTree(std::shared_ptr<const db::Tree> tree) { tree_ = std::move(tree); }
  // Replaces the streams drawn; the shown stretch stays unless fit is set.
  void SetStreams(std::vector<timeline::StreamTimeline> streams, bool fit);
  // Replaces one stream, as its block files have been read.
  void SetStream(std::size_t index, timeline::StreamTimeline stream);
  const std::vector<timeline::StreamTimeline>& Streams() const { return streams_; }
  // Recovered runs drawn in their streams' lanes (a run found without a
  // block header, knowing its GUID only, in the first lane of that GUID);
  // they replace those given before.
  void SetRecoveredRuns(std::vector<recover::RecoveredRun> runs);
  const std::vector<recover::RecoveredRun>& RecoveredRuns() const { return recovered_; }
  // What each stream's lane draws, with its label.
  const std::vector<timeline::Lane>& Lanes() const { return lanes_; }

  const timeline::TimeScale& Scale() const { return scale_; }
  void SetScale(const timeline::TimeScale& scale);
  void FitAll();
  void ZoomBy(double factor);  // about the middle
  void ZoomTo(const timeline::TimeRange& range);
  void PanBy(double pixels);

  // Where the lanes are drawn, and their sizes.
  QRect PlotRect() const;
  const TimelineGeometry& Geometry() const { return geometry_; }

  std::optional<TimelineHit> HitAt(QPoint point) const;
  // The stream whose lane lies at a point.
  std::optional<std::size_t> LaneAt(QPoint point) const;
  // The tooltip's text for what lies at a point; empty where nothing does.
  QString DescribeAt(QPoint point) const;

  // Paints every lane (not only those in view) at the shown stretch.
  QSize PictureSize() const;
  void PaintPicture(QPainter& painter, QSize size) const;

 signals:
  // The shown stretch changed.
  void ScaleChanged();
  // A click on a block: its stream, its index in the stream's blocks, the time clicked.
  void BlockClicked(std::size_t stream, std::size_t block, std::int64_t time);
  // The context menu is asked for at a point of the view.
  void MenuRequested(QPoint at);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Relayout();
  TimelineScene Scene(QSize size, int laneOffset) const;
  timeline::Lane LaneOf(std::size_t stream) const;
  // The data file of a stream's block, relative to the root.
  std::string BlockFileText(const timeline::StreamTimeline& stream, std::uint32_t block) const;

  std::shared_ptr<const db::Tree> tree_;
  std::vector<timeline::StreamTimeline> streams_;
  std::vector<timeline::Lane> lanes_;
  std::vector<recover::RecoveredRun> recovered_;
  timeline::TimeScale scale_;
  TimelineGeometry geometry_;
  QScrollBar* lanesBar_ = nullptr;
  std::optional<QPoint> pressedAt_;
  QPoint lastDragAt_;
  bool dragged_ = false;
};

}  // namespace merovin::ui
