#include "timeline/Axis.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/Civil.h"
#include "base/LocalTimeCache.h"

namespace merovin::timeline {
namespace {

using Tovi::civil::FloorDiv;

constexpr std::int64_t kDay = 86400;

enum class Unit { Second, Month };

struct Step {
  Unit unit;
  std::int64_t count;      // seconds or months
  double approxSeconds;    // for choosing the step
  std::int64_t origin = 0; // a local second that is a tick; weeks start on a Monday
};

constexpr double kMonthSeconds = 30.436875 * kDay;
constexpr double kYearSeconds = 365.2425 * kDay;

constexpr std::int64_t kMonday = 4 * kDay;  // 1970-01-05

constexpr std::array<Step, 37> kSteps{{
    {Unit::Second, 1, 1},         {Unit::Second, 2, 2},         {Unit::Second, 5, 5},
    {Unit::Second, 10, 10},       {Unit::Second, 15, 15},       {Unit::Second, 30, 30},
    {Unit::Second, 60, 60},       {Unit::Second, 120, 120},     {Unit::Second, 300, 300},
    {Unit::Second, 600, 600},     {Unit::Second, 900, 900},     {Unit::Second, 1800, 1800},
    {Unit::Second, 3600, 3600},   {Unit::Second, 7200, 7200},   {Unit::Second, 10800, 10800},
    {Unit::Second, 21600, 21600}, {Unit::Second, 43200, 43200}, {Unit::Second, kDay, kDay},
    {Unit::Second, 2 * kDay, 2 * kDay},
    {Unit::Second, 7 * kDay, 7 * kDay, kMonday},
    {Unit::Month, 1, kMonthSeconds},
    {Unit::Month, 3, 3 * kMonthSeconds},
    {Unit::Month, 6, 6 * kMonthSeconds},
    {Unit::Month, 12, kYearSeconds},
    {Unit::Month, 24, 2 * kYearSeconds},
    {Unit::Month, 60, 5 * kYearSeconds},
    {Unit::Month, 120, 10 * kYearSeconds},
    {Unit::Month, 240, 20 * kYearSeconds},
    {Unit::Month, 600, 50 * kYearSeconds},
    {Unit::Month, 1200, 100 * kYearSeconds},
    {Unit::Month, 2400, 200 * kYearSeconds},
    {Unit::Month, 6000, 500 * kYearSeconds},
    {Unit::Month, 12000, 1000 * kYearSeconds},
    {Unit::Month, 24000, 2000 * kYearSeconds},
    {Unit::Month, 60000, 5000 * kYearSeconds},
    {Unit::Month, 120000, 10000 * kYearSeconds},
    {Unit::Month, 1200000, 100000 * kYearSeconds},
}};

// Local minus UTC at a UTC second; 0 where the system gives none.
std::int64_t OffsetAt(std::int64_t second) {
  const Tovi::ZoneSpan span = Tovi::FindZoneSpan(second);
  return span.first <= span.last ? span.offset : 0;
}

// The UTC second whose local time is `local`: the offset is looked up where
// the first guess lands, so that a tick after a change of offset uses the
// new one.
std::int64_t FromLocal(std::int64_t local) {
  const std::int64_t guess = local - OffsetAt(local);
  return local - OffsetAt(guess);
}

// Seconds of the clock's ends, so that no sum below leaves 64 bits.
constexpr std::int64_t kFirstSecond = INT64_MIN / 1000000 + 1, kLastSecond = INT64_MAX / 1000000 - 1;

// The first tick's local second at or after `local`, and the local second of
// the k-th tick after it; none past the clock.
struct Ticker {
  Step step;
  std::int64_t first = 0;  // local seconds, or a month count (year * 12 + month - 1)

  std::int64_t LocalAt(std::int64_t k) const {
    if (step.unit == Unit::Second) return first + k * step.count;
    const std::int64_t months = first + k * step.count;
    const std::int64_t year = FloorDiv(months, 12);
    return Tovi::civil::DaysFromCivil(year, static_cast<int>(months - year * 12) + 1, 1) * kDay;
  }
};

Ticker StartTicker(const Step& step, std::int64_t local) {
  if (step.unit == Unit::Second)
    return {step, step.origin - FloorDiv(step.origin - local, step.count) * step.count};
  const Tovi::civil::Date date = Tovi::civil::CivilFromDays(FloorDiv(local, kDay));
  std::int64_t months = date.year * 12 + (date.month - 1);
  if (Tovi::civil::DaysFromCivil(date.year, date.month, 1) * kDay < local) ++months;
  return {step, -FloorDiv(-months, step.count) * step.count};
}

std::string Label(const Tovi::SysTime& t, const Step& step, bool withDate) {
  char text[32];
  if (step.unit == Unit::Month && step.count % 12 == 0)
    std::snprintf(text, sizeof text, "%04d", t.wYear);
  else if (step.unit == Unit::Month)
    std::snprintf(text, sizeof text, "%04d/%02d", t.wYear, t.wMonth);
  else if (step.count >= kDay)
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", t.wYear, t.wMonth, t.wDay);
  else if (withDate && step.count < 60)
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
  else if (withDate)
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
  else if (step.count < 60)
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
  else
    std::snprintf(text, sizeof text, "%02d:%02d", t.wHour, t.wMinute);
  return text;
}

}  // namespace

std::vector<Tick> AxisTicks(const TimeScale& scale, double minSpacing) {
  std::vector<Tick> ticks;
  const double perPixel = scale.PerPixel() / 1e6;  // seconds
  const auto found = std::find_if(kSteps.begin(), kSteps.end(),
                                  [&](const Step& s) { return s.approxSeconds / perPixel >= minSpacing; });
  if (found == kSteps.end()) return ticks;
  const Step step = *found;
  const std::int64_t startSecond = std::clamp(FloorDiv(scale.Start(), 1000000), kFirstSecond, kLastSecond);
  const std::int64_t endSecond = std::clamp(FloorDiv(scale.End(), 1000000) + 1, kFirstSecond, kLastSecond);
  const Ticker ticker = StartTicker(step, startSecond + OffsetAt(startSecond));
  // A day more than fits, for a change of offset; never more than the width has room for.
  const std::int64_t limit = static_cast<std::int64_t>(scale.Width() / std::max(minSpacing, 1.0)) + 4;
  int lastDay = -1, lastMonth = -1, lastYear = -1;
  for (std::int64_t k = 0; k < limit; ++k) {
    const std::int64_t local = ticker.LocalAt(k);
    if (local > kLastSecond || local < kFirstSecond) break;
    const std::int64_t second = FromLocal(local);
    if (second > endSecond) break;
    const std::int64_t time = second * 1000000;
    const double x = scale.X(time);
    if (x < 0 || x > scale.Width()) continue;
    Tovi::SysTime t;
    if (!Tovi::CachedTimeToLocalSysTime(time, t)) continue;
    // Around a change of offset two local times may name one instant.
    if (!ticks.empty() && ticks.back().time >= time) continue;
    const bool newDate = t.wDay != lastDay || t.wMonth != lastMonth || t.wYear != lastYear;
    lastDay = t.wDay, lastMonth = t.wMonth, lastYear = t.wYear;
    ticks.push_back({time, x, Label(t, step, newDate && step.unit == Unit::Second && step.count < kDay), newDate});
  }
  return ticks;
}

std::vector<AxisLabel> PlaceAxisLabels(const std::vector<Tick>& ticks, int left, int right, int gap,
                                       const std::function<int(const Tick&)>& widthOf) {
  std::vector<AxisLabel> placed;
  std::int64_t freeFrom = INT64_MIN;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const int width = widthOf(ticks[i]);
    const int x = left + static_cast<int>(ticks[i].x);
    // A plot narrower than the label starts it at the left edge.
    const int textX = std::clamp(x - width / 2, left, std::max(left, right - width));
    if (textX < freeFrom) continue;
    placed.push_back({i, textX, width});
    freeFrom = static_cast<std::int64_t>(textX) + width + gap;
  }
  return placed;
}

}  // namespace merovin::timeline
