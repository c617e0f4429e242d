#include "timeline/Timeline.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "records/ValueForms.h"

namespace merovin::timeline {
namespace {

bool ContainsIgnoringCase(const std::string& text, const std::string& part) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  return lower(text).find(lower(part)) != std::string::npos;
}

bool Earlier(const TimeRange& a, const TimeRange& b) { return a.start < b.start; }

// Where two blocks claim the same time: sweeping the blocks by start (spans
// sorted so), a block that starts before the latest end seen so far overlaps
// up to the nearer of the two ends.
std::vector<TimeRange> Overlaps(const std::vector<TimeRange>& spans) {
  std::vector<TimeRange> found;
  for (std::size_t i = 1, reach = 0; i < spans.size(); ++i) {
    const TimeRange& latest = spans[reach];
    if (spans[i].start < latest.end) {
      const TimeRange both{spans[i].start, std::min(spans[i].end, latest.end)};
      if (both.end > both.start) found.push_back(both);
    }
    if (spans[i].end > latest.end) reach = i;
  }
  return MergeRanges(std::move(found), 0);
}

// The ranges' parts inside the window, by the clip given.
std::vector<TimeRange> ClipAll(const std::vector<TimeRange>& ranges, const TimeRange& window,
                               bool (*clip)(TimeRange&, const TimeRange&)) {
  std::vector<TimeRange> inside;
  for (TimeRange r : ranges)
    if (clip(r, window)) inside.push_back(r);
  return inside;
}

}  // namespace

StreamTimeline BuildStream(const db::Database& database, const db::Database::Stream& stream, const Options& options) {
  StreamTimeline line;
  line.key = stream.key;
  line.text = FormatStreamId(stream.key.guid, stream.key.index);
  line.type = database.Where().type;
  const auto& entries = database.Blocks();

  BlockSpans blocks;
  blocks.reserve(stream.blocks.size());
  for (std::size_t index : stream.blocks) {
    const db::SchemaEntry& e = entries[index];
    BlockSpan span{e.id, static_cast<std::uint32_t>(index), {e.startTime, std::max(e.startTime, e.endTime)}, e.recType, e.endTime < e.startTime};
    blocks.push_back(span);
  }
  // Blocks are mostly written, and so listed, in chain order: sort only when
  // they are not, so that a large schema costs one pass.
  auto chainOrder = [&](const BlockSpan& a, const BlockSpan& b) {
    return entries[a.schemaIndex].order < entries[b.schemaIndex].order;
  };
  if (!std::is_sorted(blocks.begin(), blocks.end(), chainOrder))
    std::stable_sort(blocks.begin(), blocks.end(), chainOrder);

  std::vector<TimeRange> spans;
  spans.reserve(blocks.size());
  for (const BlockSpan& b : blocks) {
    spans.push_back(b.time);
    if (b.reversed) ++line.reversedBlocks;
  }
  if (!std::is_sorted(spans.begin(), spans.end(), Earlier)) std::sort(spans.begin(), spans.end(), Earlier);
  // Without a window nothing is clipped, and the lists are moved, not copied:
  // a stream of many blocks costs few passes over fresh memory.
  const bool whole = options.window == kAllTime;
  // Recorded time starts and ends with a chunk, which a window reaching it
  // holds; a gap or an overlap that only touches the window holds nothing.
  auto clipped = [&](std::vector<TimeRange> ranges, auto clip) {
    return whole ? ranges : ClipAll(ranges, options.window, clip);
  };
  line.overlaps = clipped(Overlaps(spans), Clip);
  std::vector<TimeRange> recorded = MergeRanges(std::move(spans), options.minGap);
  line.gaps = clipped(SpacesBetween(recorded, options.minGap), Clip);
  line.recorded = clipped(std::move(recorded), ClipKeepingEnds);
  if (whole) {
    line.blocks = std::move(blocks);
  } else {
    for (const BlockSpan& b : blocks) {
      TimeRange t = b.time;
      if (ClipKeepingEnds(t, options.window)) line.blocks.push_back(b);
    }
  }
  return line;
}

Timeline BuildOverview(const db::Database& database, const Options& options) {
  Timeline timeline;
  for (const db::Database::Stream& stream : database.Streams()) {
    if (!options.stream.empty() &&
        !ContainsIgnoringCase(FormatStreamId(stream.key.guid, stream.key.index), options.stream))
      continue;
    timeline.streams.push_back(BuildStream(database, stream, options));
  }
  return timeline;
}

TreeOverview BuildTreeOverview(const db::Tree& tree, const Options& options) {
  TreeOverview overview;
  overview.unread = tree.Unreadable();
  for (const db::Database& database : tree.types) {
    if (!database.Schema().Usable()) continue;
    Timeline part = BuildOverview(database, options);
    for (StreamTimeline& stream : part.streams) overview.timeline.streams.push_back(std::move(stream));
  }
  return overview;
}

std::string KindText(std::uint32_t recType) {
  switch (recType) {
    case records::kRecNormal:
      return "normal";
    case records::kRecMotion:
      return "motion";
    case records::kRecAlarm:
      return "alarm";
    default:
      break;
  }
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", recType);
  return text;
}

std::string KindsText(std::uint32_t recType) {
  std::string text;
  for (std::uint32_t kind : {records::kRecNormal, records::kRecMotion, records::kRecAlarm}) {
    if (!(recType & kind)) continue;
    text += text.empty() ? "" : " + ";
    text += KindText(kind);
  }
  const std::uint32_t other = recType & ~(records::kRecNormal | records::kRecMotion | records::kRecAlarm);
  if (other != 0 || text.empty()) text += (text.empty() ? "" : " + ") + KindText(other);
  return text;
}

const char* ReasonText(DamageReason reason) { return db::DamageReasonText(reason); }

}  // namespace merovin::timeline
