// The check, the timeline and the export read a damaged data file through
// one damage model: for each kind of damage made by hand on a small
// database, the three give the same bytes and time lost, and the exit
// status each documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/Cli.h"
#include "database/Database.h"
#include "mkdb/Database.h"
#include "records/Layouts.h"
#include "support/TempDir.h"
#include "views/ChunkWalk.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace merovin::test {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

std::vector<std::uint8_t> Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Store(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutU32(std::vector<std::uint8_t>& bytes, std::uint64_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const std::vector<std::uint8_t>& bytes, std::uint64_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

// The first block's data file of a fresh database, and what the tests need
// to know of it.
struct Target {
  std::string root, data, schema;
  std::int64_t blockSpan = 0;  // the block's span in its schema record
  std::uint64_t firstNode = 0;

  // The start of chunk k, walked by the payload sizes.
  std::uint64_t ChunkStart(const std::vector<std::uint8_t>& bytes, int k) const {
    std::uint64_t at = firstNode;
    for (int i = 0; i < k; ++i) at = NextChunkStart(at, bytes.data() + at);
    return at;
  }
};

struct CliRun {
  int status;
  Json json;
  std::string err;
};

CliRun Cli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunCli(args, out, err);
  Json json;
  if (!out.str().empty() && out.str().front() == '{') json = Json::parse(out.str());
  return {status, json, err.str()};
}

mkdb::Options OneStream(std::uint32_t blocks, std::uint32_t nodes) {
  mkdb::Options options;
  options.streams = 1, options.blocks = blocks, options.nodes = nodes;
  return options;
}

// Writes a database; the summary names its files.
mkdb::DatabaseSummary Write(const TempDir& dir, const mkdb::Options& options) {
  mkdb::DatabaseSummary summary;
  std::string error;
  EXPECT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
  return summary;
}

struct Case {
  const char* name;
  std::function<void(const Target&)> damage;
  int check, timeline, exportStatus;  // exit statuses
  // Expected bytes and time lost, where the case fixes them; -1: whatever,
  // as long as the three agree. kSpan: the block's whole span.
  std::int64_t bytesLost, timeLost;
};
constexpr std::int64_t kAny = -1, kSpan = -2;

void Resize(const std::string& path, std::uint64_t size) { fs::resize_file(path, size); }

TEST(DamageAgreement, CheckTimelineAndExportCountTheSameLoss) {
  using Node = records::ChunkNode;
  using Header = records::BlockHeader;
  const Case cases[] = {
      {"an empty data file", [](const Target& t) { Resize(t.data, 0); }, 1, 1, 1, 0, kSpan},
      {"a data file cut inside its header", [](const Target& t) { Resize(t.data, 50); }, 1, 1, 1, 50, kSpan},
      {"a data file of its header alone", [](const Target& t) { Resize(t.data, Header::kSize); }, 1, 1, 1, 0, kSpan},
      {"a missing data file", [](const Target& t) { fs::remove(t.data); }, 1, 1, 1, 0, kSpan},
#ifndef _WIN32
      {"a FIFO in place of the data file",
       [](const Target& t) {
         fs::remove(t.data);
         ASSERT_EQ(mkfifo(t.data.c_str(), 0600), 0);
       },
       1, 1, 1, 0, kSpan},
#endif
      {"a first node whose video size runs past the file",
       [](const Target& t) {
         auto bytes = Load(t.data);
         PutU32(bytes, t.firstNode + Node::VideoDataSize.offset, 0xFFFFFFFF);
         Store(t.data, bytes);
       },
       1, 1, 1, kAny, kAny},
      {"a data file cut in its middle",
       [](const Target& t) { Resize(t.data, fs::file_size(t.data) / 2 + 1); }, 1, 1, 1, kAny, kAny},
      {"torn bytes between two whole chunks",
       [](const Target& t) {
         auto bytes = Load(t.data);
         const std::uint64_t at = t.ChunkStart(bytes, 3);
         bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), 13, 0xEE);
         PutU32(bytes, Header::LastNodeOffset.offset, GetU32(bytes, Header::LastNodeOffset.offset) + 13);
         Store(t.data, bytes);
       },
       1, 1, 1, 13, 0},
      {"a broken node in the middle",
       [](const Target& t) {
         auto bytes = Load(t.data);
         PutU32(bytes, t.ChunkStart(bytes, 5) + Node::SizeField.offset, 76);
         Store(t.data, bytes);
       },
       1, 1, 1, kAny, kAny},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, out;
    const mkdb::DatabaseSummary summary = Write(dir, OneStream(2, 20));
    Target t;
    t.root = dir.Path();
    t.schema = dir.Join(summary.schemaFile);
    {
      const std::optional<db::Database> database = db::Database::Open(t.root);
      ASSERT_TRUE(database);
      const db::SchemaEntry& block = database->Blocks()[0];
      t.data = database->BlockFilePath(block.id, kinds::FileKind::BlobData);
      t.blockSpan = block.endTime - block.startTime;
      t.firstNode = GetU32(Load(t.data), Header::FirstNodeOffset.offset);
    }
    c.damage(t);

    const CliRun check = Cli({"check", t.root, "--format", "json"});
    const CliRun timeline = Cli({"timeline", t.root, "--format", "json"});
    const CliRun exported = Cli({"export", t.root, out.Join("x"), "--format", "json"});
    EXPECT_EQ(check.status, c.check) << check.err;
    EXPECT_EQ(timeline.status, c.timeline) << timeline.err;
    EXPECT_EQ(exported.status, c.exportStatus) << exported.err;
    const Json& lost = check.json["summary"];
    for (const CliRun* other : {&timeline, &exported}) {
      EXPECT_EQ(other->json["summary"]["bytesLost"], lost["bytesLost"]);
      EXPECT_EQ(other->json["summary"]["timeLost"], lost["timeLost"]);
    }
    if (c.bytesLost != kAny) {
      EXPECT_EQ(lost["bytesLost"], c.bytesLost);
    }
    const std::int64_t time = lost["timeLost"].get<std::int64_t>();
    if (c.timeLost == kAny) {
      EXPECT_GT(time, 0);
    } else {
      EXPECT_EQ(time, c.timeLost == kSpan ? t.blockSpan : c.timeLost);
    }
  }
}

// The node whose sizes run past the file's end hides nothing behind it: the
// walk resumes at the next node, and the export takes every chunk but it.
TEST(DamageAgreement, AnAbsurdSizeResynchronisesAsABrokenNodeDoes) {
  TempDir dir, out;
  constexpr std::uint32_t kNodes = 20;
  Write(dir, OneStream(1, kNodes));
  const std::optional<db::Database> database = db::Database::Open(dir.Path());
  ASSERT_TRUE(database);
  const std::string data = database->BlockFilePath(database->Blocks()[0].id, kinds::FileKind::BlobData);
  auto bytes = Load(data);
  const std::uint64_t first = GetU32(bytes, records::BlockHeader::FirstNodeOffset.offset);
  const std::uint64_t second = NextChunkStart(first, bytes.data() + first);
  PutU32(bytes, first + records::ChunkNode::VideoDataSize.offset, 0xFFFFFFFF);
  Store(data, bytes);

  const CliRun exported = Cli({"export", dir.Path(), out.Join("x"), "--format", "json"});
  EXPECT_EQ(exported.json["summary"]["chunksExported"], kNodes - 1);
  EXPECT_EQ(exported.json["summary"]["bytesLost"], second - first);
  const CliRun check = Cli({"check", dir.Path(), "--format", "json"});
  bool found = false;
  for (const Json& f : check.json["findings"])
    if (f["check"] == "data.broken-node") found = f["offset"] == first;
  EXPECT_TRUE(found) << check.json.dump(1);
}

// A schema file cut before its first record: the check reports it; the
// timeline and the export find no database to read.
TEST(DamageAgreement, ASchemaCutBeforeItsFirstRecord) {
  for (const std::uint64_t size : {0u, 40u, 64u, 65u, 100u}) {
    SCOPED_TRACE(size);
    TempDir dir, out;
    const mkdb::DatabaseSummary summary = Write(dir, OneStream(1, 12));
    Resize(dir.Join(summary.schemaFile), size);
    EXPECT_EQ(Cli({"check", dir.Path(), "--format", "json"}).status, 1);
    EXPECT_EQ(Cli({"timeline", dir.Path(), "--format", "json"}).status, 3);
    EXPECT_EQ(Cli({"export", dir.Path(), out.Join("x"), "--format", "json"}).status, 3);
  }
}

// The writer's --damage database: every kind of damage at once.
TEST(DamageAgreement, TheWritersDamagedDatabase) {
  TempDir dir, out;
  mkdb::Options options;
  options.damage = true;
  Write(dir, options);
  const CliRun check = Cli({"check", dir.Path(), "--format", "json"});
  const CliRun timeline = Cli({"timeline", dir.Path(), "--format", "json"});
  const CliRun exported = Cli({"export", dir.Path(), out.Join("x"), "--format", "json"});
  EXPECT_GT(check.json["summary"]["bytesLost"].get<std::uint64_t>(), 0u);
  for (const CliRun* other : {&timeline, &exported}) {
    EXPECT_EQ(other->json["summary"]["bytesLost"], check.json["summary"]["bytesLost"]);
    EXPECT_EQ(other->json["summary"]["timeLost"], check.json["summary"]["timeLost"]);
  }
}

}  // namespace
}  // namespace merovin::test
