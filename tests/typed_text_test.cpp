// Times and block ids as a user types them: one grammar for every command.
#include <gtest/gtest.h>

#include <limits>

#include "base/TypedText.h"
#include "records/ValueForms.h"

namespace merovin::test {
namespace {

constexpr std::int64_t kMarch1 = 1772323200000000;  // 2026/03/01 00:00:00 UTC; the tests run with TZ=UTC

TEST(TypedText, Times) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> time;
  } cases[] = {
      {"1772323200000000", kMarch1},
      {"-5", -5},
      {"0", 0},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"2026/03/01", kMarch1},  // a date alone: its local midnight
      {"2026-03-01", kMarch1},
      {"2026/03/01 00:01", kMarch1 + 60000000},
      {"2026-03-01T00:00:01", kMarch1 + 1000000},
      {"2026/03/01 00:00:01.250", kMarch1 + 1250000},
      {"2026/03/01 00:00:01.2500", kMarch1 + 1250000},
      {"2026/03/01 00:00:00.000001", kMarch1 + 1},
      {"2024/02/29", 1709164800000000},
      // Not times.
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+5", std::nullopt},
      {"yesterday", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"2026/3/1", std::nullopt},
      {"2026/03-01", std::nullopt},
      {"2026/02/30", std::nullopt},
      {"2025/02/29", std::nullopt},
      {"2026/13/01", std::nullopt},
      {"0000/01/01", std::nullopt},
      {"2026/03/01 ", std::nullopt},
      {"2026/03/01 24:00", std::nullopt},
      {"2026/03/01 00:60", std::nullopt},
      {"2026/03/01 00:00:60", std::nullopt},
      {"2026/03/01 00", std::nullopt},
      {"2026/03/01 00:00:00.5", std::nullopt},
      {"2026/03/01 00:00:00.1234567", std::nullopt},
      {"2026/03/01 00:00:00.", std::nullopt},
      {"2026/03/01x00:00", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseTimeText(c.text), c.time) << c.text;
}

TEST(TypedText, BlockIds) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> id;
  } cases[] = {
      {"00010001", 0x00010001u},
      {"00120345", 345u << 16 | 12u},  // the low half first, as the views write it
      {"99999999", 9999u << 16 | 9999u},
      {"0x00010002", 0x00010002u},
      {"0XFFFFFFFF", 0xFFFFFFFFu},
      {"0xa", 10u},
      {"65537", 65537u},  // decimal when not 8 digits
      {"0", 0u},
      {"4294967295", 0xFFFFFFFFu},
      // Not block ids.
      {"", std::nullopt},
      {"12x", std::nullopt},
      {"-1", std::nullopt},
      {"4294967296", std::nullopt},
      {"6553565535", std::nullopt},  // FormatBlockId of NoBlockId: halves past 9999 are read whole
      {"0x", std::nullopt},
      {"0x100000000", std::nullopt},
      {"0x-1", std::nullopt},
      {"0x+1", std::nullopt},
      {" 00010001", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseBlockIdText(c.text), c.id) << c.text;
  // The 8-digit form reads back what the views write.
  for (std::uint32_t id : {0x00010001u, 0x270F270Fu, 0u, 0x00630001u})
    EXPECT_EQ(ParseBlockIdText(FormatBlockId(id)), id) << FormatBlockId(id);
}

}  // namespace
}  // namespace merovin::test
