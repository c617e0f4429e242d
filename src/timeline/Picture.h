#pragma once
// The layout and colours of a picture of the timeline, free of any toolkit:
// the desktop window paints by them and the report's SVG draws by them, so
// both give the same picture. Text widths come from whoever draws, as the
// font it draws in measures them.
#include <cstddef>
#include <cstdint>

#include "records/Layouts.h"

namespace merovin::timeline {

// Where the parts of the picture lie: labels on the left, a time axis on
// top, one lane per stream, a legend at the bottom.
struct PictureGeometry {
  int labelWidth = 160;
  int axisHeight = 36;
  int laneHeight = 48;
  int legendHeight = 24;

  // From the font's line height, the widest label text (lane texts and the
  // legend's title) and the picture's width: labels take what they need, up
  // to a third of the width.
  static PictureGeometry For(int lineHeight, int widestLabel, int width);

  struct Rect {
    int left = 0, top = 0, width = 1, height = 1;
    int Right() const { return left + width - 1; }
    int Bottom() const { return top + height - 1; }
  };
  // The lanes' plot area within a picture of width x height: right of the
  // labels, between axis and legend.
  Rect PlotRect(int width, int height) const;
  int LanesHeight(std::size_t lanes) const { return laneHeight * static_cast<int>(lanes); }
};

// A lane's bands as fractions of its height: event marks, block bars, and
// the damaged time under them.
struct BandSpan {
  double top, bottom;
};
inline constexpr BandSpan kEventsBand{0.08, 0.26};
inline constexpr BandSpan kBlocksBand{0.30, 0.74};
inline constexpr BandSpan kDamagedBand{0.78, 0.92};
int BandTop(const PictureGeometry& g, BandSpan band);
int BandHeight(const PictureGeometry& g, BandSpan band);

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};
// The colour of a recording kind (nRecType): normal, motion, alarm, other.
Rgb KindRgb(std::uint32_t recType);
inline constexpr Rgb kDamageRgb{229, 57, 53};
inline constexpr Rgb kLaneShadeRgb{246, 247, 250};
inline constexpr Rgb kGridRgb{0, 0, 40, 28};  // drawn over the bars, so it must let them show
inline constexpr Rgb kAxisTextRgb{60, 60, 60};
inline constexpr Rgb kOverlapRgb{20, 20, 20};

// The legend's title and entries, in order; the last two are damaged time
// and overlaps, the others recording kinds (recType).
inline constexpr const char* kLegendTitle = "Bars and marks:";
struct LegendEntry {
  const char* text;
  std::uint32_t recType;
};
inline constexpr LegendEntry kLegendKinds[] = {{"normal", records::kRecNormal}, {"motion", records::kRecMotion}, {"alarm", records::kRecAlarm}, {"other kind", 0}};
inline constexpr const char* kLegendDamaged = "damaged";
inline constexpr const char* kLegendOverlap = "overlap";

// Recovered runs (footage recovered from raw bytes) lie in the blocks band in
// colours of their own, one for each way they were found; the legend names
// them after the others, only when a lane has one. Indexed by how they were
// found (recover::FoundBy: carved-block, carved-chunk, deleted-file).
struct RecoveredLegendEntry {
  const char* text;
  Rgb rgb;
};
inline constexpr RecoveredLegendEntry kLegendRecovered[] = {
    {"recovered: carved-block", {0, 150, 136}},
    {"recovered: carved-chunk", {139, 195, 74}},
    {"recovered: deleted-file", {27, 94, 32}}};
// The colour of a recovered run found so; a value out of range takes the
// carved chunk's.
Rgb RecoveredRgb(std::uint32_t foundBy);

}  // namespace merovin::timeline
