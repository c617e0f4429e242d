/*
 * Swaps the process's TZ variable for one scope, reloading the zone after each change so that
 * later conversions follow it.
 */
#include "support/ZoneScope.h"

#include <cstdlib>
#include <filesystem>

#include "base/Time.h"

namespace merovin::test {

ZoneScope::ZoneScope(const std::string& zone) {
  // before_ stays empty when TZ was unset, so the destructor unsets it again instead of setting an
  // empty value.
  if (const char* tz = std::getenv("TZ")) before_ = tz;
  setenv("TZ", zone.c_str(), 1);
  Tovi::ReloadTimeZone();
}

ZoneScope::~ZoneScope() {
  if (before_)
    setenv("TZ", before_->c_str(), 1);
  else
    unsetenv("TZ");
  Tovi::ReloadTimeZone();
}

bool ZoneInstalled(const std::string& zone) {
  const char* dir = std::getenv("TZDIR");
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(dir ? dir : "/usr/share/zoneinfo") / zone, error);
}

}  // namespace merovin::test
