// Times as evidence writes them: ISO 8601 with the zone's offset at each
// instant, "Z" in UTC, read back by the time argument to the same instant;
// and the recorder clock's offset as the user types it.
#include <gtest/gtest.h>

#include <limits>

#include "base/EvidenceTime.h"
#include "base/TypedText.h"
#include "support/ZoneScope.h"

namespace merovin::test {
namespace {

constexpr std::int64_t kSecond = 1000000;
constexpr std::int64_t kMarch1 = 1772323200 * kSecond;         // 2026-03-01T00:00:00Z
constexpr std::int64_t kBerlinSpring = 1774746000 * kSecond;   // 2026-03-29T01:00:00Z: Berlin 02:00 +01 -> 03:00 +02
constexpr std::int64_t kBerlinAutumn = 1792890000 * kSecond;   // 2026-10-25T01:00:00Z: Berlin 03:00 +02 -> 02:00 +01

TEST(EvidenceTime, IsoTextCarriesTheOffsetOfItsInstant) {
  struct Case {
    const char* zone;
    std::int64_t time;
    const char* local;  // without --utc
    const char* utc;    // with --utc
  } cases[] = {
      {"UTC", kMarch1, "2026-03-01T00:00:00.000+00:00", "2026-03-01T00:00:00.000Z"},
      {"Asia/Kathmandu", kMarch1 + 10040000, "2026-03-01T05:45:10.040+05:45", "2026-03-01T00:00:10.040Z"},
      {"America/St_Johns", kMarch1, "2026-02-28T20:30:00.000-03:30", "2026-03-01T00:00:00.000Z"},
      // Either side of both of Berlin's changes in 2026.
      {"Europe/Berlin", kBerlinSpring - 1000, "2026-03-29T01:59:59.999+01:00", "2026-03-29T00:59:59.999Z"},
      {"Europe/Berlin", kBerlinSpring, "2026-03-29T03:00:00.000+02:00", "2026-03-29T01:00:00.000Z"},
      {"Europe/Berlin", kBerlinAutumn - 1000, "2026-10-25T02:59:59.999+02:00", "2026-10-25T00:59:59.999Z"},
      {"Europe/Berlin", kBerlinAutumn, "2026-10-25T02:00:00.000+01:00", "2026-10-25T01:00:00.000Z"},
      // Six digits where the time is no whole millisecond; before 1970.
      {"UTC", kMarch1 + 1, "2026-03-01T00:00:00.000001+00:00", "2026-03-01T00:00:00.000001Z"},
      {"Asia/Kathmandu", -1, "1970-01-01T05:29:59.999999+05:30", "1969-12-31T23:59:59.999999Z"},
      // A mean solar time's offset has seconds.
      {"Asia/Kathmandu", -2000000000 * kSecond, "1906-08-17T02:07:56.000+05:41:16", "1906-08-16T20:26:40.000Z"},
  };
  for (const Case& c : cases) {
    if (!ZoneInstalled(c.zone)) GTEST_SKIP() << c.zone << " is not installed";
    ZoneScope zone(c.zone);
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.time));
    EXPECT_EQ(FormatIsoTime(c.time, false), c.local);
    EXPECT_EQ(FormatIsoTime(c.time, true), c.utc);
    // Both texts read back as the same instant, whatever zone reads them.
    EXPECT_EQ(ParseTimeText(c.local), c.time);
    ZoneScope other("UTC");
    EXPECT_EQ(ParseTimeText(c.local), c.time);
    EXPECT_EQ(ParseTimeText(c.utc), c.time);
  }
  EXPECT_EQ(FormatIsoTime(std::numeric_limits<std::int64_t>::max(), true), "");
  EXPECT_EQ(FormatIsoTime(std::numeric_limits<std::int64_t>::min(), false), "");
}

TEST(EvidenceTime, TypedTimesWithAZone) {
  ZoneScope zone("Asia/Kathmandu");  // none of these depends on it
  struct Case {
    const char* text;
    std::optional<std::int64_t> time;
  } cases[] = {
      {"2026-03-01T00:00:00Z", kMarch1},
      {"2026-03-01T00:00Z", kMarch1},
      {"2026/03/01 00:00:00.250z", kMarch1 + 250000},
      {"2026-03-01T05:45:00.000+05:45", kMarch1},
      {"2026-03-01T05:45+0545", kMarch1},
      {"2026-02-28T23:00:00-01", kMarch1},
      {"2026-03-01T00:00:00.000001-00:00", kMarch1 + 1},
      // A zone needs a time of day, a day the month has, an offset of hours
      // and minutes.
      {"2026-03-01Z", std::nullopt},
      {"2026-02-29T00:00:00Z", std::nullopt},
      {"2026-03-01T00:00:00+24:00", std::nullopt},
      {"2026-03-01T00:00:00+05:60", std::nullopt},
      {"2026-03-01T00:00:00+5", std::nullopt},
      {"2026-03-01T00:00:00+05:4", std::nullopt},
      {"2026-03-01T00:00:00+", std::nullopt},
      {"2026-03-01T00:00:00ZZ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseTimeText(c.text), c.time) << c.text;
}

TEST(EvidenceTime, ClockOffsets) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> offset;
    const char* shown = "";  // FormatClockOffset of it, when it differs from the text
  } cases[] = {
      {"+00:02:00.000", 120 * kSecond},
      {"00:02:00", 120 * kSecond, "+00:02:00.000"},
      {"-00:01:30.000", -90 * kSecond},
      {"+00:00:00.250", 250000},
      {"-00:00:00.5", -500000, "-00:00:00.500"},
      {"+00:00:00.000001", 1},
      {"+1:02:03:04.250", ((26 * 60 + 3) * 60 + 4) * kSecond + 250000},
      {"-2:00:00:00", -2 * 86400 * kSecond, "-2:00:00:00.000"},
      {"99:00:00", 99 * 3600 * kSecond, "+4:03:00:00.000"},
      {"+00:00:00.000", 0},
      // Bad ones.
      {"", std::nullopt},
      {"+", std::nullopt},
      {"00:02", std::nullopt},
      {"120", std::nullopt},
      {"0:0:00", std::nullopt},
      {"00:60:00", std::nullopt},
      {"00:00:60", std::nullopt},
      {"1:24:00:00", std::nullopt},
      {"1:2:00:00:00", std::nullopt},
      {"123456:00:00:00", std::nullopt},
      {"100:00:00", std::nullopt},
      {"00:00:00.", std::nullopt},
      {"00:00:00.1234567", std::nullopt},
      {"00:00:00,5", std::nullopt},
      {"--00:00:01", std::nullopt},
      {"+-00:00:01", std::nullopt},
      {" 00:00:01", std::nullopt},
      {"0x:00:00", std::nullopt},
      {"00:00:00.5.5", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseClockOffset(c.text), c.offset) << c.text;
    if (c.offset) {
      const std::string shown = FormatClockOffset(*c.offset);
      EXPECT_EQ(shown, *c.shown ? c.shown : c.text);
      EXPECT_EQ(ParseClockOffset(shown), c.offset) << shown;
    }
  }
}

TEST(EvidenceTime, ClockGivesBothTimes) {
  ZoneScope zone("Asia/Kathmandu");
  const EvidenceClock plain;
  EXPECT_EQ(plain.Text(kMarch1), "2026-03-01T05:45:00.000+05:45");
  EXPECT_EQ(plain.CorrectedText(kMarch1), "");
  EXPECT_EQ(plain.OffsetLine(), "");
  const EvidenceClock slow{true, -90 * kSecond};
  EXPECT_EQ(slow.Corrected(kMarch1), kMarch1 - 90 * kSecond);
  EXPECT_EQ(slow.Text(kMarch1), "2026-03-01T00:00:00.000Z (corrected 2026-02-28T23:58:30.000Z)");
  EXPECT_NE(slow.OffsetLine().find("-00:01:30.000 (true time = recorder time + offset"), std::string::npos);
  // A time with no ISO text reads as its microseconds; past the range, the
  // corrected time says so.
  const EvidenceClock far{true, 1};
  EXPECT_EQ(far.Corrected(std::numeric_limits<std::int64_t>::max()), std::nullopt);
  EXPECT_EQ(far.Text(std::numeric_limits<std::int64_t>::max()),
            std::to_string(std::numeric_limits<std::int64_t>::max()) + " (corrected (out of range))");
}

}  // namespace
}  // namespace merovin::test
