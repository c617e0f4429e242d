/*
 * Takes the overview of a whole tree and completes it stream by stream, moving each stream into
 * the result once its block files are read.
 */
#include "timeline/Timeline.h"

namespace merovin::timeline {

TreeTimeline BuildTreeTimeline(const db::Tree& tree, const Options& options, bool events, const ReadControl& control) {
  TreeOverview overview = BuildTreeOverview(tree, options);
  TreeTimeline result{{}, std::move(overview.unread)};
  for (StreamTimeline& stream : overview.timeline.streams) {
    // A cancel set during a read still keeps that stream, partly filled; the next pass stops here.
    if (control.cancel && control.cancel->load(std::memory_order_relaxed)) return result;
    const db::Database& database = *tree.Type(stream.type);
    ReadDamage(database, stream, options, control);
    if (events) ReadEvents(database, stream, options, control);
    result.timeline.streams.push_back(std::move(stream));
  }
  return result;
}

}  // namespace merovin::timeline
