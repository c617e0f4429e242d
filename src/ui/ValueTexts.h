#pragma once
// The core's value forms as the windows show them in their own labels.
#include <QString>
#include <cstdint>

namespace merovin::ui {

// "1,234,567".
QString GroupedText(std::uint64_t value);
// The local time as the views show it; a time without one (outside the
// years 1 to 9999) as its raw microseconds.
QString TimeText(std::int64_t time);

}  // namespace merovin::ui
