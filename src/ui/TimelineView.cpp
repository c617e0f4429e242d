/*
 * Turns mouse, keys and resizing into changes of one time scale and one scroll bar, and paints the
 * result. Streams and lanes are kept in step: the same index means the same stream in both.
 * Zooming and panning go through SetScale, which fits the scale to the plot's width, asks for a
 * repaint and announces the change. Relayout has to follow a new set of lanes or a new size before
 * the geometry is used. Hit tests run the painting backwards, from point to lane, band and item,
 * and serve both tooltips and clicks.
 */
#include "ui/TimelineView.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "records/ValueForms.h"
#include "timeline/TimeText.h"
#include "ui/ValueTexts.h"

namespace merovin::ui {
namespace {

using timeline::TimeRange;

// A wheel notch zooms by this much; a key press pans by a tenth of the width.
constexpr double kZoomPerNotch = 1.25;
constexpr double kPanKeyFraction = 0.1;
// A press that moves less than this is a click, not a drag.
constexpr int kClickSlack = 4;
// How far (pixels) the pointer may miss a thin item and still name it.
constexpr double kHitSlack = 3;

QString RangeLines(const TimeRange& t) {
  return QStringLiteral("Start: %1\nEnd: %2\nLength: %3")
      .arg(TimeText(t.start), TimeText(t.end), QString::fromStdString(timeline::FormatLength(t.Length())));
}

QString KindName(std::uint32_t recType) { return QString::fromStdString(timeline::KindsText(recType)); }

}  // namespace

TimelineView::TimelineView(std::shared_ptr<const db::Tree> tree, QWidget* parent)
    : QWidget(parent), tree_(std::move(tree)) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // Qt then does not clear the background first, so paintEvent has to fill the whole widget
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 160);
  lanesBar_ = new QScrollBar(Qt::Vertical, this);
  connect(lanesBar_, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

// The index must be valid. Recovered runs are matched against all streams, not this one alone, so
// streams_ must be complete before the first lane is made.
timeline::Lane TimelineView::LaneOf(std::size_t index) const {
  const timeline::StreamTimeline& stream = streams_[index];
  timeline::Lane lane = timeline::MakeLane(stream);
  if (tree_->SeveralTypes()) lane.text += " (" + db::TypeText(stream.type) + ")";
  lane.recovered = timeline::RecoveredItems(streams_, index, recovered_);
  return lane;
}

std::string TimelineView::BlockFileText(const timeline::StreamTimeline& stream, std::uint32_t block) const {
  const db::Database* database = tree_->Type(stream.type);
  // Empty when the tree holds no database of the stream's type.
  return database ? database->Relative(database->BlockFilePath(block, kinds::FileKind::BlobData)) : std::string();
}

void TimelineView::SetStreams(std::vector<timeline::StreamTimeline> streams, bool fit) {
  streams_ = std::move(streams);
  lanes_.clear();
  lanes_.reserve(streams_.size());
  for (std::size_t i = 0; i < streams_.size(); ++i) lanes_.push_back(LaneOf(i));
  // The labels' widths decide the layout, so the lanes come first; FitAll in turn needs the plot
  // width that results.
  Relayout();
  if (fit) FitAll();
  update();
}

void TimelineView::SetRecoveredRuns(std::vector<recover::RecoveredRun> runs) {
  recovered_ = std::move(runs);
  // An item's source is an index into recovered_, so the lanes must be refilled whenever that list
  // is replaced, or hits would name the wrong run.
  for (std::size_t i = 0; i < lanes_.size(); ++i) lanes_[i].recovered = timeline::RecoveredItems(streams_, i, recovered_);
  update();
}

void TimelineView::SetStream(std::size_t index, timeline::StreamTimeline stream) {
  // An index past the end is ignored. The number of lanes stays the same, so the layout is left
  // alone.
  if (index >= streams_.size()) return;
  streams_[index] = std::move(stream);
  lanes_[index] = LaneOf(index);
  update();
}

QRect TimelineView::PlotRect() const {
  QSize size = this->size();
  // isHidden tells the bar's own state, even while the window is not shown yet; isVisible would be
  // false then.
  if (!lanesBar_->isHidden()) size.rwidth() -= lanesBar_->width();
  return geometry_.PlotRect(size);
}

void TimelineView::Relayout() {
  geometry_ = TimelineGeometry::For(fontMetrics(), lanes_, width());
  const int lanesHeight = geometry_.LanesHeight(lanes_.size());
  // At least 1, so that a very low widget still gives the bar a usable page.
  const int page = std::max(1, geometry_.PlotRect(size()).height());
  lanesBar_->setVisible(lanesHeight > page);
  const int barWidth = lanesBar_->sizeHint().width();
  lanesBar_->setGeometry(width() - barWidth, geometry_.axisHeight, barWidth, page);
  // Lanes 500 pixels high on a page of 300 scroll from 0 to 200; Qt pulls a value outside the new
  // range back into it.
  lanesBar_->setRange(0, std::max(0, lanesHeight - page));
  lanesBar_->setPageStep(page);
  lanesBar_->setSingleStep(geometry_.laneHeight);
  // Comes last, because the plot's width depends on whether the bar is now shown.
  scale_ = scale_.Resized(PlotRect().width());
}

void TimelineView::SetScale(const timeline::TimeScale& scale) {
  // The scale passed in may have been made for another width.
  scale_ = scale.Resized(PlotRect().width());
  update();
  emit ScaleChanged();
}

void TimelineView::FitAll() {
  const std::optional<TimeRange> hull = timeline::LanesHull(lanes_);
  // Without any items there is no hull, and the default scale is used.
  SetScale(hull ? timeline::TimeScale::Fit(*hull, PlotRect().width()) : timeline::TimeScale());
}

void TimelineView::ZoomBy(double factor) { SetScale(scale_.Zoomed(factor, scale_.Width() / 2)); }

void TimelineView::ZoomTo(const TimeRange& range) { SetScale(timeline::TimeScale::Fit(range, PlotRect().width())); }

void TimelineView::PanBy(double pixels) { SetScale(scale_.Panned(pixels)); }

// The scene points at lanes_ without copying it, so it must be used before the lanes change. The
// scale is fitted to the given size, which for a saved picture need not be the widget's.
TimelineScene TimelineView::Scene(QSize size, int laneOffset) const {
  TimelineScene scene;
  scene.lanes = &lanes_;
  scene.geometry = geometry_;
  scene.scale = scale_.Resized(geometry_.PlotRect(size).width());
  scene.laneOffset = laneOffset;
  scene.emptyText = QStringLiteral("The database has no stream with a block.");
  return scene;
}

QSize TimelineView::PictureSize() const {
  const int width = PlotRect().width() + geometry_.labelWidth + 1;
  // At least one lane's height is kept, so that a picture without lanes has room for its text.
  return QSize(width, geometry_.axisHeight + std::max(geometry_.laneHeight, geometry_.LanesHeight(lanes_.size())) +
                          geometry_.legendHeight);
}

void TimelineView::PaintPicture(QPainter& painter, QSize size) const {
  // The geometry was measured with the widget's font, so another device's painter has to use it
  // too.
  painter.setFont(font());
  PaintTimeline(painter, Scene(size, 0), size);
}

void TimelineView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // PaintTimeline gets the width without the scroll bar, so the strip beside it is filled here.
  painter.fillRect(rect(), Qt::white);
  QSize size = this->size();
  if (!lanesBar_->isHidden()) size.rwidth() -= lanesBar_->width();
  PaintTimeline(painter, Scene(size, lanesBar_->value()), size);
}

void TimelineView::resizeEvent(QResizeEvent*) {
  Relayout();
  emit ScaleChanged();
}

// A point on a label counts as well, as there is no check on the left; HitAt asks for the plot
// itself.
std::optional<std::size_t> TimelineView::LaneAt(QPoint point) const {
  const QRect plot = PlotRect();
  if (point.y() < plot.top() || point.y() > plot.bottom() || point.x() > plot.right()) return std::nullopt;
  // With the plot's top at 30, lanes 40 high and 50 scrolled off, a point at y 100 gives (70 + 50)
  // / 40, lane 3.
  const std::size_t lane = static_cast<std::size_t>((point.y() - plot.top() + lanesBar_->value()) / geometry_.laneHeight);
  return lane < lanes_.size() ? std::optional(lane) : std::nullopt;
}

std::optional<TimelineHit> TimelineView::HitAt(QPoint point) const {
  const QRect plot = PlotRect();
  const std::optional<std::size_t> laneAt = LaneAt(point);
  if (!plot.contains(point) || !laneAt) return std::nullopt;
  const std::size_t lane = *laneAt;
  const int y = point.y() - plot.top() + lanesBar_->value();
  TimelineHit hit{lane, BandAt(geometry_, y % geometry_.laneHeight), 0, 0};
  const double x = point.x() - plot.left();
  hit.time = scale_.TimeAt(x);
  const timeline::LaneItems* items = nullptr;
  // Recovered runs are painted over the blocks, so they are tried first, but without slack: a near
  // miss goes to the block beside them.
  if (hit.band == LaneBand::Blocks)
    if (const std::optional<std::size_t> run = lanes_[lane].recovered.ItemAt(scale_, x, 0)) {
      hit.band = LaneBand::Recovered;
      hit.item = lanes_[lane].recovered[*run].source;
      return hit;
    }
  switch (hit.band) {
    case LaneBand::Events: items = &lanes_[lane].events; break;
    case LaneBand::Blocks: items = &lanes_[lane].blocks; break;
    case LaneBand::Damaged: items = &lanes_[lane].damaged; break;
    case LaneBand::Recovered:
    case LaneBand::None: return std::nullopt;
  }
  const std::optional<std::size_t> found = items->ItemAt(scale_, x, kHitSlack);
  if (!found) return std::nullopt;
  // Found counts the lane's items, while source is the index in the stream's own list, which
  // callers look up.
  hit.item = (*items)[*found].source;
  return hit;
}

QString TimelineView::DescribeAt(QPoint point) const {
  const std::optional<TimelineHit> hit = HitAt(point);
  if (!hit) return {};
  const timeline::StreamTimeline& stream = streams_[hit->lane];
  switch (hit->band) {
    case LaneBand::Blocks: {
      const timeline::BlockSpan& block = stream.blocks[hit->item];
      QString text = QStringLiteral("Block %1 (%2)\n%3\nFile: %4")
                         .arg(QString::fromStdString(FormatBlockId(block.id)), KindName(block.recType),
                              RangeLines(block.time),
                              QString::fromStdString(BlockFileText(stream, block.id)));
      if (block.reversed) text += QStringLiteral("\nThe schema gives an end before the start.");
      // Only overlaps that hold the pointed time are named, both ends included.
      for (const TimeRange& overlap : stream.overlaps)
        if (overlap.start <= hit->time && hit->time <= overlap.end)
          text += QStringLiteral("\nOverlaps another block of this stream from %1 to %2")
                      .arg(TimeText(overlap.start), TimeText(overlap.end));
      return text + QStringLiteral("\nClick to show its data file here.");
    }
    case LaneBand::Events: {
      const timeline::Event& event = stream.events[hit->item];
      return QStringLiteral("Event: %1\n%2\nBlock %3")
          .arg(KindName(event.recType), RangeLines(event.time), QString::fromStdString(FormatBlockId(event.blockId)));
    }
    case LaneBand::Damaged: {
      const timeline::DamagedTime& damage = stream.damaged[hit->item];
      return QStringLiteral("Damaged: %1\n%2\nFile: %3, offset %4")
          .arg(QString::fromLatin1(timeline::ReasonText(damage.reason)), RangeLines(damage.time),
               QString::fromStdString(damage.file), QString::number(damage.offset));
    }
    case LaneBand::Recovered: {
      const recover::RecoveredRun& run = recovered_[hit->item];
      // The text is a view and need not end in a zero, so its length is passed along.
      const std::string_view how = recover::FoundByText(run.foundBy);
      return QStringLiteral("Recovered: %1 chunks, found by %2\nStream %3\n%4\nFirst node at byte %5 of the source")
          .arg(QString::number(run.chunks), QString::fromLatin1(how.data(), static_cast<qsizetype>(how.size())),
               QString::fromStdString(run.streamText), RangeLines({run.first, run.last}),
               GroupedText(run.sourceOffset));
    }
    case LaneBand::None: break;
  }
  return {};
}

bool TimelineView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = DescribeAt(help->pos());
    // Hiding at once keeps an old tip from staying up over empty space.
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), text, this);
    return true;
  }
  return QWidget::event(event);
}

void TimelineView::wheelEvent(QWheelEvent* event) {
  const QRect plot = PlotRect();
  // This is Qt's angle, 120 for one notch of a common wheel; finer devices send less. Turning away
  // from the user is positive, hence the minus in scrolling, where 120 moves by one lane.
  const int notches = event->angleDelta().y();
  if (event->modifiers() & Qt::ShiftModifier) {
    lanesBar_->setValue(lanesBar_->value() - notches * geometry_.laneHeight / 120);
  } else if (notches != 0) {
    // Over the labels x is held at 0, so the zoom keeps to the plot's left edge.
    const double x = std::clamp<double>(event->position().x() - plot.left(), 0, plot.width());
    // 120 gives a factor of 1.25 and -120 gives 0.8, so a notch forth and back cancels out.
    SetScale(scale_.Zoomed(std::pow(kZoomPerNotch, notches / 120.0), x));
  }
  event->accept();
}

void TimelineView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressedAt_ = event->position().toPoint();
  lastDragAt_ = *pressedAt_;
  dragged_ = false;
}

void TimelineView::mouseMoveEvent(QMouseEvent* event) {
  // Mouse tracking sends moves with no button down too; they end here.
  if (!pressedAt_) return;
  const QPoint at = event->position().toPoint();
  // Two pixels across and one down add up to 3, still a click. Once dragged_ is set, returning to
  // the start does not make it a click again.
  if (!dragged_ && (at - *pressedAt_).manhattanLength() < kClickSlack) return;
  if (!dragged_) setCursor(Qt::ClosedHandCursor);
  dragged_ = true;
  // Moving from x 100 to 110 pans by -10, so the picture follows the pointer. The first step
  // includes the slack, as lastDragAt_ is still the press.
  PanBy(lastDragAt_.x() - at.x());
  lanesBar_->setValue(lanesBar_->value() + lastDragAt_.y() - at.y());
  lastDragAt_ = at;
}

void TimelineView::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressedAt_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  const bool click = !dragged_;
  pressedAt_.reset();
  unsetCursor();
  if (!click) return;
  const std::optional<TimelineHit> hit = HitAt(event->position().toPoint());
  // The hit is taken where the button is released. A recovered run lying over a block gives its
  // own band, so clicking it emits nothing.
  if (hit && hit->band == LaneBand::Blocks) emit BlockClicked(hit->lane, hit->item, hit->time);
}

void TimelineView::contextMenuEvent(QContextMenuEvent* event) {
  emit MenuRequested(event->pos());
  event->accept();
}

void TimelineView::keyPressEvent(QKeyEvent* event) {
  const double width = scale_.Width();
  switch (event->key()) {
    case Qt::Key_Left: PanBy(-width * kPanKeyFraction); break;
    case Qt::Key_Right: PanBy(width * kPanKeyFraction); break;
    case Qt::Key_Plus:
    // On many keyboards plus shares the key with the equals sign, so it works without Shift.
    case Qt::Key_Equal: ZoomBy(2); break;
    case Qt::Key_Minus: ZoomBy(0.5); break;
    case Qt::Key_Home: FitAll(); break;
    // The bar moves by the steps Relayout set, one lane or one page, and stops at its ends.
    case Qt::Key_Up: lanesBar_->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Down: lanesBar_->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_PageUp: lanesBar_->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: lanesBar_->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    // Returns before the accept below, so that the base class can pass the key on to the parent.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

}  // namespace merovin::ui
