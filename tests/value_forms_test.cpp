/*
 * Pins the exact text that stored values are turned into: block ids, numbers, stream ids, times
 * and named codes. Most tests call one formatter directly with its edge values; the last goes
 * through FormatField, which takes raw bytes and a form that decides how they are read. Values
 * without a readable form give empty text rather than an error.
 */
#include <gtest/gtest.h>

#include "base/Guid.h"
#include "records/ValueForms.h"
#include "views/Field.h"

namespace merovin {
namespace {

// Each half is padded to four decimal digits but never cut, so 0x00020001 gives 0001 then 0002,
// and halves above 9999 make the text longer than eight characters.
TEST(ValueForms, BlockIdPrintsLowHalfThenHighHalf) {
  EXPECT_EQ(FormatBlockId(0), "00000000");
  EXPECT_EQ(FormatBlockId(0xFFFFFFFF), "6553565535");
  EXPECT_EQ(FormatBlockId(0x00020001), "00010002");
  EXPECT_EQ(FormatBlockId(0x27100001), "000110000");  // high half 10000 takes five digits
}

TEST(ValueForms, GroupedNumberGroupsOnlyPositiveNumbers) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1234567, "1,234,567"},
      {-1234, "-1234"},
      {-1, "-1"},
      {4294967295, "4,294,967,295"},
      {INT64_MAX, "9,223,372,036,854,775,807"},
      {INT64_MIN, "-9223372036854775808"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(FormatGroupedNumber(value), text) << value;
}

TEST(ValueForms, DecimalAndHexWords) {
  // The word is read as signed, so all bits set print as -1.
  EXPECT_EQ(FormatDec(0xFFFFFFFF), "-1");
  EXPECT_EQ(FormatDec(65), "65");
  EXPECT_EQ(FormatHex32(255), "0x000000ff");
  const std::uint8_t crc[] = {0x0A, 0x1B, 0x2C, 0x3D};
  EXPECT_EQ(FormatHexBytes(crc, 4), "0a1b2c3d");
}

TEST(ValueForms, StreamIdIsGuidTextAndIndex) {
  Tovi::Guid g;
  ASSERT_TRUE(Tovi::Guid::Parse("E87A4A62-7DC1-4565-87C9-0C98E44E7E35", g));
  EXPECT_EQ(FormatStreamId(g, 0), "{E87A4A62-7DC1-4565-87C9-0C98E44E7E35}, 0");
  EXPECT_EQ(FormatStreamId(g, 255), "{E87A4A62-7DC1-4565-87C9-0C98E44E7E35}, 255");
}

// Tests run with TZ=UTC.
TEST(ValueForms, TimesAreLocalMicroseconds) {
  EXPECT_EQ(FormatTime(0), "1970/01/01 00:00:00.000");
  EXPECT_EQ(FormatTimeWithValue(0), "1970/01/01 00:00:00.000 (0)");
  // Rounding goes down, not towards zero: one microsecond before 1970 belongs to the previous
  // second. Digits past the millisecond are dropped, so .123456 shows as .123.
  EXPECT_EQ(FormatTime(-1), "1969/12/31 23:59:59.999");
  EXPECT_EQ(FormatTime(1700000000123456), "2023/11/14 22:13:20.123");
  // Outside the years 1 to 9999 the time text is empty; the raw value stays.
  EXPECT_EQ(FormatTime(INT64_MAX), "");
  EXPECT_EQ(FormatTimeWithValue(INT64_MIN), " (-9223372036854775808)");
  EXPECT_EQ(FormatTime(253402300799999999), "9999/12/31 23:59:59.999");
  EXPECT_EQ(FormatTime(253402300800000000), "");
}

TEST(ValueForms, NamedValues) {
  EXPECT_EQ(PdbTypeName(4), "Backup Server");
  EXPECT_EQ(PdbTypeName(0), "");
  EXPECT_EQ(PdbTypeName(5), "");
  EXPECT_EQ(MountStateName(3), "Released");
  EXPECT_EQ(MountStateName(4), "");
  EXPECT_EQ(BlockTypeName(0x3000), "Blob Data (All)");
  EXPECT_EQ(BlockTypeName(0x1001), "");
  EXPECT_EQ(EncTypeName(2), "I");
  EXPECT_EQ(EncTypeName(5), "");
}

TEST(ValueForms, FieldFormsReadLittleEndian) {
  // The same four bytes give -1 or 4,294,967,295 depending on the form alone.
  const std::uint8_t minusOne[] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(FormatField(Form::GroupedS32, minusOne), "-1");
  EXPECT_EQ(FormatField(Form::GroupedU32, minusOne), "4,294,967,295");
  EXPECT_EQ(FormatField(Form::Dec32, minusOne), "-1");
  // The low byte comes first: 0x0780 is 1920 and 0x0438 is 1080.
  const std::uint8_t resolution[] = {0x80, 0x07, 0, 0, 0x38, 0x04, 0, 0};
  EXPECT_EQ(FormatField(Form::Resolution, resolution), "1920x1080");
  const std::uint8_t blockId[] = {1, 0, 2, 0};
  EXPECT_EQ(FormatField(Form::BlockId, blockId), "00010002");
}

}  // namespace
}  // namespace merovin
