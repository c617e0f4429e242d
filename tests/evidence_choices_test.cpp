// The desktop's evidence choices: the clock offset typed in a field (taken,
// cleared or refused with the reason the command line gives, the offset
// before kept), the container on by default where containers are built, and
// both handed to an export's request.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/EvidenceChoices.h"

namespace merovin {
namespace {

TEST(EvidenceChoices, ClockOffsetIsTakenClearedOrRefused) {
  struct Case {
    const char* text;
    bool taken;
    std::optional<std::int64_t> offset;  // after the text, starting from +00:02:00
  };
  constexpr std::int64_t kTwoMinutes = 120'000'000;
  const Case cases[] = {
      {"-00:01:30", true, -90'000'000},
      {"  +1:00:00:00.250 ", true, 86'400'250'000},
      {"", true, std::nullopt},
      {"   ", true, std::nullopt},
      {"2 minutes", false, kTwoMinutes},
      {"+00:60:00", false, kTwoMinutes},
      {"+00:02", false, kTwoMinutes},
  };
  for (const Case& c : cases) {
    EvidenceChoices choices;
    ASSERT_EQ(choices.SetClockOffset("+00:02:00"), "");
    const std::string refusal = choices.SetClockOffset(c.text);
    EXPECT_EQ(refusal.empty(), c.taken) << c.text;
    EXPECT_EQ(choices.Clock().offset, c.offset) << c.text;
    if (!c.taken) {
      // The command line's words, after the field's name.
      EXPECT_EQ(refusal, "The clock offset " + ClockOffsetRefusal(c.text) + ".");
      EXPECT_NE(refusal.find("wants '[+|-][D:]HH:MM:SS[.fff]' (true time = recorder time + offset), not '"),
                std::string::npos);
      EXPECT_EQ(choices.ClockOffsetText(), "+00:02:00.000");
    }
  }
}

TEST(EvidenceChoices, TheExportTakesTheContainerAndTheClock) {
  EvidenceChoices choices;
  const std::optional<footage::ContainerKind> byDefault =
      footage::ContainersBuilt() ? std::optional(footage::ContainerKind::Mkv) : std::nullopt;
  EXPECT_EQ(choices.Container(), byDefault);
  EXPECT_FALSE(choices.VerifyImage());
  ASSERT_EQ(choices.SetClockOffset("-00:00:05"), "");

  footage::ExportRequest request;
  choices.ApplyTo(request);
  EXPECT_EQ(request.container, byDefault);
  EXPECT_EQ(request.clock.offset, -5'000'000);

  choices.SetContainer(footage::ContainerKind::Mp4);
  choices.ApplyTo(request);
  EXPECT_EQ(request.container, footage::ContainersBuilt() ? std::optional(footage::ContainerKind::Mp4) : std::nullopt);
  choices.SetContainer(std::nullopt);
  choices.ApplyTo(request);
  EXPECT_EQ(request.container, std::nullopt);
}

}  // namespace
}  // namespace merovin
