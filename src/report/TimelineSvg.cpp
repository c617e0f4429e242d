/*
 * Turns timeline lanes into one self-contained SVG string, white background included. TimelineSvg
 * sizes the picture from the widest label, fits one time scale to all lanes, and then has the
 * lanes, the axis and the legend drawn in turn. The drawing functions append elements to one
 * shared Svg string, and SVG paints in document order, so the order of calls decides what covers
 * what. Positions are whole pixels worked out beforehand, with text widths estimated from
 * character counts.
 */
#include "report/TimelineSvg.h"

#include <algorithm>
#include <cstdio>

#include "report/Markup.h"
#include "timeline/Axis.h"
#include "timeline/Picture.h"

namespace merovin::report {
namespace {

using timeline::PictureGeometry;
using timeline::PixelRun;
using timeline::Rgb;

// 12 + 3 = 15 pixels with the present font size; the geometry, the label spacing and the legend's
// swatches all derive from it.
constexpr int kLineHeight = kSvgFontSize + 3;
// The width of a character of the font, as a reader's font will about give
// it: SVG has no metrics at writing time, so widths are estimated.
constexpr int kCharWidth = 7;
// The window tints the bars above damaged time with a dotted red; here a
// light red over them.
constexpr Rgb kDamageTint{timeline::kDamageRgb.r, timeline::kDamageRgb.g, timeline::kDamageRgb.b, 90};

// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx), so a two-byte "é"
// counts as one.
std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}
// The cap at 10000 characters keeps the product at 70000 at most, well inside int, however long an
// outside label is.
int TextWidth(const std::string& text) { return static_cast<int>(std::min<std::size_t>(Characters(text), 10000)) * kCharWidth; }

// A text cut in its middle to at most `chars` characters (whole UTF-8
// sequences), as the window elides a long label.
std::string Elided(const std::string& text, std::size_t chars) {
  if (Characters(text) <= chars || chars < 3) return text;
  // One character is set aside for the ellipsis, and an odd remainder favours the tail: for chars
  // = 10, keep is 9, head 4 and tail 5, so 4 + 1 + 5 = 10.
  const std::size_t keep = chars - 1, head = keep / 2, tail = keep - head;
  std::string first, last;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++seen;
    // Tested before the byte is added, so the copy stops at the lead byte of the first unwanted
    // character and the last kept one has all its bytes.
    if (seen > head) break;
    first += text[i];
  }
  seen = 0;
  std::size_t start = text.size();
  while (start > 0) {
    --start;
    // The short circuit counts lead bytes only, and the loop ends on one, so the tail never begins
    // in the middle of a sequence.
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80 && ++seen == tail) break;
  }
  last = text.substr(start);
  return first + "\xE2\x80\xA6" + last;
}

// Gives a value to be placed between the quotes of a fill attribute. A translucent colour closes
// that quote and opens fill-opacity, leaving the last quote to the caller: alpha 90 ends in
// fill-opacity="0.353 without its closing quote.
std::string Color(Rgb c) {
  char text[32];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  std::string out = text;
  if (c.a != 255) {
    std::snprintf(text, sizeof text, "\" fill-opacity=\"%.3f", c.a / 255.0);
    out += text;
  }
  return out;
}

class Svg {
 public:
  void Rect(int x, int y, int w, int h, const std::string& fill) {
    out_ += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(w) +
            "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill + "\"/>\n";
  }
  // The added .5 centres a one-pixel stroke on its pixel row or column, so it does not smear over
  // two. Only the first seven characters of Color (#rrggbb) are taken, because its opacity part is
  // for fills; a stroke gets its own stroke-opacity.
  void Line(int x0, int y0, int x1, int y1, Rgb color) {
    out_ += "<line x1=\"" + std::to_string(x0) + ".5\" y1=\"" + std::to_string(y0) + ".5\" x2=\"" +
            std::to_string(x1) + ".5\" y2=\"" + std::to_string(y1) + ".5\" stroke=\"" + Color(color).substr(0, 7) +
            "\"" + (color.a != 255 ? " stroke-opacity=\"" + std::to_string(color.a / 255.0).substr(0, 5) + "\"" : "") +
            "/>\n";
  }
  // Diagonal lines 6 pixels apart across the rectangle, as the window
  // hatches overlaps; drawn as lines, for SVG renderers without patterns.
  void Hatch(int x, int y, int w, int h) {
    std::string d;
    // Starting at -h lets lines that enter through the left edge be drawn too. For w = 10 and h =
    // 6 the starts are -6, 0 and 6: the first is empty after cutting, the second runs from (0,6)
    // to (6,0), the third from (6,6) to (10,2).
    for (int start = -h; start < w; start += 6) {
      // The line from (x + start, y + h) up to (x + start + h, y), cut to [x, x + w].
      const int from = std::max(start, 0), to = std::min(start + h, w);
      if (from >= to) continue;
      d += "M" + std::to_string(x + from) + "," + std::to_string(y + h - (from - start)) + "L" +
           std::to_string(x + to) + "," + std::to_string(y + h - (to - start));
    }
    if (!d.empty()) out_ += "<path d=\"" + d + "\" stroke=\"" + Color(timeline::kOverlapRgb) + "\" stroke-width=\"1\"/>\n";
  }
  // y is the text's middle.
  void Text(int x, int y, const std::string& text, bool bold = false) {
    // No fill is given, so the text takes the colour set on the root svg element. Escape keeps
    // markup in a label from becoming part of the document.
    out_ += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" dominant-baseline=\"central\"" +
            (bold ? " font-weight=\"bold\"" : "") + ">" + Escape(text) + "</text>\n";
  }
  std::string& Out() { return out_; }

 private:
  std::string out_;
};

// Paints from back to front: shade, blocks, overlap hatch, events, then damage, whose tint must
// come after the blocks to lie over them. Runs include both end pixels, hence the + 1 in the
// widths.
void DrawLane(Svg& svg, const PictureGeometry& g, const timeline::TimeScale& scale, const timeline::Lane& lane,
              const PictureGeometry::Rect& plot, int top, bool shaded) {
  if (shaded) svg.Rect(0, top, plot.Right() + 1, g.laneHeight, Color(timeline::kLaneShadeRgb));
  const int left = plot.left;
  const int blocksTop = top + BandTop(g, timeline::kBlocksBand), blocksHeight = BandHeight(g, timeline::kBlocksBand);
  for (const PixelRun& run : lane.blocks.Runs(scale, timeline::RecordingRank))
    svg.Rect(left + run.x0, blocksTop, run.x1 - run.x0 + 1, blocksHeight, Color(timeline::KindRgb(run.kind)));
  for (const PixelRun& run : lane.overlaps.Runs(scale, timeline::SameRank)) {
    svg.Hatch(left + run.x0, blocksTop, run.x1 - run.x0 + 1, blocksHeight);
    // A solid strip two pixels high just above the blocks band marks the overlap as well.
    svg.Rect(left + run.x0, blocksTop - 2, run.x1 - run.x0 + 1, 2, Color(timeline::kOverlapRgb));
  }
  // Events: marks at least three pixels wide, so that a short one shows.
  const int eventsTop = top + BandTop(g, timeline::kEventsBand), eventsHeight = BandHeight(g, timeline::kEventsBand);
  for (const PixelRun& run : lane.events.Runs(scale, timeline::RecordingRank)) {
    const int width = std::max(3, run.x1 - run.x0 + 1);
    // A widened mark starts one pixel earlier: a run of one pixel at 50 covers 49 to 51.
    svg.Rect(left + run.x0 - (width > run.x1 - run.x0 + 1 ? 1 : 0), eventsTop, width, eventsHeight,
             Color(timeline::KindRgb(run.kind)));
  }
  const int damagedTop = top + BandTop(g, timeline::kDamagedBand);
  const int damagedHeight = BandHeight(g, timeline::kDamagedBand);
  for (const PixelRun& run : lane.damaged.Runs(scale, timeline::SameRank)) {
    const int width = std::max(3, run.x1 - run.x0 + 1);
    svg.Rect(left + run.x0, damagedTop, width, damagedHeight, Color(timeline::kDamageRgb));
    // The bars above the damage are tinted too, so that it shows at a glance.
    svg.Rect(left + run.x0, blocksTop, width, blocksHeight, Color(kDamageTint));
  }
  // Twelve pixels of the label column are kept free, six of them before the text. A column of 152
  // pixels holds 140 / 7 = 20 characters; the max keeps a narrow column from turning into a huge
  // unsigned count.
  const std::size_t fits = static_cast<std::size_t>(std::max(0, g.labelWidth - 12) / kCharWidth);
  svg.Text(6, top + g.laneHeight / 2, Elided(lane.text, fits));
  svg.Line(0, top + g.laneHeight - 1, plot.Right(), top + g.laneHeight - 1, timeline::kGridRgb);
}

void DrawAxis(Svg& svg, const timeline::TimeScale& scale, const PictureGeometry::Rect& plot) {
  // 19 characters give 133 pixels, plus 15 makes 148; ticks are asked for with 0.6 of that, and
  // PlaceAxisLabels then settles which of them carry a label.
  const int labelSpace = TextWidth("0000/00/00 00:00:00") + kLineHeight;
  const int axisBottom = plot.top - 1;
  svg.Line(plot.left, axisBottom, plot.Right(), axisBottom, timeline::kAxisTextRgb);
  const std::vector<timeline::Tick> ticks = timeline::AxisTicks(scale, labelSpace * 0.6);
  const std::vector<timeline::AxisLabel> labels = timeline::PlaceAxisLabels(
      ticks, plot.left, plot.Right(), kLineHeight, [](const timeline::Tick& tick) { return TextWidth(tick.label); });
  auto label = labels.begin();
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const timeline::Tick& tick = ticks[i];
    const int x = plot.left + static_cast<int>(tick.x);
    svg.Line(x, plot.top, x, plot.Bottom(), timeline::kGridRgb);
    svg.Line(x, axisBottom - 5, x, axisBottom, timeline::kAxisTextRgb);
    // Labels are matched to ticks in one pass, which relies on their rising tick order. A tick
    // without a label still gets its grid line and mark.
    if (label == labels.end() || label->tick != i) continue;
    // Bold needs a new date and more than ten bytes of label, so a bare date such as 0000/00/00
    // stays plain.
    svg.Text(label->x, axisBottom - 8 - kLineHeight / 2, tick.label, tick.newDate && tick.label.size() > 10);
    ++label;
  }
}

// Entries run left to right through the shared x, so the order of the calls is the order shown.
// Each takes a swatch of 20 pixels, a gap of 7, its text and a gap of 15.
void DrawLegend(Svg& svg, const PictureGeometry& g, int height) {
  const int top = height - g.legendHeight, middle = top + g.legendHeight / 2;
  const int box = kLineHeight * 2 / 3;
  svg.Text(6, middle, timeline::kLegendTitle);
  int x = g.labelWidth;
  // A swatch without a fill is the overlaps' hatch.
  auto entry = [&](const std::string& text, const std::string& fill) {
    if (fill.empty()) svg.Hatch(x, top + (g.legendHeight - box) / 2, box * 2, box);
    else svg.Rect(x, top + (g.legendHeight - box) / 2, box * 2, box, fill);
    x += box * 2 + kCharWidth;
    svg.Text(x, middle, text);
    x += TextWidth(text) + kLineHeight;
  };
  for (const timeline::LegendEntry& e : timeline::kLegendKinds) entry(e.text, Color(timeline::KindRgb(e.recType)));
  entry(timeline::kLegendDamaged, Color(timeline::kDamageRgb));
  entry(timeline::kLegendOverlap, {});
}

}  // namespace

std::string TimelineSvg(const std::vector<timeline::Lane>& lanes, int width) {
  int widest = TextWidth(timeline::kLegendTitle);
  for (const timeline::Lane& lane : lanes) widest = std::max(widest, TextWidth(lane.text));
  const PictureGeometry g = PictureGeometry::For(kLineHeight, widest, width);
  // At least one lane's height is reserved, which leaves room for the message when there are no
  // lanes.
  const int height = g.axisHeight + g.LanesHeight(std::max<std::size_t>(lanes.size(), 1)) + g.legendHeight;
  const PictureGeometry::Rect plot = g.PlotRect(width, height);
  Svg svg;
  // Assigns rather than appends, so it must come before any drawing.
  svg.Out() = "<svg class=\"timeline\" width=\"" + std::to_string(width) +
              "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
              std::to_string(height) + "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"" +
              std::to_string(kSvgFontSize) + "\" fill=\"" + Color(timeline::kAxisTextRgb) + "\">\n";
  svg.Rect(0, 0, width, height, "#ffffff");
  if (lanes.empty()) {
    svg.Text(width / 2 - TextWidth("No recorded time") / 2, height / 2, "No recorded time");
  } else {
    const std::optional<timeline::TimeRange> hull = timeline::LanesHull(lanes);
    // One scale serves every lane, so the same x is the same time in all of them. Lanes without
    // any time range get a fixed span, so that their labels and an axis can still be drawn.
    const timeline::TimeScale scale =
        hull ? timeline::TimeScale::Fit(*hull, plot.width) : timeline::TimeScale(0, 3600e6, plot.width);
    for (std::size_t i = 0; i < lanes.size(); ++i)
      DrawLane(svg, g, scale, lanes[i], plot, plot.top + static_cast<int>(i) * g.laneHeight, i % 2 == 0);
    svg.Line(plot.left - 1, plot.top, plot.left - 1, plot.Bottom(), timeline::kGridRgb);
    // Drawn after the lanes, so the grid lines run over the bars.
    DrawAxis(svg, scale, plot);
  }
  DrawLegend(svg, g, height);
  svg.Out() += "</svg>\n";
  // Out returns a reference, so without the move the whole picture would be copied.
  return std::move(svg.Out());
}

}  // namespace merovin::report
