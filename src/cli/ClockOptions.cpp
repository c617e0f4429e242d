/*
 * Adds the clock options to a command and, once parsing has filled them, turns them into an
 * EvidenceClock; a command calls AddClockOptions while it is set up and ReadClock when it runs.
 */
#include "cli/ClockOptions.h"

#include <CLI/CLI.hpp>

namespace merovin {

void AddClockOptions(CLI::App& command, ClockArgs& args) {
  command.add_flag("--utc", args.utc,
                   "Write times in UTC ('2026-03-01T00:00:10.040Z'); without it, in ISO 8601 local time with the "
                   "zone's offset at that instant ('2026-03-01T01:00:10.040+01:00')");
  // Its text as given, so that an empty one is a bad offset, not none.
  command
      .add_option_function<std::string>(
          "--clock-offset", [&args](const std::string& text) { args.offset = text; }, std::string(kClockOffsetHelp))
      ->type_name("OFFSET");
}

std::optional<EvidenceClock> ReadClock(const ClockArgs& args, std::string_view program, std::ostream& err) {
  EvidenceClock clock;
  clock.utc = args.utc;
  // Only an absent option stops here; one given with an empty text goes on to the parser.
  if (!args.offset) return clock;
  clock.offset = ParseClockOffset(*args.offset);
  if (!clock.offset) {
    err << program << ": --clock-offset " << ClockOffsetRefusal(*args.offset) << '\n';
    return std::nullopt;
  }
  return clock;
}

}  // namespace merovin
