#pragma once
// The outcome of a job that stopped before it began, or failed: a status
// other than success and the message that says why. The export, the
// recovery and the report each have such an outcome with its own status.
#include <string>
#include <utility>

namespace merovin {

template <typename Outcome, typename Status>
Outcome Refusal(Status status, std::string message) {
  Outcome outcome;
  outcome.status = status;
  outcome.message = std::move(message);
  return outcome;
}

}  // namespace merovin
