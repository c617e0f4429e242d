// What every command of merovin-cli takes alike: paths relative to the
// working folder from anywhere inside a database, one grammar of times and
// block ids, --from and --to with both ends included, and the same exit
// status for the same fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "database/Database.h"
#include "mkdb/Database.h"
#include "support/BrokenNodeDatabase.h"
#include "support/CliRun.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"

namespace merovin::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

CliRun Cli(const std::vector<std::string>& args) { return RunCliIn(args); }

// The check finds something in it and names its file.
using AnyPathInside = BrokenNodeDatabase;

TEST_F(AnyPathInside, RelativePathsFindTheDatabaseInEveryCommand) {
  const CliRun whole = Cli({"check", dir.Path(), "--format", "json"});
  ASSERT_EQ(whole.status, 1) << whole.err;
  const Json findings = Json::parse(whole.out)["findings"];
  ASSERT_FALSE(findings.empty());
  const std::string root = fs::canonical(dir.Path()).string();
  const struct Case {
    std::string folder;  // the working folder, relative to the root
    std::string target;  // the path given, relative to it
  } cases[] = {
      {type + "/Data/0001", "."},
      {type + "/Data/0001", ".."},
      {type + "/Data/0001", "../.."},
      {type + "/Data/0001", "00010001.bdt"},
      {type + "/Data/0001", "./00010002.bdx"},
      {type + "/Data/0001", "../../Schema/Database.scm"},
      {type + "/Data", "0001/"},
      {type + "/Schema", "Database.lbk"},
      {type, "."},
      {type, "Data/0001/00010001.btl"},
      {"Database", "."},
      {"Database", fs::path(type).filename().string()},
      {"", "."},
      {"", "Database"},
      {"", type + "/Data/0001/../0001/00010001.bdt"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string where = c.folder + " : " + c.target;
    SCOPED_TRACE(where);
    const std::string outDir = dir.Join("out" + std::to_string(n++));
    const WorkingFolder inside(c.folder.empty() ? dir.Path() : dir.Join(c.folder));

    const CliRun check = Cli({"check", c.target, "--format", "json"});
    ASSERT_EQ(check.status, whole.status) << check.err;
    const Json checked = Json::parse(check.out);
    EXPECT_EQ(checked["root"], root);
    EXPECT_EQ(checked["findings"], findings);  // files relative to the root, as from the absolute path

    const CliRun line = Cli({"timeline", c.target, "--format", "json"});
    ASSERT_EQ(line.status, 1) << line.err;  // the broken node is damaged time
    EXPECT_EQ(Json::parse(line.out)["root"], root);

    const CliRun exported = Cli({"export", c.target, outDir});
    EXPECT_EQ(exported.status, 1) << exported.err;  // the broken node is skipped
    EXPECT_TRUE(fs::exists(fs::path(outDir) / "manifest.csv"));
  }
  // The working folder came back, and a name outside any database is still none.
  EXPECT_EQ(Cli({"check", "no such folder"}).status, kExitNoDatabase);
}

TEST_F(AnyPathInside, ThePathIsLocatedAsAbsoluteWhicheverWayItIsWritten) {
  const std::optional<db::Location> absolute = db::LocateDatabase(dir.Path());
  ASSERT_TRUE(absolute);
  const WorkingFolder inside(dir.Join(type + "/Data/0001"));
  for (const char* target : {".", "..", "../", "../../Schema/..", "../../../..", "00010001.bdt", "../0001/00010001.bdt"}) {
    SCOPED_TRACE(target);
    const std::optional<db::Location> at = db::LocateDatabase(target);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->root, fs::canonical(absolute->root).string());
    EXPECT_EQ(at->Relative(at->schemaFile), absolute->Relative(absolute->schemaFile));
  }
  EXPECT_FALSE(db::LocateDatabase("../../../../.."));  // above the root: no database there
}

// A database of one stream of two blocks of ten chunks, the chunks of both
// known from the schema's block times.
class TwoBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    mkdb::Options options;
    options.streams = 1, options.blocks = 2, options.nodes = 10;
    ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
    const std::optional<db::Database> database = db::Database::Open(dir.Path());
    ASSERT_TRUE(database);
    ASSERT_EQ(database->Blocks().size(), 2u);
    first = database->Blocks()[0], second = database->Blocks()[1];
    if (second.startTime < first.startTime) std::swap(first, second);
    ASSERT_LT(first.endTime, second.startTime);
  }
  // The blocks the timeline lists and the chunks the export takes.
  std::pair<int, int> Window(const std::vector<std::string>& bounds) {
    std::vector<std::string> args = {"timeline", dir.Path(), "--format", "json"};
    args.insert(args.end(), bounds.begin(), bounds.end());
    const CliRun line = Cli(args);
    EXPECT_EQ(line.status, 0) << line.err;
    const Json streams = Json::parse(line.out)["streams"];
    const int blocks = streams.empty() ? 0 : streams[0]["blocks"].get<int>();

    args = {"export", dir.Path(), dir.Join("out" + std::to_string(runs++))};
    args.insert(args.end(), bounds.begin(), bounds.end());
    const CliRun exported = Cli(args);
    if (exported.status == kExitNoDatabase) return {blocks, 0};  // nothing in the window
    EXPECT_EQ(exported.status, 0) << exported.err;
    const std::string count = "exported: ";
    const std::size_t at = exported.out.find(count);
    EXPECT_NE(at, std::string::npos) << exported.out;
    return {blocks, std::stoi(exported.out.substr(at + count.size()))};
  }
  TempDir dir;
  mkdb::DatabaseSummary summary;
  db::SchemaEntry first, second;
  int runs = 0;
};

TEST_F(TwoBlocks, FromAndToIncludeBothEndsInEveryCommand) {
  const std::string start1 = std::to_string(first.startTime), end1 = std::to_string(first.endTime);
  const std::string start2 = std::to_string(second.startTime), end2 = std::to_string(second.endTime);
  const struct Case {
    std::vector<std::string> bounds;
    int blocks, chunks;
  } cases[] = {
      {{}, 2, 20},
      {{"--from", start1, "--to", end2}, 2, 20},
      {{"--from", start2, "--to", start2}, 1, 1},  // the second block's first chunk alone
      {{"--from", end1, "--to", end1}, 1, 1},      // the first block's last chunk alone
      {{"--from", end1, "--to", start2}, 2, 2},    // the last of one block and the first of the next
      {{"--to", start2}, 2, 11},
      {{"--from", end1}, 2, 11},
      {{"--from", std::to_string(first.endTime + 1), "--to", std::to_string(second.startTime - 1)}, 0, 0},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& b : c.bounds) name += b + " ";
    EXPECT_EQ(Window(c.bounds), std::make_pair(c.blocks, c.chunks)) << name;
  }
}

TEST_F(TwoBlocks, TimesAndBlockIdsReadAlikeAndFaultsEndAlike) {
  // Each text of a time is read by one grammar: what one command takes, the
  // other takes, and what one refuses, the other refuses with the same status.
  const struct Case {
    std::vector<std::string> options;  // given to timeline and export alike
    int status;                        // 0: taken; otherwise the exit status of both
  } cases[] = {
      {{"--from", "2026/03/01"}, 0},  // a date alone: its local midnight, the first chunk's time
      {{"--from", "2026-03-01", "--to", "2026-03-01T00:00:00.000"}, 0},
      {{"--from", "2026/03/01 00:00"}, 0},
      {{"--to", "2026/03/02 00:00:00.123456"}, 0},
      {{"--from", std::to_string(first.startTime)}, 0},
      {{"--from", "yesterday"}, kExitBadUsage},
      {{"--to", "2026/02/30"}, kExitBadUsage},
      {{"--from", "2026/03/01 00:00:00.5"}, kExitBadUsage},
      {{"--from", "2026/03/02", "--to", "2026/03/01"}, kExitBadUsage},  // --from after --to
      {{"--from", "10", "--to", "9"}, kExitBadUsage},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& o : c.options) name += o + " ";
    std::vector<std::string> line = {"timeline", dir.Path()};
    line.insert(line.end(), c.options.begin(), c.options.end());
    std::vector<std::string> exported = {"export", dir.Path(), dir.Join("out" + std::to_string(runs++))};
    exported.insert(exported.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(Cli(line).status, c.status) << name;
    EXPECT_EQ(Cli(exported).status, c.status) << name;
  }
  // The date alone is the first chunk's time: the export takes that chunk.
  EXPECT_EQ(Window({"--from", "2026/03/01", "--to", "2026/03/01"}), std::make_pair(1, 1));

  // No database at a path: the same status from every command.
  const std::string nowhere = dir.Join("nowhere");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"check", nowhere}, {"timeline", nowhere}, {"export", nowhere, dir.Join("out-nowhere")}})
    EXPECT_EQ(Cli(args).status, kExitNoDatabase) << args[0];

  // Block ids: the 8 digits the views show, hex with 0x, or decimal.
  const std::string id = "00010001";
  for (const std::string& text : {id, std::string("0x00010001"), std::string("65537")}) {
    const CliRun r = Cli({"export", dir.Path(), dir.Join("out" + std::to_string(runs++)), "--block", text});
    EXPECT_EQ(r.status, 0) << text << r.err;
    EXPECT_NE(r.out.find("exported: 10 chunks"), std::string::npos) << text << r.out;
  }
  EXPECT_EQ(Cli({"export", dir.Path(), dir.Join("out-bad"), "--block", "0x1g"}).status, kExitBadUsage);
}

}  // namespace
}  // namespace merovin::test
