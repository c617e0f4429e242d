#include <windows.h>

#include "base/Time.h"

// Local time on Windows: the offset comes from the Windows time-zone rules
// of the instant's year (past years get the offsets they had),
// the calendar arithmetic is our own, so that every year 1 to 9999 converts
// and not only the FILETIME range from 1601 on.
namespace Tovi {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Seconds from 1601-01-01 (FILETIME's epoch) to 1970-01-01.
constexpr std::int64_t kFileTimeEpoch = 11644473600;

// The proleptic Gregorian date of a day count since 1970-01-01.
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// The zone's rules for one year (GetTimeZoneInformationForYear: past years
// get the rules they had), kept for the year asked last, since a table of a
// million times asks for few years.
const TIME_ZONE_INFORMATION* RulesForYear(WORD year) {
  static DYNAMIC_TIME_ZONE_INFORMATION zone{};
  static const bool valid = ::GetDynamicTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID;
  static TIME_ZONE_INFORMATION rules{};
  static WORD rulesYear = 0;
  if (!valid) return nullptr;
  if (rulesYear != year) {
    if (::GetTimeZoneInformationForYear(year, &zone, &rules) == 0) return nullptr;
    rulesYear = year;
  }
  return &rules;
}

// Minutes east of UTC at the instant: local = UTC + offset. Instants before
// 1601 (outside FILETIME) take the standard offset of 1601's rules.
std::int64_t OffsetMinutes(std::int64_t seconds) {
  if (seconds < -kFileTimeEpoch) {
    const TIME_ZONE_INFORMATION* rules = RulesForYear(1601);
    return rules == nullptr ? 0 : -static_cast<std::int64_t>(rules->Bias) - rules->StandardBias;
  }
  const std::uint64_t ticks = static_cast<std::uint64_t>(seconds + kFileTimeEpoch) * 10000000u;
  FILETIME utcFile{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc{}, local{};
  if (::FileTimeToSystemTime(&utcFile, &utc) == 0) return 0;
  const TIME_ZONE_INFORMATION* rules = RulesForYear(utc.wYear);
  if (rules == nullptr) return 0;
  const std::int64_t standard = -static_cast<std::int64_t>(rules->Bias) - rules->StandardBias;
  FILETIME localFile{};
  if (::SystemTimeToTzSpecificLocalTime(rules, &utc, &local) == 0 || ::SystemTimeToFileTime(&local, &localFile) == 0)
    return standard;
  const std::int64_t localTicks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(localFile.dwHighDateTime) << 32) | localFile.dwLowDateTime);
  return (localTicks - static_cast<std::int64_t>(ticks)) / 600000000;
}

}  // namespace

int TimeToLocalSysTime(std::int64_t time, SysTime& out) {
  // Floor division, so that -1 lies in the second before the epoch.
  const std::int64_t seconds = time / 1000000 - (time % 1000000 < 0 ? 1 : 0);
  const std::int64_t micros = (time % 1000000 + 1000000) % 1000000;
  // Far outside years 1 to 9999: no offset can bring it back in.
  if (seconds < -62167219200 - 2 * kSecondsPerDay || seconds > 253402300799 + 2 * kSecondsPerDay) return 0;
  const std::int64_t local = seconds + OffsetMinutes(seconds) * 60;
  std::int64_t days = local / kSecondsPerDay;
  std::int64_t rest = local % kSecondsPerDay;
  if (rest < 0) {
    rest += kSecondsPerDay;
    days -= 1;
  }
  std::int64_t year = 0;
  int month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  if (year < 1 || year > 9999) return 0;
  out.wYear = static_cast<int>(year);
  out.wMonth = month;
  // 1970-01-01 was a Thursday (4).
  out.wDayOfWeek = static_cast<int>(((days % 7) + 11) % 7);
  out.wDay = day;
  out.wHour = static_cast<int>(rest / 3600);
  out.wMinute = static_cast<int>(rest / 60 % 60);
  out.wSecond = static_cast<int>(rest % 60);
  out.wMilliseconds = static_cast<int>(micros / 1000);
  return 1;
}

}  // namespace Tovi
