#include "timeline/Timeline.h"

namespace merovin::timeline {

TreeTimeline BuildTreeTimeline(const db::Tree& tree, const Options& options, bool events, const ReadControl& control) {
  TreeTimeline result;
  for (const db::Database& database : tree.types) {
    // A schema cut before its first record lists nothing to read; the
    // other types still are.
    if (!database.Schema().Usable()) {
      result.cutSchemas.push_back(database.Where().schemaFile);
      continue;
    }
    Timeline part = BuildOverview(database, options);
    for (StreamTimeline& stream : part.streams) {
      if (control.cancel && control.cancel->load(std::memory_order_relaxed)) return result;
      ReadDamage(database, stream, options, control);
      if (events) ReadEvents(database, stream, options, control);
      result.timeline.streams.push_back(std::move(stream));
    }
  }
  return result;
}

}  // namespace merovin::timeline
