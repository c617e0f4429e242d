// merovin-cli diff: two states of one database, compared block by block.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <nlohmann/json.hpp>
#include <map>
#include <set>
#include <thread>

#include "database/Database.h"
#include "kinds/FileKinds.h"
#include "mkdb/Database.h"
#include "support/CliRun.h"
#include "support/RecorderChild.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

using Json = nlohmann::json;

void Write(const std::string& root, std::uint32_t blocks) {
  mkdb::Options options;
  options.streams = 3, options.blocks = blocks, options.nodes = 12;
  mkdb::DatabaseSummary summary;
  std::string error;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(root, options, summary, error)) << error;
}

std::string DataFile(const std::string& root, std::uint32_t id) {
  return root + "/" + mkdb::KindFile(1, kinds::FileKind::BlobData, id);
}

// Flips bits of one byte of a file in place.
void Poke(const std::string& path, std::uint64_t offset) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(static_cast<std::streamoff>(offset));
  const int old = f.get();
  f.seekp(static_cast<std::streamoff>(offset));
  f.put(static_cast<char>(old ^ 0x5A));
}

std::multiset<std::string> Kinds(const Json& j) {
  std::multiset<std::string> kinds;
  for (const Json& c : j["changes"]) kinds.insert(c["change"].get<std::string>() + " " + (c["blockId"].is_null() ? "-" : c["blockId"].get<std::string>()));
  return kinds;
}

TEST(Diff, NamesEachKindOfChangeWithItsBlock) {
  TempDir dir;
  const std::string two = dir.Join("two"), three = dir.Join("three"), copy = dir.Join("copy");
  Write(two, 2);
  Write(three, 3);
  std::filesystem::copy(two, copy, std::filesystem::copy_options::recursive);
  const std::uint32_t first = mkdb::MakeBlockId(1, 1), second = mkdb::MakeBlockId(2, 1);
  // A payload byte of a chunk both hold, and another start time in a header.
  const std::uint64_t node = 89 + 4000;  // inside the first chunks' payloads
  Poke(DataFile(copy, first), node);
  Poke(DataFile(copy, second), 53 + 2);  // xStartTime

  struct Case {
    std::string before, after;
    int status;
    std::multiset<std::string> kinds;
  };
  const Case cases[] = {
      {two, two, 0, {}},
      {two, three, 1, {"added 00010003", "added 00020003", "added 00030003", "schema -", "lastwrite -"}},
      {three, two, 1, {"removed 00010003", "removed 00020003", "removed 00030003", "schema -", "lastwrite -"}},
      {two, copy, 1, {"changed 00010001", "reused 00020001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + " -> " + c.after);
    const CliRun r = RunCliIn({"diff", c.before, c.after, "--format", "json"});
    ASSERT_EQ(r.status, c.status) << r.out << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_EQ(Kinds(j), c.kinds) << r.out;
  }
  const CliRun text = RunCliIn({"diff", two, copy});
  EXPECT_NE(text.out.find("changed block 00010001 Database/"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("2 changes."), std::string::npos) << text.out;
  EXPECT_EQ(RunCliIn({"diff", two, two, "--format", "csv"}).out.rfind("change,type,blockId,", 0), 0u);
  EXPECT_EQ(RunCliIn({"diff", two, dir.Join("nothing")}).status, 3);
  EXPECT_EQ(RunCliIn({"diff", two}).status, 2);
}

#ifndef _WIN32
std::vector<Json> LogEvents(const std::string& path) {
  std::ifstream in(path);
  std::vector<Json> events;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) events.push_back(Json::parse(line));
  return events;
}

std::string IdText(std::uint32_t id) {
  char text[9];
  std::snprintf(text, sizeof text, "%04X%04X", id & 0xFFFF, id >> 16);
  return text;
}

// A copy taken while the recorder writes, against the state it leaves: the
// blocks reused after the copy are the reused ones, those written across
// the copy the grown ones, as the recorder's log tells.
TEST(Diff, ACopyTakenWhileRecordingAgainstTheEndMatchesTheRecordersLog) {
  TempDir dir;
  const std::string root = dir.Join("live"), copy = dir.Join("copy"), log = dir.Join("record.jsonl");
  RecorderChild recorder(root, {"--streams", "2", "--fps", "50", "--block-seconds", "0.2", "--ring", "8", "--log", log});
  ASSERT_TRUE(recorder.Started());
  // The copy is taken once the ring is full: every block opened after it
  // reuses a slot.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto reusing = [&] {
    for (const Json& e : LogEvents(log))
      if (e["event"] == "reused") return true;
    return false;
  };
  while (!reusing() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::size_t beforeCopy = LogEvents(log).size();
  std::filesystem::copy(root, copy, std::filesystem::copy_options::recursive);
  const std::size_t afterCopy = LogEvents(log).size();
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  ASSERT_EQ(recorder.Stop(), 0);

  const CliRun r = RunCliIn({"diff", copy, root, "--format", "json"});
  ASSERT_EQ(r.status, 1) << r.out << r.err;
  std::set<std::string> reused, grown, other, named;
  const Json diff = Json::parse(r.out);
  for (const Json& c : diff["changes"]) {
    if (!c["blockId"].is_null()) named.insert(c["blockId"].get<std::string>());
    const std::string kind = c["change"];
    if (kind == "reused") reused.insert(c["blockId"].get<std::string>());
    else if (kind == "grown") grown.insert(c["blockId"].get<std::string>());
    else if (kind != "schema" && kind != "lastwrite") other.insert(kind + " " + c["blockId"].dump());
  }
  EXPECT_TRUE(other.empty()) << r.out;
  // What the log says: a block reused after the copy must be reused; one
  // reused before it ended may be. A block open across the copy and not
  // reused since has grown when its data header's end time moved on since
  // the copy; one that held all its chunks by then has not changed.
  const std::vector<Json> events = LogEvents(log);
  std::set<std::string> mustReuse, mayReuse, open, mustGrow, still;
  std::map<std::string, std::uint32_t> ids;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::string id = IdText(events[i]["blockId"].get<std::uint32_t>());
    ids[id] = events[i]["blockId"].get<std::uint32_t>();
    const std::string event = events[i]["event"];
    if (event == "reused" && i >= beforeCopy) mayReuse.insert(id);
    if (event == "reused" && i >= afterCopy) mustReuse.insert(id);
    if (event == "opened" && i < beforeCopy) open.insert(id);
    if (event == "closed" && i < afterCopy) open.erase(id);
  }
  auto endTime = [&](const std::string& state, const std::string& id) {
    const auto header = db::ReadBlockFileHeader(DataFile(state, ids.at(id)));
    return header ? header->header.EndTime() : -1;
  };
  for (const std::string& id : open)
    if (!mayReuse.contains(id)) (endTime(copy, id) < endTime(root, id) ? mustGrow : still).insert(id);
  EXPECT_FALSE(mustGrow.empty() && still.empty());
  for (const std::string& id : mustGrow) EXPECT_TRUE(grown.contains(id)) << id << "\n" << r.out;
  for (const std::string& id : still) EXPECT_FALSE(named.contains(id)) << id << "\n" << r.out;
  EXPECT_FALSE(mustReuse.empty());
  for (const std::string& id : mustReuse) EXPECT_TRUE(reused.contains(id)) << id << "\n" << r.out;
  for (const std::string& id : reused) EXPECT_TRUE(mayReuse.contains(id)) << id << "\n" << r.out;
  for (const std::string& id : grown) EXPECT_FALSE(mustReuse.contains(id)) << id;
}
#endif

}  // namespace
}  // namespace merovin::test
