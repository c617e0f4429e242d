/*
 * Turns font and window measures into the rectangles of a timeline picture, and recording kinds
 * into colours. Sizes follow the line height, bands are fractions of a lane, and floors of one or
 * two pixels keep each part drawable in a tiny window.
 */
#include "timeline/Picture.h"

#include <algorithm>
#include <iterator>

namespace merovin::timeline {

PictureGeometry PictureGeometry::For(int lineHeight, int widestLabel, int width) {
  PictureGeometry g;
  // With 16-pixel lines and a width of 900, labels get 128 to 300 pixels. The inner max keeps
  // clamp's upper bound from falling below its lower one in a narrow picture.
  g.labelWidth = std::clamp(widestLabel + 12, 8 * lineHeight, std::max(8 * lineHeight, width / 3));
  g.axisHeight = lineHeight * 2 + 4;
  g.laneHeight = lineHeight * 3;
  g.legendHeight = lineHeight + 10;
  return g;
}

PictureGeometry::Rect PictureGeometry::PlotRect(int width, int height) const {
  return Rect{labelWidth, axisHeight, std::max(1, width - labelWidth - 1), std::max(1, height - axisHeight - legendHeight)};
}

int BandTop(const PictureGeometry& g, BandSpan band) { return static_cast<int>(g.laneHeight * band.top); }

int BandHeight(const PictureGeometry& g, BandSpan band) {
  return std::max(2, static_cast<int>(g.laneHeight * band.bottom) - BandTop(g, band));
}

// Compares the whole value, so several kind bits set together take the default grey.
Rgb KindRgb(std::uint32_t recType) {
  switch (recType) {
    case records::kRecNormal: return {74, 127, 193};
    case records::kRecMotion: return {232, 163, 23};
    case records::kRecAlarm: return {142, 68, 173};
    default: return {127, 140, 141};
  }
}

Rgb RecoveredRgb(std::uint32_t foundBy) {
  return kLegendRecovered[foundBy < std::size(kLegendRecovered) ? foundBy : 1].rgb;
}

}  // namespace merovin::timeline
