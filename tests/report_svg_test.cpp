// The report's timeline picture: laid out and coloured as the desktop
// window paints it, its lane texts escaped.
#include <gtest/gtest.h>

#include "records/Layouts.h"
#include "report/TimelineSvg.h"
#include "timeline/Picture.h"

namespace merovin::report {
namespace {

using timeline::LaneItem;
using timeline::LaneItems;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(TimelineSvg, DrawsBarsAndDamageInTheWindowsBandsAndColours) {
  constexpr std::int64_t kHour = 3600000000;
  timeline::Lane lane;
  lane.text = "<cam & \"1\">";
  lane.blocks = LaneItems({LaneItem{{0, kHour}, records::kRecNormal, 0}, LaneItem{{2 * kHour, 3 * kHour}, records::kRecAlarm, 1}});
  lane.damaged = LaneItems({LaneItem{{kHour / 2, kHour / 2 + 60000000}, 0, 0}});
  const std::string svg = TimelineSvg({lane}, 800);

  const timeline::PictureGeometry g = timeline::PictureGeometry::For(kSvgFontSize + 3, 0, 800);
  // The first lane's bars lie in its blocks band, its damage in the damaged band.
  const std::string barsTop = "y=\"" + std::to_string(g.axisHeight + timeline::BandTop(g, timeline::kBlocksBand)) + "\"";
  const std::string damageTop = "y=\"" + std::to_string(g.axisHeight + timeline::BandTop(g, timeline::kDamagedBand)) + "\"";
  EXPECT_TRUE(Holds(svg, barsTop + " width=")) << svg;
  EXPECT_TRUE(Holds(svg, damageTop + " width=")) << svg;
  for (const char* colour : {"#4a7fc1", "#8e44ad", "#e53935"}) EXPECT_TRUE(Holds(svg, colour)) << colour;
  EXPECT_TRUE(Holds(svg, "&lt;cam &amp; &quot;1&quot;&gt;"));
  EXPECT_FALSE(Holds(svg, "<cam"));
  EXPECT_TRUE(Holds(svg, timeline::kLegendTitle));
}

TEST(TimelineSvg, SaysSoWhenNothingWasRecorded) {
  const std::string svg = TimelineSvg({}, 600);
  EXPECT_TRUE(Holds(svg, "No recorded time"));
  EXPECT_TRUE(svg.starts_with("<svg ") && svg.ends_with("</svg>\n"));
}

}  // namespace
}  // namespace merovin::report
