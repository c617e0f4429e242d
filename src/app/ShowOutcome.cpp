/*
 * Words the reason for a failed showing; a missing view outranks any failure to open.
 */
#include "app/ShowOutcome.h"

namespace merovin {

std::string ShowFailureReason(ViewKind view, const ReadOutcome& outcome) {
  if (view == ViewKind::None) return "no view for this extension";
  return outcome.opened ? std::string() : outcome.failure;
}

}  // namespace merovin
