// The body of the recording timeline's fuzz target.
#include <cstring>
#include <sstream>
#include <string>

#include "FuzzBodies.h"
#include "FuzzFiles.h"
#include "FuzzTree.h"
#include "cli/Cli.h"
#include "database/Database.h"
#include "timeline/Axis.h"
#include "timeline/Lanes.h"

namespace merovin::fuzz {
namespace {

// Copies the bytes out because the input has no alignment to rely on; the number is read in the
// machine's byte order. The caller must have checked that sizeof(T) bytes are there.
template <typename T>
T Take(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// What a picture of the tree at that scale draws and hit-tests.
void DrawAt(const std::string& root, const timeline::TimeScale& scale) {
  const std::optional<db::Database> database = db::Database::Open(root);
  // A replaced file may leave nothing that opens as a database, which is a valid outcome here.
  if (!database) return;
  timeline::Timeline line = timeline::BuildOverview(*database, {});
  for (timeline::StreamTimeline& stream : line.streams) {
    // Events and damage are read into the stream first, as the lane is made from the stream
    // afterwards.
    timeline::ReadEvents(*database, stream, {});
    timeline::ReadDamage(*database, stream, {});
    const timeline::Lane lane = timeline::MakeLane(stream);
    for (const timeline::LaneItems* items : {&lane.blocks, &lane.events, &lane.damaged, &lane.overlaps}) {
      items->Runs(scale, timeline::RecordingRank);
      // Hit-tests the middle of the picture.
      items->ItemAt(scale, scale.Width() / 2, 3);
    }
  }
  timeline::AxisTicks(scale, 40);
}

}  // namespace

void TimelineBody(const std::uint8_t* data, std::size_t size) {
  // 1 byte for the file, 1 for the format, 8 for the start, 8 for the span, 2 for the width and 2
  // for the length.
  constexpr std::size_t kHead = 22;
  const FuzzTree& tree = Tree();
  if (size < kHead) return;
  const std::size_t replaced = data[0] % (tree.files.size() + 1);  // the last choice replaces nothing
  const char* formats[] = {"text", "csv", "json"};
  const std::string format = formats[data[1] % 3];
  // The start may be negative and the span may be anything up to the full 64 bits; neither is
  // narrowed before the scale gets it.
  const timeline::TimeScale scale(Take<std::int64_t>(data + 2), static_cast<double>(Take<std::uint64_t>(data + 10)),
                                  Take<std::uint16_t>(data + 18));
  const std::size_t length = std::min<std::size_t>(Take<std::uint16_t>(data + 20), size - kHead);
  if (replaced < tree.files.size()) WriteScratchFile("tree/" + tree.files[replaced], data + kHead, length);
  std::ostringstream out, err;
  RunCli({"timeline", tree.root, "--events", "--format", format}, out, err);
  // Drawn before the restore, so that the picture too is made from the replaced file.
  DrawAt(tree.root, scale);
  if (replaced < tree.files.size()) RestoreFile(replaced);
}

}  // namespace merovin::fuzz
