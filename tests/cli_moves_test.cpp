// merovin-cli's --then commands for history, go to an offset, the broken
// rows and the bytes of a row.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "support/SchemaFixtures.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

// Runs the show command in-process with chains of --then steps and checks what the last state
// prints, as JSON or as text. Each test writes its schema files into its own temporary folder,
// passes their paths to the command and reads back the exit status and the two captured streams.
// The steps of a chain build on each other, so a row has to be selected, by number or by offset,
// before hex has bytes to show. Parsing of the step texts is checked separately, without a run.
struct ShowRun {
  int status;
  std::string out;
  std::string err;
};

// Takes the arguments by value because it puts "show" in front of them; callers pass only what
// follows the command name.
ShowRun RunShow(std::vector<std::string> args) {
  std::ostringstream out, err;
  args.insert(args.begin(), "show");
  const int status = RunCli(args, out, err);
  return {status, out.str(), err.str()};
}

// Block ids count up from 0x00010001, so the record at index 2 carries 0x00010003. The count must
// not be negative, as the cast would turn it into a huge size.
std::string WriteSchema(const TempDir& dir, const std::string& name, int blocks) {
  SchemaSpec spec;
  spec.blocks.resize(static_cast<std::size_t>(blocks));
  for (int i = 0; i < blocks; ++i) spec.blocks[static_cast<std::size_t>(i)].blockId = 0x00010001u + i;
  return dir.Write(name, spec.Bytes());
}

TEST(CliMoves, ParsesTheNewCommands) {
  struct Case {
    std::string text;
    bool valid;
    CliCommand::Kind kind;
    std::uint64_t offset;
  };
  // The largest accepted offset is 2^64 - 1; one more no longer fits 64 bits and must be refused,
  // not wrapped to 0.
  const Case cases[] = {
      {"goto-offset=0", true, CliCommand::Kind::GoToOffset, 0},
      {"goto-offset=18446744073709551615", true, CliCommand::Kind::GoToOffset, ~0ull},
      {"goto-offset=18446744073709551616", false, {}, 0},
      {"goto-offset=-1", false, {}, 0},
      {"goto-offset=", false, {}, 0},
      {"hex", true, CliCommand::Kind::Hex, 0},
      {"back", true, CliCommand::Kind::Button, 0},
      {"forward", true, CliCommand::Kind::Button, 0},
      {"next-broken", true, CliCommand::Kind::Button, 0},
      {"prev-broken", true, CliCommand::Kind::Button, 0},
  };
  for (const Case& c : cases) {
    const std::optional<CliCommand> command = ParseCommand(c.text);
    ASSERT_EQ(command.has_value(), c.valid) << c.text;
    // For a refused text the kind and offset in the table are mere fillers and are not compared.
    if (!command) continue;
    EXPECT_EQ(command->kind, c.kind) << c.text;
    EXPECT_EQ(command->offset, c.offset) << c.text;
  }
}

TEST(CliMoves, GoToOffsetThenHexInJson) {
  TempDir dir;
  const std::string schema = WriteSchema(dir, "Database.scm", 3);
  const ShowRun run = RunShow({schema, "--format", "json", "--then", "goto-offset=300", "--then", "hex"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  const auto& hex = json.at("hex");
  EXPECT_EQ(hex.at("offset"), 65 + 2 * 101);  // the third record holds offset 300
  // Two hex digits stand for each byte of the 101-byte record, so digits 8 to 15 below are bytes 4
  // to 7: 0x00010003 in little-endian order.
  EXPECT_EQ(hex.at("bytes").get<std::string>().size(), 2u * 101u);
  EXPECT_EQ(hex.at("bytes").get<std::string>().substr(8, 8), "03000100");  // its uBlockId
  const auto& first = hex.at("fields").at(0);
  EXPECT_EQ(first.at("name"), "uBlockId");
  EXPECT_EQ(first.at("offset"), 65 + 2 * 101 + 4);
  EXPECT_EQ(first.at("width"), 4);

  // Without a selected row the hex is null; without `hex` there is no key.
  EXPECT_TRUE(nlohmann::json::parse(RunShow({schema, "--format", "json", "--then", "hex"}).out).at("hex").is_null());
  EXPECT_FALSE(nlohmann::json::parse(RunShow({schema, "--format", "json"}).out).contains("hex"));
}

TEST(CliMoves, HexInTextIsAnAnnotatedDump) {
  TempDir dir;
  const std::string schema = WriteSchema(dir, "Database.scm", 1);
  const ShowRun run = RunShow({schema, "--then", "select=0", "--then", "hex"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The dump's offsets are hexadecimal: 0x41 is 65, where the first record starts, and 0x45 is the
  // field 4 bytes into it.
  EXPECT_NE(run.out.find("\nHex:\n  0000000041  "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  0000000045 +4  uBlockId\n"), std::string::npos) << run.out;
}

TEST(CliMoves, BackAndForwardReturnWithTheRow) {
  TempDir dir;
  const std::string a = WriteSchema(dir, "a.scm", 3);
  const std::string b = WriteSchema(dir, "b.scm", 2);
  const ShowRun run = RunShow({a, "--format", "json", "--then", "select=2", "--then", "drop=" + b, "--then", "back",
                           "--then", "hex"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json.at("currentPath"), a);
  // Nothing selects a row after back, so offset 267 shows that row 2 was restored along with the
  // path.
  EXPECT_EQ(json.at("hex").at("offset"), 65 + 2 * 101);
  const ShowRun forward = RunShow({a, "--format", "json", "--then", "drop=" + b, "--then", "back", "--then", "forward"});
  EXPECT_EQ(nlohmann::json::parse(forward.out).at("currentPath"), b);
}

}  // namespace
}  // namespace merovin::test
