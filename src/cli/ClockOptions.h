#pragma once
// --utc and --clock-offset, taken the same way by every whole-database
// command (check, timeline, export): how the times handed on are written.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "base/EvidenceTime.h"

namespace CLI {
class App;
}

namespace merovin {

struct ClockArgs {
  bool utc = false;
  std::optional<std::string> offset;  // as given
};

// Adds both options to the command, with their help.
void AddClockOptions(CLI::App& command, ClockArgs& args);

// The clock they give; on a bad offset writes "<program>: <why>" to err and
// returns none: bad usage.
std::optional<EvidenceClock> ReadClock(const ClockArgs& args, std::string_view program, std::ostream& err);

}  // namespace merovin
