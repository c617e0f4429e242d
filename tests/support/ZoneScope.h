#pragma once
// Tests in a chosen time zone.
#include <optional>
#include <string>

namespace merovin::test {

// Sets TZ to the zone and reloads it; the zone in force before comes back
// at the end of the scope.
class ZoneScope {
 public:
  explicit ZoneScope(const std::string& zone);
  ~ZoneScope();
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  std::optional<std::string> before_;
};

// True when the zone's data is installed (under TZDIR or
// /usr/share/zoneinfo); a zone that is not would silently read as UTC.
bool ZoneInstalled(const std::string& zone);

}  // namespace merovin::test
