/*
 * Turns microsecond counts from 1970 into ISO 8601 text, and a recorder clock's offset from text
 * to microseconds and back. FormatIsoTime floors the time to a second, asks ZoneOffset for the
 * zone's offset there, and splits the shifted second into date and time of day. EvidenceClock adds
 * the parsed offset to recorder times and falls back to raw microseconds where there is no ISO
 * text. The only state kept between calls is ZoneOffset's span, one per thread.
 */
#include "base/EvidenceTime.h"


#include "base/Civil.h"
#include "base/LocalTimeCache.h"

namespace merovin {
namespace {

constexpr std::int64_t kSecond = 1000000;

// The zone's offset at a second, through the calling thread's last span: a
// manifest's times follow one another and share it.
std::optional<std::int64_t> ZoneOffset(std::int64_t second) {
  thread_local Tovi::ZoneSpan span;
  thread_local std::uint32_t generation = 0;
  if (generation != Tovi::ZoneGeneration() || !span.Holds(second)) {
    // Read before the lookup: if the generation moves meanwhile, the next call sees a different
    // one and looks again.
    generation = Tovi::ZoneGeneration();
    span = Tovi::FindZoneSpan(second);
    if (!span.Holds(second)) return std::nullopt;
  }
  return span.offset;
}

void AppendPair(std::string& out, std::int64_t value) {
  char pair[2];
  Tovi::WriteDigitPair(pair, static_cast<unsigned>(value));
  out.append(pair, 2);
}

// "ss.fff" or "ss.ffffff" of a second and its microseconds.
void AppendSeconds(std::string& out, std::int64_t second, std::int64_t micros) {
  AppendPair(out, second);
  out += '.';
  const bool whole = micros % 1000 == 0;
  const std::int64_t fraction = whole ? micros / 1000 : micros;
  // The added 1000 or 1000000 keeps the leading zeros, and substr(1) drops its 1: 40000 micros
  // give 1040 and so "040", 40500 give 1040500 and so "040500".
  const std::string digits = std::to_string((whole ? 1000 : 1000000) + fraction).substr(1);
  out += digits;
}

// The whole text as `least` to `most` decimal digits.
std::optional<std::int64_t> Digits(std::string_view text, std::size_t least, std::size_t most) {
  // The length limit also keeps the sum below from overflowing; callers allow at most 6 digits.
  if (text.size() < least || text.size() > most) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::string FormatIsoTime(std::int64_t time, bool utc) {
  // Floored, so that times before 1970 count forward within their second: -1 is second -1 with
  // 999999 micros, 1969-12-31T23:59:59.999999Z.
  const std::int64_t second = Tovi::civil::FloorDiv(time, kSecond);
  // The remainder itself: second * kSecond overflows near the ends of the range.
  const std::int64_t micros = time % kSecond < 0 ? time % kSecond + kSecond : time % kSecond;
  const std::optional<std::int64_t> offset = utc ? std::optional<std::int64_t>(0) : ZoneOffset(second);
  // Without a zone offset the text falls back to UTC and must say so with 'Z'.
  const bool zulu = utc || !offset;
  const std::int64_t local = second + (zulu ? 0 : *offset);
  // Floored again, which keeps ofDay within 0 to 86399 for days before 1970 too.
  const std::int64_t days = Tovi::civil::FloorDiv(local, 86400), ofDay = local - days * 86400;
  const Tovi::civil::Date date = Tovi::civil::CivilFromDays(days);
  // The year is written as two digit pairs, and a pair holds only values below 100.
  if (date.year < 1 || date.year > 9999) return {};
  std::string out;
  out.reserve(32);
  AppendPair(out, date.year / 100);
  AppendPair(out, date.year % 100);
  out += '-';
  AppendPair(out, date.month);
  out += '-';
  AppendPair(out, date.day);
  out += 'T';
  AppendPair(out, ofDay / 3600);
  out += ':';
  AppendPair(out, ofDay / 60 % 60);
  out += ':';
  AppendSeconds(out, ofDay % 60, micros);
  if (zulu) return out + 'Z';
  // The sign is written on its own and the parts come from the magnitude: 3208 seconds give
  // "+00:53:28", 3600 give "+01:00".
  const std::int64_t size = *offset < 0 ? -*offset : *offset;
  out += *offset < 0 ? '-' : '+';
  AppendPair(out, size / 3600);
  out += ':';
  AppendPair(out, size / 60 % 60);
  if (size % 60 != 0) {
    out += ':';
    AppendPair(out, size % 60);
  }
  return out;
}

std::optional<std::int64_t> ParseClockOffset(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  std::int64_t micros = 0;
  if (const std::size_t dot = text.find('.'); dot != std::string_view::npos) {
    const std::string_view digits = text.substr(dot + 1);
    const std::optional<std::int64_t> fraction = Digits(digits, 1, 6);
    if (!fraction) return std::nullopt;
    micros = *fraction;
    // Scales the fraction to microseconds by its digit count: ".25" is read as 25 and multiplied
    // by 10 four times, to 250000.
    for (std::size_t i = digits.size(); i < 6; ++i) micros *= 10;
    text = text.substr(0, dot);
  }
  // [D:]HH:MM:SS, split at the colons.
  std::string_view parts[4];
  std::size_t count = 0;
  for (;;) {
    const std::size_t colon = text.find(':');
    // Checked before storing, so a fifth part is refused instead of written past the array.
    if (count == 4) return std::nullopt;
    parts[count++] = text.substr(0, colon);
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  if (count < 3) return std::nullopt;
  // The index of the hours: 1 when days come first, 0 otherwise.
  const std::size_t h = count - 3;
  const std::optional<std::int64_t> days = h ? Digits(parts[0], 1, 5) : std::optional<std::int64_t>(0);
  const std::optional<std::int64_t> hours = Digits(parts[h], 1, 2);
  const std::optional<std::int64_t> minutes = Digits(parts[h + 1], 2, 2);
  const std::optional<std::int64_t> seconds = Digits(parts[h + 2], 2, 2);
  // Hours are held below 24 only beside days; without them "99:00:00" is accepted.
  if (!days || !hours || !minutes || !seconds || (h && *hours > 23) || *minutes > 59 || *seconds > 59)
    return std::nullopt;
  // Five digits of days keep this near 8.64e15, far inside 64 bits. "-1:00:00:00.250" gives
  // -86400250000.
  const std::int64_t total = (((*days * 24 + *hours) * 60 + *minutes) * 60 + *seconds) * kSecond + micros;
  return negative ? -total : total;
}

std::string FormatClockOffset(std::int64_t offset) {
  // The magnitude, without the one value whose negation does not fit.
  const std::uint64_t size = offset < 0 ? 0 - static_cast<std::uint64_t>(offset) : static_cast<std::uint64_t>(offset);
  const std::uint64_t seconds = size / kSecond;
  std::string out(1, offset < 0 ? '-' : '+');
  // Days take what the hours' % 24 drops: 90000 seconds read "+1:01:00:00.000".
  if (seconds >= 86400) out += std::to_string(seconds / 86400) + ':';
  AppendPair(out, static_cast<std::int64_t>(seconds / 3600 % 24));
  out += ':';
  AppendPair(out, static_cast<std::int64_t>(seconds / 60 % 60));
  out += ':';
  AppendSeconds(out, static_cast<std::int64_t>(seconds % 60), static_cast<std::int64_t>(size % kSecond));
  return out;
}

std::optional<std::int64_t> EvidenceClock::Corrected(std::int64_t recorder) const {
  std::int64_t corrected = 0;
  // A sum past the 64-bit range gives no time instead of a wrapped one.
  if (!offset || __builtin_add_overflow(recorder, *offset, &corrected)) return std::nullopt;
  return corrected;
}

std::string EvidenceClock::CorrectedText(std::int64_t recorder) const {
  if (!offset) return {};
  const std::optional<std::int64_t> corrected = Corrected(recorder);
  // Corrected returns none for two reasons; the missing offset was handled above, so this one is
  // overflow.
  if (!corrected) return "(out of range)";
  const std::string text = Iso(*corrected);
  return text.empty() ? std::to_string(*corrected) : text;
}

std::string EvidenceClock::Text(std::int64_t recorder) const {
  std::string text = Iso(recorder);
  // A year outside 1 to 9999 has no ISO text, and the raw count still names the instant.
  if (text.empty()) text = std::to_string(recorder);
  if (offset) text += " (corrected " + CorrectedText(recorder) + ")";
  return text;
}

std::string ClockOffsetRefusal(std::string_view text) {
  return "wants '[+|-][D:]HH:MM:SS[.fff]' (true time = recorder time + offset), not '" + std::string(text) + "'";
}

std::string EvidenceClock::OffsetLine() const {
  if (!offset) return {};
  return "Clock offset: " + FormatClockOffset(*offset) +
         " (true time = recorder time + offset; each time is the recorder's, its corrected time beside it)";
}

}  // namespace merovin
