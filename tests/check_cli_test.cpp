// merovin-cli check: formats, --errors-only, exit statuses and help.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "check/Checks.h"
#include "cli/Cli.h"
#include "mkdb/Database.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

using Json = nlohmann::json;

struct CliRun {
  int status;
  std::string out, err;
};

// Runs the command inside the test process with string streams for both outputs, so a test gets
// the status and the texts without starting a program.
CliRun Cli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunCli(args, out, err);
  return {status, out.str(), err.str()};
}

// Gives each test two fresh trees of the same size, one clean and one damaged. Both writes fill
// the same summary, so after SetUp it describes the damaged tree.
class CheckCli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    mkdb::Options options;
    // 2 streams of 2 blocks make 4 blocks with 3 files each; with the schema and last-write files
    // that gives the 14 files the clean run reports.
    options.streams = 2, options.blocks = 2, options.nodes = 12;
    ASSERT_TRUE(mkdb::WriteDatabaseTree(clean.Path(), options, summary, error)) << error;
    // An error (a broken node) and a warning (an index entry's node count).
    options.damageKinds = {"data.broken-node", "index.node-count"};
    ASSERT_TRUE(mkdb::WriteDatabaseTree(damaged.Path(), options, summary, error)) << error;
  }
  TempDir clean, damaged;
  mkdb::DatabaseSummary summary;
};

TEST_F(CheckCli, CleanDatabasePrintsOnlyTheSummaryAndExits0) {
  // The path given is the Database folder, yet the output names its parent: the root is found from
  // a path inside the tree.
  const CliRun r = Cli({"check", clean.Join("Database")});
  EXPECT_EQ(r.status, 0) << r.err;
  // The byte count is cut out of the output itself, from behind the first bracket up to " bytes",
  // so its value is not tested; the rest of the text must match exactly.
  EXPECT_EQ(r.out,
            "Checked " + clean.Path() + "\n  files read: 14 (" + r.out.substr(r.out.find('(') + 1, r.out.find(" bytes") - r.out.find('(') - 1) +
                " bytes), blocks: 4\n  findings: 0 errors, 0 warnings\n  lost: 0 bytes, 0.000 s of recording\n");
  EXPECT_EQ(r.err, "");  // no progress: stderr is no terminal here
}

TEST_F(CheckCli, DamagedDatabaseListsEachFindingAndExits1) {
  const CliRun text = Cli({"check", damaged.Path()});
  EXPECT_EQ(text.status, 1);
  EXPECT_NE(text.out.find("error data.broken-node Database/"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\nwarning index.node-count "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find(" block 00010001: "), std::string::npos) << text.out;

  const CliRun json = Cli({"check", damaged.Path(), "--format", "json"});
  EXPECT_EQ(json.status, 1);
  const Json j = Json::parse(json.out);
  EXPECT_EQ(j["root"], damaged.Path());
  ASSERT_TRUE(j["findings"].is_array());
  bool broken = false;
  for (const Json& f : j["findings"]) {
    // The size and the six names below together rule out any further key in a finding.
    EXPECT_EQ(f.size(), 6u);
    for (const char* key : {"severity", "check", "file", "offset", "blockId", "message"}) EXPECT_TRUE(f.contains(key));
    if (f["check"] == "data.broken-node") {
      broken = true;
      EXPECT_EQ(f["severity"], "error");
      EXPECT_TRUE(f["offset"].is_number_unsigned());
      EXPECT_EQ(f["blockId"], "00010001");
    }
  }
  EXPECT_TRUE(broken);
  for (const char* key : {"files", "bytes", "blocks", "errors", "warnings", "bytesLost", "timeLost", "timeLostText"})
    EXPECT_TRUE(j["summary"].contains(key)) << key;
  EXPECT_GE(j["summary"]["errors"].get<int>(), 1);

  // Passes the format in the --format=csv spelling, where the JSON run gives it as a separate
  // argument. The text run showed that this tree has a warning, so finding none here proves that
  // --errors-only filters; the status is still 1.
  const CliRun csv = Cli({"check", damaged.Path(), "--format=csv", "--errors-only"});
  EXPECT_EQ(csv.status, 1);
  EXPECT_EQ(csv.out.rfind("severity,check,file,offset,blockId,message\r\n", 0), 0u) << csv.out;
  EXPECT_NE(csv.out.find("\r\nerror,data.broken-node,Database/"), std::string::npos) << csv.out;
  EXPECT_EQ(csv.out.find("warning"), std::string::npos) << csv.out;
}

TEST_F(CheckCli, NullsWhereNoOffsetOrBlockApplies) {
  TempDir dir;
  mkdb::Options options;
  // This finding concerns a file as a whole, so there is no position or block to name; the keys
  // must still be there, with null values.
  options.damageKinds = {"lastwrite.file-missing"};
  std::string error;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error));
  const Json j = Json::parse(Cli({"check", dir.Path(), "--format", "json"}).out);
  ASSERT_EQ(j["findings"].size(), 1u);
  EXPECT_TRUE(j["findings"][0]["offset"].is_null());
  EXPECT_TRUE(j["findings"][0]["blockId"].is_null());
}

TEST_F(CheckCli, BadUsageAndNoDatabase) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // Status 2 answers arguments the command rejects, 3 a path where it finds no database. An empty
  // path counts as a path and gives 3.
  const Case cases[] = {
      {{"check"}, 2},
      {{"check", clean.Path(), "--format", "xml"}, 2},
      {{"check", clean.Path(), "--bogus"}, 2},
      {{"check", clean.Join("nowhere")}, 3},
      {{"check", clean.Join("Database/nothing.bdx")}, 3},
      {{"check", ""}, 3},
  };
  for (const Case& c : cases) {
    // The first case has no second argument, so args[1] would be out of range there.
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "no path");
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    if (c.status == 3) {
      EXPECT_NE(r.err.find("no database"), std::string::npos);
    }
  }
}

TEST(CheckCliHelp, ListsEveryCheckWithItsSeverity) {
  const CliRun r = Cli({"check", "--help"});
  EXPECT_EQ(r.status, 0);
  for (const check::CheckInfo& info : check::AllChecks()) {
    const std::string line = "  " + std::string(info.id);
    // The space behind the id keeps a longer id that begins with this one from matching in its
    // place.
    const auto at = r.out.find(line + " ");
    ASSERT_NE(at, std::string::npos) << info.id;
    // Cuts out the rest of this line, so the severity must stand beside its own id and not just
    // somewhere in the help.
    const std::string rest = r.out.substr(at, r.out.find('\n', at) - at);
    EXPECT_NE(rest.find(check::SeverityName(info.severity)), std::string::npos) << rest;
  }
  EXPECT_NE(r.out.find("Exit status: 0 when no error"), std::string::npos);
  EXPECT_NE(Cli({"--help"}).out.find("check"), std::string::npos);
}

}  // namespace
}  // namespace merovin::test
