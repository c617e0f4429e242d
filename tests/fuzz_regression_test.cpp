#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "FuzzBodies.h"

namespace merovin::fuzz {
namespace {

// Every input that once made a fuzz target fail is kept and replayed here,
// in every build, under the sanitizers too.
void ReplayFolder(const std::string& name, void (*body)(const std::uint8_t*, std::size_t)) {
  const std::filesystem::path folder = std::filesystem::path(MEROVIN_SOURCE_DIR) / "tests/fuzz-regressions" / name;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  std::size_t replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().string());
    body(bytes.data(), bytes.size());
    ++replayed;
  }
  // Each target keeps a few seed inputs at least, so that no replay passes
  // by replaying nothing.
  EXPECT_GT(replayed, 0u) << folder;
}

TEST(FuzzRegressions, View) { ReplayFolder("view", ViewBody); }
TEST(FuzzRegressions, Checksum) { ReplayFolder("checksum", ChecksumBody); }
TEST(FuzzRegressions, Cli) { ReplayFolder("cli", CliBody); }
TEST(FuzzRegressions, Paths) { ReplayFolder("paths", PathsBody); }
TEST(FuzzRegressions, Export) { ReplayFolder("export", ExportBody); }
TEST(FuzzRegressions, Timeline) { ReplayFolder("timeline", TimelineBody); }
TEST(FuzzRegressions, Image) { ReplayFolder("image", ImageBody); }
TEST(FuzzRegressions, Recover) { ReplayFolder("recover", RecoverBody); }

}  // namespace
}  // namespace merovin::fuzz
