#pragma once
// Times as evidence writes them: ISO 8601 with the zone's offset at that
// instant (or "Z" in UTC), so that the text names one instant whatever zone
// reads it; and a recorder clock's stated error, which gives each recorder
// time a corrected time beside it. The views' tables keep their own time
// texts (records/ValueForms.h); every check, timeline and export text that
// is handed on goes through here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace merovin {

// "2026-03-01T00:00:10.040+01:00", or "...Z" with utc. The fraction has
// three digits when the time is a whole millisecond and six otherwise, so
// that the text is the exact instant of the raw microseconds and the usual
// recorder time (whole milliseconds) reads as it does everywhere. The offset
// is the process's zone's (TZ) at that instant, so daylight saving on either
// side of a change is right; an offset with seconds (old mean solar times)
// writes them ("+00:53:28"). An instant the zone cannot convert is written
// in UTC. Empty when the year lies outside 1 to 9999.
std::string FormatIsoTime(std::int64_t time, bool utc);

// How far a recorder's clock was from true time, as the user types it:
// "[+|-][D:]HH:MM:SS[.f]": D days (up to 99999), hours (1 or 2 digits; below
// 24 when days are given), minutes and seconds (2 digits each, below 60), 1
// to 6 digits of fraction. True time = recorder time + offset: a recorder
// 2 minutes slow has "+00:02:00". In microseconds; none for anything else.
std::optional<std::int64_t> ParseClockOffset(std::string_view text);
// "+00:02:00.000", "-1:00:00:00.250": the sign always, days only from one
// day on, the fraction as FormatIsoTime's.
std::string FormatClockOffset(std::int64_t offset);
// Why text is no clock offset, after the option's or the field's name:
// "wants '[+|-][D:]HH:MM:SS[.fff]' (true time = recorder time + offset), not
// 'TEXT'".
std::string ClockOffsetRefusal(std::string_view text);

// The help text of --clock-offset, one for every command.
inline constexpr std::string_view kClockOffsetHelp =
    "OFFSET is how far the recorder's clock was from true time, '[+|-][D:]HH:MM:SS[.fff]': true time = recorder "
    "time + OFFSET (a recorder 2 minutes slow: +00:02:00; 90 seconds fast: -00:01:30). Every time is then given "
    "both as the recorder wrote it and corrected; --from and --to stay recorder times.";

// How one command writes its times: in UTC or local, and with the
// recorder clock's offset (then each recorder time gets its corrected time
// beside it).
struct EvidenceClock {
  bool utc = false;
  std::optional<std::int64_t> offset;  // microseconds; true = recorder + offset

  // FormatIsoTime in this clock's zone.
  std::string Iso(std::int64_t time) const { return FormatIsoTime(time, utc); }
  // The true time of a recorder time; none without an offset or past the
  // 64-bit range.
  std::optional<std::int64_t> Corrected(std::int64_t recorder) const;
  // A recorder time's text (the raw microseconds where it has no ISO
  // text) and, with an offset, " (corrected ...)" after it.
  std::string Text(std::int64_t recorder) const;
  // The corrected time's text; empty without an offset.
  std::string CorrectedText(std::int64_t recorder) const;
  // One line without its end that states the offset and its sign, or none.
  std::string OffsetLine() const;
};

}  // namespace merovin
