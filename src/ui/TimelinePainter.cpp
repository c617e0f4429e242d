/*
 * Draws one timeline picture into whatever painter it is given. PaintTimeline whitens the area,
 * paints the lanes in view clipped to the plot, then draws the axis and the legend; without lanes
 * it writes the scene's empty text and stops. Horizontal positions are pixels from the plot's left
 * edge, and each lane hands over its items as runs of pixel columns at the scene's scale. BandAt
 * reads the same band tops and heights as the painting, so a hit test agrees with what was drawn.
 */
#include "ui/TimelinePainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "records/Layouts.h"
#include "timeline/Axis.h"

namespace merovin::ui {
namespace {

using timeline::Lane;
using timeline::PixelRun;

using timeline::BandHeight;
using timeline::BandSpan;
using timeline::BandTop;
using timeline::kBlocksBand;
using timeline::kDamagedBand;
using timeline::kEventsBand;

QColor ToColor(timeline::Rgb c) { return QColor(c.r, c.g, c.b, c.a); }

const QColor kLaneShade = ToColor(timeline::kLaneShadeRgb);
const QColor kGrid = ToColor(timeline::kGridRgb);
const QColor kAxisText = ToColor(timeline::kAxisTextRgb);
const QColor kOverlapHatch = ToColor(timeline::kOverlapRgb);

// Both ends of a run are columns it covers, hence the + 1: a run from 4 to 6 fills three pixels.
void FillRuns(QPainter& painter, const std::vector<PixelRun>& runs, int left, int top, int height, auto colorOf) {
  for (const PixelRun& run : runs)
    painter.fillRect(QRect(left + run.x0, top, run.x1 - run.x0 + 1, height), colorOf(run.kind));
}

void PaintAxis(QPainter& painter, const TimelineScene& scene, const QRect& plot) {
  const QFontMetrics metrics = painter.fontMetrics();
  // The width of a full date and time plus one font height as a gap. Ticks are asked for at 0.6 of
  // it, so the loop below has to allow for ticks that get no label.
  const int labelSpace = metrics.horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + metrics.height();
  const std::vector<timeline::Tick> ticks = timeline::AxisTicks(scene.scale, labelSpace * 0.6);
  const int axisBottom = plot.top() - 1;
  painter.setPen(kAxisText);
  painter.drawLine(plot.left(), axisBottom, plot.right(), axisBottom);
  // A new date's label is bold, and wider: it is measured so.
  const auto fontOf = [&painter](const timeline::Tick& tick) {
    QFont font = painter.font();
    // A label of up to ten characters, the length of 0000/00/00, stays plain. The weight is set
    // either way, because the painter's font may still be bold from the label before.
    font.setBold(tick.newDate && tick.label.size() > 10);
    return font;
  };
  const std::vector<timeline::AxisLabel> labels =
      timeline::PlaceAxisLabels(ticks, plot.left(), plot.right(), metrics.height(), [&fontOf](const timeline::Tick& tick) {
        return QFontMetrics(fontOf(tick)).horizontalAdvance(QString::fromStdString(tick.label));
      });
  // One iterator walks the labels beside the ticks, so the labels must come in the order of their
  // ticks; one out of order would hold back those after it.
  auto label = labels.begin();
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const timeline::Tick& tick = ticks[i];
    const int x = plot.left() + static_cast<int>(tick.x);
    painter.setPen(kGrid);
    painter.drawLine(x, plot.top(), x, plot.bottom());
    painter.setPen(kAxisText);
    painter.drawLine(x, axisBottom - 5, x, axisBottom);
    if (label == labels.end() || label->tick != i) continue;
    painter.setFont(fontOf(tick));
    // The placement was given the plot's edges, so label->x is used as it is, while tick.x counts
    // from the plot's left. Taking off the descent keeps the letters' tails clear of the
    // five-pixel tick mark.
    painter.drawText(label->x, axisBottom - 8 - metrics.descent(), QString::fromStdString(tick.label));
    ++label;
  }
  // The last label may have left the font bold, and the legend is painted next with the same
  // painter.
  QFont plain = painter.font();
  plain.setBold(false);
  painter.setFont(plain);
}

// Here top is the lane's top in the picture and may lie above the plot when the lane is partly
// scrolled off; the caller's clip cuts the rest. The order of the fills matters: later ones lie
// over the bars.
void PaintLane(QPainter& painter, const TimelineScene& scene, const Lane& lane, const QRect& plot, int top, bool shaded) {
  const TimelineGeometry& g = scene.geometry;
  const QRect whole(0, top, plot.right() + 1, g.laneHeight);
  if (shaded) painter.fillRect(whole, kLaneShade);

  const int left = plot.left();
  const std::vector<PixelRun> blocks = lane.blocks.Runs(scene.scale, timeline::RecordingRank);
  FillRuns(painter, blocks, left, top + BandTop(g, kBlocksBand), BandHeight(g, kBlocksBand), KindColor);

  const int blocksTop = top + BandTop(g, kBlocksBand), blocksHeight = BandHeight(g, kBlocksBand);
  for (const PixelRun& run : lane.recovered.Runs(scene.scale, timeline::SameRank)) {
    // A run of a single column would hardly show, so it is widened to the right: column 10 alone
    // is drawn as 10 to 12.
    const int width = std::max(3, run.x1 - run.x0 + 1);
    painter.fillRect(QRect(left + run.x0, blocksTop, width, blocksHeight), ToColor(timeline::RecoveredRgb(run.kind)));
  }
  for (const PixelRun& run : lane.overlaps.Runs(scene.scale, timeline::SameRank)) {
    const QRect r(left + run.x0, blocksTop, run.x1 - run.x0 + 1, blocksHeight);
    // The pattern leaves gaps through which the bar's own colour shows; the solid strip two pixels
    // above marks overlaps too narrow for the hatch to be seen.
    painter.fillRect(r, QBrush(kOverlapHatch, Qt::BDiagPattern));
    painter.fillRect(QRect(r.left(), blocksTop - 2, r.width(), 2), kOverlapHatch);
  }

  // Events: marks at least three pixels wide, so that a short one shows.
  const int eventsTop = top + BandTop(g, kEventsBand), eventsHeight = BandHeight(g, kEventsBand);
  for (const PixelRun& run : lane.events.Runs(scene.scale, timeline::RecordingRank)) {
    const int width = std::max(3, run.x1 - run.x0 + 1);
    // A widened mark starts one pixel earlier: column 10 alone covers 9 to 11. Marks of three or
    // more columns keep their place.
    painter.fillRect(QRect(left + run.x0 - (width > run.x1 - run.x0 + 1 ? 1 : 0), eventsTop, width, eventsHeight),
                     KindColor(run.kind));
  }

  const int damagedTop = top + BandTop(g, kDamagedBand), damagedHeight = BandHeight(g, kDamagedBand);
  for (const PixelRun& run : lane.damaged.Runs(scene.scale, timeline::SameRank)) {
    const int width = std::max(3, run.x1 - run.x0 + 1);
    const QRect band(left + run.x0, damagedTop, width, damagedHeight);
    painter.fillRect(band, DamageColor());
    // The bars above the damage are tinted too, so that it shows at a glance.
    painter.fillRect(QRect(band.left(), blocksTop, width, blocksHeight), QBrush(DamageColor(), Qt::Dense5Pattern));
  }

  // The label, its middle left out where it is too long.
  const QFontMetrics metrics = painter.fontMetrics();
  painter.setPen(Qt::black);
  const QString text = metrics.elidedText(QString::fromStdString(lane.text), Qt::ElideMiddle, g.labelWidth - 12);
  painter.drawText(QRect(6, top, g.labelWidth - 12, g.laneHeight), Qt::AlignVCenter | Qt::AlignLeft, text);
  painter.setPen(kGrid);
  painter.drawLine(0, top + g.laneHeight - 1, plot.right(), top + g.laneHeight - 1);
}

void PaintLegend(QPainter& painter, const TimelineGeometry& g, QSize size, bool recovered) {
  const QFontMetrics metrics = painter.fontMetrics();
  struct Entry {
    QString text;
    QBrush brush;
  };
  std::vector<Entry> entries;
  for (const timeline::LegendEntry& e : timeline::kLegendKinds)
    entries.push_back({QString::fromLatin1(e.text), KindColor(e.recType)});
  entries.push_back({QString::fromLatin1(timeline::kLegendDamaged), DamageColor()});
  entries.push_back({QString::fromLatin1(timeline::kLegendOverlap), QBrush(kOverlapHatch, Qt::BDiagPattern)});
  if (recovered)
    for (const timeline::RecoveredLegendEntry& e : timeline::kLegendRecovered)
      entries.push_back({QString::fromLatin1(e.text), ToColor(e.rgb)});
  // Entries run from left to right, each advancing x by its swatch, a space, its text and one font
  // height. With a font height of 15 the box is 10, so a swatch measures 20 by 10.
  const int top = size.height() - g.legendHeight;
  const int box = metrics.height() * 2 / 3;
  int x = g.labelWidth;
  painter.setPen(kAxisText);
  painter.drawText(QRect(6, top, g.labelWidth - 12, g.legendHeight), Qt::AlignVCenter, QString::fromLatin1(timeline::kLegendTitle));
  for (const Entry& e : entries) {
    const QRect swatch(x, top + (g.legendHeight - box) / 2, box * 2, box);
    painter.fillRect(swatch, e.brush);
    painter.setPen(kGrid);
    painter.drawRect(swatch);
    painter.setPen(kAxisText);
    x += swatch.width() + metrics.horizontalAdvance(QLatin1Char(' '));
    painter.drawText(QRect(x, top, size.width(), g.legendHeight), Qt::AlignVCenter, e.text);
    x += metrics.horizontalAdvance(e.text) + metrics.height();
  }
}

}  // namespace

TimelineGeometry TimelineGeometry::For(const QFontMetrics& metrics, const std::vector<Lane>& lanes, int width) {
  int text = metrics.horizontalAdvance(QString::fromLatin1(timeline::kLegendTitle));
  for (const Lane& lane : lanes) text = std::max(text, metrics.horizontalAdvance(QString::fromStdString(lane.text)));
  TimelineGeometry g;
  // Only the base part is assigned, which is enough as this type adds no fields of its own.
  static_cast<timeline::PictureGeometry&>(g) = timeline::PictureGeometry::For(metrics.height(), text, width);
  return g;
}

QRect TimelineGeometry::PlotRect(QSize size) const {
  const Rect r = PictureGeometry::PlotRect(size.width(), size.height());
  return QRect(r.left, r.top, r.width, r.height);
}

// Each band reaches two pixels further up and down: one at 10 with height 8 takes y from 8 to 19.
// Where two reaches meet, events win over blocks and blocks over damage. Recovered is not returned
// here; the caller has to tell it from Blocks.
LaneBand BandAt(const TimelineGeometry& g, int y) {
  auto in = [&](BandSpan band) { return y >= BandTop(g, band) - 2 && y < BandTop(g, band) + BandHeight(g, band) + 2; };
  if (in(kEventsBand)) return LaneBand::Events;
  if (in(kBlocksBand)) return LaneBand::Blocks;
  if (in(kDamagedBand)) return LaneBand::Damaged;
  return LaneBand::None;
}

void PaintTimeline(QPainter& painter, const TimelineScene& scene, QSize size) {
  painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  const QRect plot = scene.geometry.PlotRect(size);
  if (!scene.lanes || scene.lanes->empty()) {
    painter.setPen(kAxisText);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, scene.emptyText);
    return;
  }
  const std::vector<Lane>& lanes = *scene.lanes;
  const int laneHeight = scene.geometry.laneHeight;
  // With an offset of 50 and lanes 40 high, painting starts at lane 1, ten pixels above the plot.
  // A negative offset is held at 0, since it would turn into a huge index. The lane height must
  // not be zero.
  const std::size_t first = static_cast<std::size_t>(std::max(0, scene.laneOffset) / laneHeight);
  painter.save();
  painter.setClipRect(QRect(0, plot.top(), size.width(), plot.height()));
  for (std::size_t i = first; i < lanes.size(); ++i) {
    const int top = plot.top() + static_cast<int>(i) * laneHeight - scene.laneOffset;
    if (top > plot.bottom()) break;
    // Shading goes by the lane's index, not its place on screen, so a lane keeps its shade while
    // scrolling.
    PaintLane(painter, scene, lanes[i], plot, top, i % 2 == 0);
  }
  painter.restore();
  painter.setPen(kGrid);
  painter.drawLine(plot.left() - 1, plot.top(), plot.left() - 1, plot.bottom());
  PaintAxis(painter, scene, plot);
  // All lanes are asked, not just those in view, so the legend does not change with scrolling.
  PaintLegend(painter, scene.geometry, size, timeline::AnyRecovered(lanes));
}

QColor KindColor(std::uint32_t recType) { return ToColor(timeline::KindRgb(recType)); }

QColor DamageColor() { return ToColor(timeline::kDamageRgb); }

}  // namespace merovin::ui
