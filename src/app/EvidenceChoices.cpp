/*
 * Tests the container and the clock offset as they are set, so that ApplyTo can copy both into a
 * request without further checks.
 */
#include "app/EvidenceChoices.h"

namespace merovin {

EvidenceChoices::EvidenceChoices() {
  if (footage::ContainersBuilt()) container_ = footage::ContainerKind::Mkv;
}

void EvidenceChoices::SetContainer(std::optional<footage::ContainerKind> container) {
  if (footage::ContainersBuilt()) container_ = container;
}

std::string EvidenceChoices::SetClockOffset(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    clock_.offset.reset();
    return {};
  }
  // A character other than space and tab exists here, so the backward search finds one: " +2 "
  // gives first 1, last 2 and length 2.
  text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
  const std::optional<std::int64_t> offset = ParseClockOffset(text);
  if (!offset) return "The clock offset " + ClockOffsetRefusal(text) + ".";
  clock_.offset = offset;
  return {};
}

std::string EvidenceChoices::ClockOffsetText() const {
  return clock_.offset ? FormatClockOffset(*clock_.offset) : std::string();
}

void EvidenceChoices::ApplyTo(footage::ExportRequest& request) const {
  request.container = container_;
  request.clock = clock_;
}

}  // namespace merovin
