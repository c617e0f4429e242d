#pragma once
// What the desktop app's user chose for the evidence it hands on, kept for
// the session: the container the export writes the video into besides the
// raw frames, whether the disk image holding the database is verified
// against its stored hash before an export, and the recorder clock's offset
// that the check, the timeline and the export give corrected times by.
#include <optional>
#include <string>
#include <string_view>

#include "base/EvidenceTime.h"
#include "export/Export.h"

namespace merovin {

class EvidenceChoices {
 public:
  // MKV where this build writes containers, else none.
  EvidenceChoices();

  const std::optional<footage::ContainerKind>& Container() const { return container_; }
  // Ignored where this build writes no containers.
  void SetContainer(std::optional<footage::ContainerKind> container);

  bool VerifyImage() const { return verifyImage_; }
  void SetVerifyImage(bool verify) { verifyImage_ = verify; }

  const EvidenceClock& Clock() const { return clock_; }
  // The offset as the user typed it; empty text clears it. Returns why the
  // text is refused (and keeps the offset as it was), or "" when taken.
  std::string SetClockOffset(std::string_view text);
  // The offset as it is typed back; empty without one.
  std::string ClockOffsetText() const;

  // The container and the clock into an export's request.
  void ApplyTo(footage::ExportRequest& request) const;

 private:
  std::optional<footage::ContainerKind> container_;
  bool verifyImage_ = false;
  EvidenceClock clock_;
};

}  // namespace merovin
