// A full repaint of the timeline picture with 100,000 blocks in view (16
// streams of 6,250 one-minute blocks, with events and damage), off screen,
// at the whole timeline and zoomed in; the window must stay under 16 ms a
// frame. Run by hand:
//
//   cmake --build --preset default --target merovin_timeline_paint_bench
//   QT_QPA_PLATFORM=offscreen TZ=UTC build/default/src/ui/merovin_timeline_paint_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "timeline/Lanes.h"
#include "ui/TimelinePainter.h"

namespace {

using namespace merovin;

constexpr int kStreams = 16;
constexpr int kBlocksPerStream = 6250;
constexpr std::int64_t kMinute = 60000000, kStart = 1772323200000000;

std::vector<timeline::Lane> Lanes() {
  std::vector<timeline::Lane> lanes;
  for (int s = 0; s < kStreams; ++s) {
    timeline::StreamTimeline stream;
    stream.text = "{58E49903-69F3-4E73-BF31-13796EB28CAB}, " + std::to_string(s);
    for (int b = 0; b < kBlocksPerStream; ++b) {
      // A pause of five minutes before every 100th block.
      const std::int64_t start = kStart + b * kMinute + (b / 100) * 5 * kMinute;
      const std::uint32_t kind = b % 11 == 0 ? records::kRecMotion : b % 37 == 0 ? records::kRecAlarm : records::kRecNormal;
      stream.blocks.push_back({static_cast<std::uint32_t>(b), 0, {start, start + kMinute - 40000}, kind, false});
      if (kind != records::kRecNormal) stream.events.push_back({{start + kMinute / 3, start + kMinute / 2}, kind, 0});
      if (b % 97 == 0) stream.damaged.push_back({{start, start + kMinute / 4}, timeline::DamageReason::BrokenNodes, 0, "", 0});
    }
    lanes.push_back(timeline::MakeLane(stream));
  }
  return lanes;
}

double MedianMs(const ui::TimelineScene& scene, QImage& image) {
  std::vector<double> ms;
  for (int round = 0; round < 31; ++round) {
    QElapsedTimer timer;
    timer.start();
    QPainter painter(&image);
    ui::PaintTimeline(painter, scene, image.size());
    painter.end();
    ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::vector<timeline::Lane> lanes = Lanes();
  QImage image(1600, 900, QImage::Format_RGB32);
  ui::TimelineScene scene;
  scene.lanes = &lanes;
  QPainter probe(&image);
  scene.geometry = ui::TimelineGeometry::For(probe.fontMetrics(), lanes, image.width());
  probe.end();
  // Lanes high enough that all 16 are painted.
  scene.geometry.laneHeight = (image.height() - scene.geometry.axisHeight - scene.geometry.legendHeight) / kStreams;
  const double width = scene.geometry.PlotRect(image.size()).width();
  const timeline::TimeRange hull = *timeline::LanesHull(lanes);

  scene.scale = timeline::TimeScale::Fit(hull, width);
  const double whole = MedianMs(scene, image);
  scene.scale = timeline::TimeScale(kStart + 3000 * kMinute, 120.0 * kMinute, width);
  const double zoomed = MedianMs(scene, image);
  std::printf("timeline repaint, %d blocks in view, %dx%d: %.2f ms (whole timeline), %.2f ms (two hours)\n",
              kStreams * kBlocksPerStream, image.width(), image.height(), whole, zoomed);
  return 0;
}
