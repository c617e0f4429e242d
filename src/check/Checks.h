#pragma once
// Every check of the whole-database check: its stable id ("area.name"), its
// severity and what it looks for. The checker takes each finding's severity
// from here, and `merovin-cli check --help` and the tests list it.
#include <cstdint>
#include <span>
#include <string_view>

namespace merovin::check {

enum class Severity : std::uint8_t {
  Error,    // a fault in the structure
  Warning,  // a value that is possible but suspicious
  Info,     // a fact worth saying that is no fault, such as a block still being written
};
std::string_view SeverityName(Severity severity);  // "error", "warning" or "info"

struct CheckInfo {
  std::string_view id;
  Severity severity;
  std::string_view description;
};

// In the order the checker runs them.
std::span<const CheckInfo> AllChecks();
// The check of the id; nullptr for an id that is not in the table.
const CheckInfo* FindCheck(std::string_view id);

}  // namespace merovin::check
