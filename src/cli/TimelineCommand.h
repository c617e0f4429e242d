#pragma once
// merovin-cli timeline: per stream of a database, the recorded time, its
// gaps, overlaps and damaged ranges, and with --events the events.
#include <ostream>
#include <string>

#include "cli/ClockOptions.h"
#include "timeline/Timeline.h"

namespace CLI {
class App;
}

namespace merovin {

struct TimelineArgs {
  std::string path;
  std::string format = "text";
  std::string minGap = "1";
  std::string stream;
  std::string from, to;
  bool events = false;
  bool types = false;  // several database types: each stream names its type
  unsigned jobs = 0;   // blocks read at once; 0: one per core
  ClockArgs clock;
};

// Adds the subcommand; its options fill args.
CLI::App* AddTimelineCommand(CLI::App& app, TimelineArgs& args);
int RunTimeline(const TimelineArgs& args, std::ostream& out, std::ostream& err);

// What the printers print: the database root and the streams, with events
// when they were read.
struct TimelineReport {
  std::string root;
  const timeline::Timeline& timeline;
  bool events = false;
  bool types = false;  // several database types: each stream names its type
  EvidenceClock clock{};
};
void PrintTimelineText(const TimelineReport& report, std::ostream& out);
void PrintTimelineCsv(const TimelineReport& report, std::ostream& out);
void PrintTimelineJson(const TimelineReport& report, std::ostream& out);

}  // namespace merovin
