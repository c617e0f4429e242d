#pragma once
// Paints the recording timeline: a time axis in local time across the top,
// one lane per stream with its label, a legend at the bottom. In a lane,
// blocks are bars coloured by recording kind, events are marks above them,
// damaged time a warning band below them, and overlaps hatch the bars;
// recovered runs lie among the bars in colours of their own. The
// window, Save Picture (PNG and SVG) and the benchmark all paint through it.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

#include "timeline/Lanes.h"
#include "timeline/Picture.h"

class QPainter;
class QFontMetrics;

namespace merovin::ui {

// Where the parts of the picture lie, from the font: the layout that the
// report's SVG draws by too (timeline/Picture.h), in Qt's terms.
struct TimelineGeometry : timeline::PictureGeometry {
  static TimelineGeometry For(const QFontMetrics& metrics, const std::vector<timeline::Lane>& lanes, int width);
  // The lanes' plot area within a picture of `size`: right of the labels,
  // between axis and legend.
  QRect PlotRect(QSize size) const;
};

// The bands of a lane, relative to its top. A recovered run lies in the
// blocks band: a hit on one is Recovered.
enum class LaneBand { Events, Blocks, Damaged, Recovered, None };
LaneBand BandAt(const TimelineGeometry& geometry, int yInLane);

struct TimelineScene {
  const std::vector<timeline::Lane>* lanes = nullptr;
  timeline::TimeScale scale;  // across the plot area's width
  int laneOffset = 0;         // pixels of lanes scrolled off above the plot area
  TimelineGeometry geometry;
  QString emptyText;          // shown when there are no lanes
};

void PaintTimeline(QPainter& painter, const TimelineScene& scene, QSize size);

// The colour of a recording kind (nRecType) and of damaged time.
QColor KindColor(std::uint32_t recType);
QColor DamageColor();

}  // namespace merovin::ui
