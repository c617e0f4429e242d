// Local times through the zone cache against the C library's conversion
// (TimeToLocalSysTime, localtime_r), in zones with daylight-saving changes,
// half-hour and 45-minute offsets, local mean time with seconds and leap
// seconds, across every change from 1850 to 2100 and over the years 1 to
// 9999. A zone whose data is not installed is skipped with a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "base/Civil.h"
#include "base/LocalTimeCache.h"
#include "records/ValueForms.h"
#include "support/ZoneScope.h"

namespace merovin::test {
namespace {

using Tovi::SysTime;
namespace civil = Tovi::civil;

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kMicros = 1000000;

std::int64_t SecondOf(std::int64_t year, int month, int day) { return civil::DaysFromCivil(year, month, day) * kDay; }

std::string Text(int ok, const SysTime& t) {
  if (!ok) return "(none)";
  char text[32];
  return std::string(text, Tovi::WriteDateTime(text, t)) + " weekday " + std::to_string(t.wDayOfWeek);
}

// The cache's answer for an instant is the C library's, fields and all,
// and so is the text it writes (none where the system has no answer).
testing::AssertionResult SameAsSystem(std::int64_t time) {
  SysTime expected, got;
  const int ok = Tovi::TimeToLocalSysTime(time, expected);
  const int cachedOk = Tovi::CachedTimeToLocalSysTime(time, got);
  const bool same = ok == cachedOk && (!ok || (expected.wYear == got.wYear && expected.wMonth == got.wMonth &&
                                               expected.wDay == got.wDay && expected.wDayOfWeek == got.wDayOfWeek &&
                                               expected.wHour == got.wHour && expected.wMinute == got.wMinute &&
                                               expected.wSecond == got.wSecond &&
                                               expected.wMilliseconds == got.wMilliseconds));
  if (!same)
    return testing::AssertionFailure() << "time " << time << ": system " << Text(ok, expected) << ", cache "
                                       << Text(cachedOk, got);
  char text[32], written[32];
  const std::string_view expectedText(text, ok ? Tovi::WriteDateTime(text, expected) - text : 0);
  const std::string_view writtenText(written, Tovi::CachedWriteLocalTime(time, written) - written);
  if (writtenText == expectedText) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "time " << time << ": system \"" << expectedText << "\", cache wrote \""
                                     << writtenText << "\"";
}

// Local minus UTC at a second, as the C library shows it.
std::optional<std::int64_t> SystemOffset(std::int64_t second) {
  SysTime t;
  if (!Tovi::TimeToLocalSysTime(second * kMicros, t)) return std::nullopt;
  return SecondOf(t.wYear, t.wMonth, t.wDay) + t.wHour * 3600 + t.wMinute * 60 + t.wSecond - second;
}

// The first seconds of a new offset between two years: sampled every ten
// days, each change then bisected to its second.
std::vector<std::int64_t> Transitions(std::int64_t fromYear, std::int64_t toYear) {
  std::vector<std::int64_t> found;
  const std::int64_t end = SecondOf(toYear, 1, 1);
  for (std::int64_t at = SecondOf(fromYear, 1, 1); at < end; at += 10 * kDay) {
    const std::optional<std::int64_t> before = SystemOffset(at);
    if (SystemOffset(at + 10 * kDay) == before) continue;
    std::int64_t same = at, changed = at + 10 * kDay;
    while (changed - same > 1) {
      const std::int64_t middle = same + (changed - same) / 2;
      (SystemOffset(middle) == before ? same : changed) = middle;
    }
    found.push_back(changed);
  }
  return found;
}

class LocalTimeCacheInZone : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!ZoneInstalled(GetParam())) GTEST_SKIP() << "time zone " << GetParam() << " is not installed; skipped";
    zone_.emplace(GetParam());
  }
  std::optional<ZoneScope> zone_;
};

TEST_P(LocalTimeCacheInZone, MatchesTheSystemAcrossEveryOffsetChange) {
  const std::vector<std::int64_t> changes = Transitions(1850, 2100);
  for (std::int64_t change : changes) {
    // The seconds around the change, and within them the first and last
    // microsecond, met in order and again after a jump away.
    for (int pass = 0; pass < 2; ++pass) {
      for (std::int64_t s = change - 2; s <= change + 2; ++s)
        for (std::int64_t micro : {0LL, 1LL, 999999LL}) ASSERT_TRUE(SameAsSystem(s * kMicros + micro));
      ASSERT_TRUE(SameAsSystem((change - 400 * kDay) * kMicros));
    }
    // A walk over three days each side, as a recording's times advance,
    // and the same walk backwards.
    for (std::int64_t s = change - 3 * kDay; s <= change + 3 * kDay; s += 37 * 60 + 1)
      ASSERT_TRUE(SameAsSystem(s * kMicros + 123456));
    for (std::int64_t s = change + 3 * kDay; s >= change - 3 * kDay; s -= 37 * 60 + 1)
      ASSERT_TRUE(SameAsSystem(s * kMicros + 654321));
  }
  if (std::string(GetParam()) != "UTC") {
    EXPECT_FALSE(changes.empty());
  }
}

TEST_P(LocalTimeCacheInZone, MatchesTheSystemOverTheYears1To9999) {
  std::mt19937_64 random(9999);
  const std::int64_t first = SecondOf(1, 1, 1) - 2 * kDay, last = SecondOf(10000, 1, 1) + 2 * kDay;
  std::vector<std::int64_t> times;
  for (int i = 0; i < 20000; ++i)
    times.push_back(first * kMicros + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>((last - first) * kMicros)));
  // The first and last instants the years 1 to 9999 hold, whatever the
  // offset, and the extremes.
  for (std::int64_t edge : {first + 2 * kDay, last - 2 * kDay})
    for (std::int64_t s = edge - 2 * kDay; s <= edge + 2 * kDay; s += 1800)
      for (std::int64_t micro : {-1LL, 0LL}) times.push_back(s * kMicros + micro);
  times.insert(times.end(), {INT64_MIN, INT64_MAX, 0, -1});
  for (std::int64_t t : times) ASSERT_TRUE(SameAsSystem(t));
  std::sort(times.begin(), times.end());
  for (std::int64_t t : times) ASSERT_TRUE(SameAsSystem(t));
  // Changes far ahead follow the zone's rule.
  for (std::int64_t change : Transitions(9990, 9999))
    for (std::int64_t s = change - 2; s <= change + 2; ++s) ASSERT_TRUE(SameAsSystem(s * kMicros));
}

// Before its first change a zone keeps its local mean time, often an
// offset with seconds (Berlin: 0:53:28).
TEST_P(LocalTimeCacheInZone, MatchesTheSystemInTheOldestLocalMeanTime) {
  const std::vector<std::int64_t> changes = Transitions(1, 2100);
  const std::int64_t firstChange = changes.empty() ? SecondOf(2100, 1, 1) : changes.front();
  for (std::int64_t s = SecondOf(1, 1, 1); s < firstChange; s += 997 * kDay + 3607)
    ASSERT_TRUE(SameAsSystem(s * kMicros + 500));
  for (std::int64_t s = firstChange - 3; s <= firstChange + 3; ++s) ASSERT_TRUE(SameAsSystem(s * kMicros));
  if (std::string(GetParam()) == "Europe/Berlin") {
    EXPECT_EQ(SystemOffset(SecondOf(1800, 1, 1)), 3208);
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalTimeCacheInZone,
                         testing::Values("UTC", "Europe/Berlin", "America/Sao_Paulo", "Australia/Lord_Howe",
                                         "Asia/Kathmandu", "America/St_Johns", "right/Europe/Berlin"),
                         [](const testing::TestParamInfo<const char*>& zone) {
                           std::string name = zone.param;
                           std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

TEST(LocalTimeCache, FollowsAReloadedZone) {
  EXPECT_EQ(FormatTime(0), "1970/01/01 00:00:00.000");
  {
    if (!ZoneInstalled("Asia/Kathmandu")) GTEST_SKIP() << "time zone Asia/Kathmandu is not installed; skipped";
    ZoneScope zone("Asia/Kathmandu");
    EXPECT_EQ(FormatTime(0), "1970/01/01 05:30:00.000");
    EXPECT_EQ(FormatTime(1700000000123456), "2023/11/15 03:58:20.123");
  }
  EXPECT_EQ(FormatTime(0), "1970/01/01 00:00:00.000");
}

}  // namespace
}  // namespace merovin::test
