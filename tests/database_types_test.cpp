// A database tree holding several type folders: the root and the Database
// folder name them all, a path inside a type folder that type alone; the
// check, the timeline and the export read every type, say each one's type,
// and add their damage up. A tree of one type prints no type at all.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <map>
#include <set>

#include "database/Database.h"
#include "database/Location.h"
#include "mkdb/Database.h"
#include "nav/PathRules.h"
#include "support/CliRun.h"
#include "support/TempDir.h"
#include "support/TypeTrees.h"

namespace merovin::test {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

mkdb::Options Small(int type, bool damage) {
  mkdb::Options options;
  options.streams = 2, options.blocks = 2, options.nodes = 12;
  options.type = type, options.damage = damage;
  return options;  // the same seed: both types record the same streams
}

// Writes the type's files under the root, beside any type already there.
void WriteType(const std::string& root, const mkdb::Options& options) { ASSERT_TRUE(WriteTypeInto(root, options)); }

std::string TypeFolder(const TempDir& dir, int type) { return *TypeFolderPath(dir.Path(), type); }

Json JsonOf(const CliRun& run) {
  EXPECT_FALSE(run.out.empty()) << run.err;
  return run.out.empty() ? Json() : Json::parse(run.out);
}

// Type 1 intact and type 2 damaged, in one tree.
class TwoTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteType(dir_.Path(), Small(1, false));
    WriteType(dir_.Path(), Small(2, true));
  }
  TempDir dir_;
};

std::vector<int> TypesAt(const std::string& path) {
  std::vector<int> types;
  for (const db::Location& at : db::LocateTypes(path)) types.push_back(at.type);
  return types;
}

TEST_F(TwoTypes, TheRootAndTheDatabaseFolderNameEveryTypeAPathInsideATypeThatTypeAlone) {
  const std::string type2 = TypeFolder(dir_, 2);
  const struct {
    std::string path;
    std::vector<int> types;
  } cases[] = {
      {dir_.Path(), {1, 2}},
      {*DatabaseFolderPath(dir_.Path()), {1, 2}},
      {TypeFolder(dir_, 1), {1}},
      {type2, {2}},
      {(fs::path(type2) / "Schema").string(), {2}},
      {(fs::path(type2) / "Data").string(), {2}},
      {(fs::path(type2) / "Schema" / "Database.lbk").string(), {2}},
      {(fs::path(type2) / "Data" / "0001" / "00010001.bdt").string(), {2}},
      {(fs::path(dir_.Path()) / "nothing-here").string(), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TypesAt(c.path), c.types) << c.path;
  // The one-type opening keeps the drop's decision: the first type.
  ASSERT_TRUE(db::Database::Open(dir_.Path()));
  EXPECT_EQ(db::Database::Open(dir_.Path())->Where().type, 1);
}

TEST_F(TwoTypes, TheCheckReadsEveryTypeAndAddsThemUp) {
  const CliRun run = RunCliIn({"check", dir_.Path(), "--format", "json"});
  EXPECT_EQ(run.status, 1) << run.err;
  const Json all = JsonOf(run);
  std::set<int> typesFound;
  for (const Json& f : all["findings"]) {
    ASSERT_TRUE(f.contains("type")) << f.dump();
    typesFound.insert(f["type"].get<int>());
    // The file path names the type folder too.
    const std::string folder = DatabaseTypeGuid(f["type"].get<int>())->ToString(1);
    EXPECT_NE(f["file"].get<std::string>().find(folder), std::string::npos) << f.dump();
  }
  EXPECT_TRUE(typesFound.contains(2));  // type 2's damage is found
  EXPECT_FALSE(typesFound.contains(1));  // type 1 is intact

  // The whole is the sum of the types, each checked alone.
  Json sum = {{"files", 0}, {"bytes", 0}, {"blocks", 0}, {"errors", 0}, {"bytesLost", 0}, {"timeLost", 0}};
  for (int type : {1, 2}) {
    const Json one = JsonOf(RunCliIn({"check", TypeFolder(dir_, type), "--format", "json"}));
    for (auto& [key, value] : sum.items()) value = value.get<std::int64_t>() + one["summary"][key].get<std::int64_t>();
    for (const Json& f : one["findings"]) EXPECT_FALSE(f.contains("type"));  // one type: as before
  }
  for (auto& [key, value] : sum.items()) EXPECT_EQ(all["summary"][key], value) << key;
  EXPECT_EQ(all["summary"]["blocks"], 2 * 2 * 2);
  EXPECT_GT(all["summary"]["bytesLost"].get<std::int64_t>(), 0);
}

TEST_F(TwoTypes, TheTimelineListsTheStreamsOfEveryTypeAndTheExportWritesThem) {
  const CliRun check = RunCliIn({"check", dir_.Path(), "--format", "json"});
  const Json checked = JsonOf(check);

  const CliRun timeline = RunCliIn({"timeline", dir_.Path(), "--format", "json"});
  EXPECT_EQ(timeline.status, 1) << timeline.err;
  const Json line = JsonOf(timeline);
  ASSERT_EQ(line["streams"].size(), 4u);
  std::vector<int> streamTypes;
  for (const Json& s : line["streams"]) streamTypes.push_back(s["type"].get<int>());
  EXPECT_EQ(streamTypes, (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(line["summary"]["bytesLost"], checked["summary"]["bytesLost"]);
  EXPECT_EQ(line["summary"]["timeLost"], checked["summary"]["timeLost"]);

  TempDir out;
  const CliRun exported = RunCliIn({"export", dir_.Path(), out.Path(), "--force", "--format", "json"});
  EXPECT_EQ(exported.status, 1) << exported.err;
  const Json summary = JsonOf(exported);
  EXPECT_EQ(summary["summary"]["bytesLost"], checked["summary"]["bytesLost"]);
  EXPECT_EQ(summary["summary"]["timeLost"], checked["summary"]["timeLost"]);
  // The two types record the same streams: their files are kept apart by
  // the type in front.
  std::map<std::string, int> byType;
  for (const Json& name : summary["files"]) {
    const std::string text = name.get<std::string>();
    if (text.rfind("type1_", 0) == 0) ++byType["type1"];
    if (text.rfind("type2_", 0) == 0) ++byType["type2"];
  }
  EXPECT_GT(byType["type1"], 0);
  EXPECT_EQ(byType["type1"], byType["type2"]);
  std::ifstream manifest(fs::path(out.Path()) / "manifest.csv");
  std::string header;
  std::getline(manifest, header);
  EXPECT_EQ(header.rfind("type,stream,block,", 0), 0u) << header;
  std::ifstream reportFile(fs::path(out.Path()) / "report.txt");
  const std::string report{std::istreambuf_iterator<char>(reportFile), {}};
  EXPECT_NE(report.find("type 2, block "), std::string::npos);
}

// A type folder beside type 1 whose schema file is missing, a folder or a
// FIFO: no command passes over it. The check gives a schema.unopened error
// naming its schema file, the timeline says it on standard error and the
// export in its report; each exits 1 and reads type 1 whole.
TEST(UnopenedType, EveryCommandNamesTheTypeFolderItCannotRead) {
  enum class Schema { Missing, Folder, Fifo };
  for (const Schema made : {Schema::Missing, Schema::Folder, Schema::Fifo}) {
    SCOPED_TRACE(static_cast<int>(made));
#ifdef _WIN32
    if (made == Schema::Fifo) continue;
#endif
    TempDir dir;
    WriteType(dir.Path(), Small(1, false));
    const std::string type2 = TypeFolder(dir, 2);
    const fs::path schemaFolder = fs::path(type2) / "Schema";
    fs::create_directories(fs::path(type2) / "Data");
    if (made == Schema::Folder) fs::create_directories(schemaFolder / "Database.scm");
#ifndef _WIN32
    if (made == Schema::Fifo) {
      fs::create_directories(schemaFolder);
      ASSERT_EQ(::mkfifo((schemaFolder / "Database.scm").c_str(), 0600), 0);
    }
#endif
    const std::string relative = "Database/" + DatabaseTypeGuid(2)->ToString(1) + "/Schema/Database.scm";
    EXPECT_EQ(TypesAt(dir.Path()), (std::vector<int>{1, 2}));

    const CliRun check = RunCliIn({"check", dir.Path(), "--format", "json"});
    EXPECT_EQ(check.status, 1) << check.out << check.err;
    const Json checked = JsonOf(check);
    ASSERT_EQ(checked["findings"].size(), 1u) << check.out;  // type 1 is intact
    const Json& f = checked["findings"][0];
    EXPECT_EQ(f["check"], "schema.unopened");
    EXPECT_EQ(f["severity"], "error");
    EXPECT_EQ(f["type"], 2);
    EXPECT_EQ(f["file"], relative);
    EXPECT_EQ(checked["summary"]["errors"], 1);
    EXPECT_EQ(checked["summary"]["blocks"], 2 * 2);  // type 1 read whole

    const CliRun timeline = RunCliIn({"timeline", dir.Path(), "--format", "json"});
    EXPECT_EQ(timeline.status, 1) << timeline.err;
    EXPECT_NE(timeline.err.find(type2), std::string::npos) << timeline.err;
    EXPECT_NE(timeline.err.find(db::kSchemaUnopened), std::string::npos) << timeline.err;
    const Json line = JsonOf(timeline);
    ASSERT_EQ(line["streams"].size(), 2u);
    for (const Json& stream : line["streams"]) EXPECT_EQ(stream["type"], 1);

    TempDir out;
    const CliRun exported = RunCliIn({"export", dir.Path(), out.Path(), "--force", "--format", "json"});
    EXPECT_EQ(exported.status, 1) << exported.err;
    EXPECT_EQ(JsonOf(exported)["summary"]["problems"], 1);
    std::ifstream reportFile(fs::path(out.Path()) / "report.txt");
    const std::string report{std::istreambuf_iterator<char>(reportFile), {}};
    EXPECT_NE(report.find(relative), std::string::npos) << report;
    EXPECT_NE(report.find(db::kSchemaUnopened), std::string::npos) << report;

    // The type folder alone holds no database to read: said, exit 3.
    const CliRun alone = RunCliIn({"check", type2});
    EXPECT_EQ(alone.status, 3);
    EXPECT_NE(alone.err.find("no database"), std::string::npos);
  }
}

TEST(OneType, TheCommandsNameNoTypeAndTheExportNamesStayAsTheyWere) {
  TempDir dir;
  WriteType(dir.Path(), Small(3, true));
  const Json checked = JsonOf(RunCliIn({"check", dir.Path(), "--format", "json"}));
  ASSERT_FALSE(checked["findings"].empty());
  for (const Json& f : checked["findings"]) EXPECT_FALSE(f.contains("type"));
  const Json line = JsonOf(RunCliIn({"timeline", dir.Path(), "--format", "json"}));
  for (const Json& s : line["streams"]) EXPECT_FALSE(s.contains("type"));
  TempDir out;
  const Json summary = JsonOf(RunCliIn({"export", dir.Path(), out.Path(), "--force", "--format", "json"}));
  for (const Json& name : summary["files"]) EXPECT_EQ(name.get<std::string>().find("type"), std::string::npos);
  std::ifstream manifest(fs::path(out.Path()) / "manifest.csv");
  std::string header;
  std::getline(manifest, header);
  EXPECT_EQ(header.rfind("stream,block,", 0), 0u) << header;
}

}  // namespace
}  // namespace merovin::test
