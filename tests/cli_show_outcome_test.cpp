// What `merovin-cli show` says besides the tables: the messages of the file
// the run ended on, and a header cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "mkdb/Database.h"
#include "support/BrokenNodeDatabase.h"
#include "support/CliRun.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Texts = std::vector<std::string>;

CliRun Show(std::vector<std::string> args) {
  args.insert(args.begin(), "show");
  return RunCliIn(args);
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The broken-node database and the paths of its files that the tests show.
class ShownDatabase : public BrokenNodeDatabase {
 protected:
  void SetUp() override {
    BrokenNodeDatabase::SetUp();
    if (HasFatalFailure()) return;
    const fs::path typeFolder = fs::path(dir.Path()) / type;
    schema = dir.Join(summary.schemaFile);
    block1 = (typeFolder / "Data" / "0001" / "00010001").string();
    block2 = (typeFolder / "Data" / "0001" / "00010002").string();
    ASSERT_EQ(Messages({block1 + ".bdt"}), Texts{"Broken!!!"});
  }
  Texts Messages(const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--format", "json"});
    const CliRun r = Show(all);
    EXPECT_LE(r.status, 1) << r.err;
    return Json::parse(r.out)["messages"].get<Texts>();
  }
  std::string schema, block1, block2;
};

TEST_F(ShownDatabase, MessagesAreThoseOfTheFileTheRunEndedOn) {
  const struct Case {
    std::vector<std::string> args;
    Texts messages;
  } cases[] = {
      {{block1 + ".bdt", "--then", "jump-schema"}, {}},
      {{block1 + ".bdt", "--then", "next-block"}, {}},
      {{block1 + ".bdt", "--then", "f5"}, {"Broken!!!"}},  // shown again: its own message again, once
      {{block1 + ".bdt", "--then", "jump-schema", "--then", "back"}, {"Broken!!!"}},
      {{block2 + ".bdt", "--then", "prev-block"}, {"Broken!!!"}},
      // A message without a new file belongs to the file still shown.
      {{block1 + ".bdt", "--then", "prev-block"}, {"Broken!!!", "first block!"}},
      {{schema, "--then", "jump-blob-index"}, {"Please, select a specific block!!!"}},
      {{block1 + ".bdt", "--then", "jump-schema", "--then", "jump-blob-index"}, {"Please, select a specific block!!!"}},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.args) name += a + " ";
    EXPECT_EQ(Messages(c.args), c.messages) << name;
  }
}

TEST_F(ShownDatabase, AHeaderCutShortIsSaid) {
  const struct Case {
    std::string source;  // a whole file of the kind
    std::size_t keep;    // its first bytes kept
    std::size_t header;  // the header its view reads
  } cases[] = {
      {block1 + ".bdt", 0, 89}, {block1 + ".bdt", 50, 89}, {block1 + ".bdx", 50, 89},
      {block1 + ".btl", 88, 89}, {schema, 64, 65},         {schema, 1, 65},
      {dir.Join(summary.lastWriteFile), 10, 24},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = ReadBytes(c.source);
    ASSERT_GE(bytes.size(), c.header) << c.source;
    bytes.resize(c.keep);
    const std::string cut = dir.Write("cut" + std::to_string(n++) + fs::path(c.source).extension().string(), bytes);
    SCOPED_TRACE(cut);
    const std::string problem = "the file ends early (" + std::to_string(c.keep) + " bytes; the header needs " +
                                std::to_string(c.header) + ")";
    const CliRun json = Show({cut, "--format", "json"});
    EXPECT_EQ(json.status, kExitShown) << json.err;  // the file opened
    EXPECT_EQ(Json::parse(json.out)["fileProblem"], problem);
    const CliRun text = Show({cut});
    EXPECT_NE(text.out.find("\nFile: " + problem + "\n"), std::string::npos) << text.out;
  }
  // A whole header says nothing of the kind.
  for (const std::string& whole : {block1 + ".bdt", block1 + ".bdx", schema}) {
    EXPECT_FALSE(Json::parse(Show({whole, "--format", "json"}).out).contains("fileProblem")) << whole;
    EXPECT_EQ(Show({whole}).out.find("\nFile: "), std::string::npos) << whole;
  }
}

}  // namespace
}  // namespace merovin::test
