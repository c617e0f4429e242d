// The whole-database check: a clean demo database gives no finding, every
// damage the demo writer reports gives the finding that names it, and no
// bytes, lengths or paths make it crash, hang or write.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#ifndef _WIN32  // the fuzz bodies are POSIX-only
#include "FuzzBodies.h"
#endif
#include "base/FileIo.h"
#include "check/Checker.h"
#include "export/Export.h"
#include "mkdb/Database.h"
#include "records/Access.h"
#include "records/Layouts.h"
#include "support/TempDir.h"
#include "views/ChunkWalk.h"
#include "views/SchemaView.h"

namespace merovin::test {
namespace {

namespace fs = std::filesystem;
using check::Finding;

struct CheckRun {
  std::vector<Finding> findings;
  check::CheckSummary summary;

  bool Has(std::string_view id) const { return Count(id) > 0; }
  std::size_t Count(std::string_view id) const {
    return static_cast<std::size_t>(
        std::count_if(findings.begin(), findings.end(), [&](const Finding& f) { return f.check == id; }));
  }
  std::string Text() const {
    std::string text;
    for (const Finding& f : findings)
      text += std::string(f.check) + " " + f.file + " " + (f.offset ? std::to_string(*f.offset) : "-") + ": " +
              f.message + "\n";
    return text;
  }
};

CheckRun Check(const std::string& path, const std::atomic<bool>* cancel = nullptr) {
  CheckRun run;
  // The tree, as the command reads it: a damage may lie beside the type.
  const std::optional<db::Tree> tree = db::Tree::Open(path);
  EXPECT_TRUE(tree) << path;
  if (!tree) return run;
  check::CheckControl control;
  control.sink = [&](const Finding& f) { run.findings.push_back(f); };
  control.cancel = cancel;
  run.summary = check::CheckTree(*tree, control);
  return run;
}

std::string Slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

mkdb::DatabaseSummary Write(const TempDir& dir, const mkdb::Options& options) {
  mkdb::DatabaseSummary summary;
  std::string error;
  EXPECT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
  return summary;
}

TEST(CheckTable, IdsAreUniqueNamedByAreaAndDescribed) {
  std::set<std::string_view> ids;
  for (const check::CheckInfo& info : check::AllChecks()) {
    SCOPED_TRACE(info.id);
    EXPECT_TRUE(ids.insert(info.id).second);
    const std::size_t dot = info.id.find('.');
    ASSERT_NE(dot, std::string_view::npos);
    EXPECT_GT(dot, 0u);
    EXPECT_LT(dot + 1, info.id.size());
    EXPECT_EQ(info.id.find_first_of(" ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string_view::npos);
    EXPECT_FALSE(info.description.empty());
    EXPECT_EQ(check::FindCheck(info.id), &info);
  }
  EXPECT_EQ(check::FindCheck("no.such-check"), nullptr);
}

TEST(CheckTable, TheWriterCanDamageEveryCheck) {
  std::set<std::string_view> kinds(mkdb::CheckDamageKinds().begin(), mkdb::CheckDamageKinds().end());
  std::set<std::string_view> ids;
  for (const check::CheckInfo& info : check::AllChecks()) ids.insert(info.id);
  EXPECT_EQ(kinds, ids);
}

TEST(CheckDatabase, CleanDemoDatabasesGiveNoFinding) {
  struct Case {
    std::uint32_t streams, blocks, nodes;
    int type;
  };
  for (const Case& c : {Case{3, 4, 50, 1}, Case{1, 1, 1, 2}, Case{5, 2, 12, 4}}) {
    SCOPED_TRACE(std::to_string(c.streams) + " streams, type " + std::to_string(c.type));
    TempDir dir;
    mkdb::Options options;
    options.streams = c.streams, options.blocks = c.blocks, options.nodes = c.nodes, options.type = c.type;
    Write(dir, options);
    const CheckRun run = Check(dir.Path());
    EXPECT_TRUE(run.findings.empty()) << run.Text();
    EXPECT_EQ(run.summary.blocks, std::uint64_t{c.streams} * c.blocks);
    EXPECT_EQ(run.summary.files, 2 + 3 * run.summary.blocks);
    EXPECT_EQ(run.summary.errors + run.summary.warnings + run.summary.bytesLost, 0u);
    EXPECT_FALSE(run.summary.cancelled);
  }
}

// Each kind in a database of its own: the finding names the file, offset
// and block the writer's note gives, with the table's severity.
TEST(CheckDatabase, EveryDamageKindGivesTheFindingThatNamesIt) {
  for (std::string_view kind : mkdb::CheckDamageKinds()) {
    SCOPED_TRACE(kind);
    TempDir dir;
    mkdb::Options options;
    options.damageKinds = {std::string(kind)};
    ASSERT_EQ(mkdb::CheckDamageNeeds(kind, options), "");
    const mkdb::DatabaseSummary summary = Write(dir, options);
    ASSERT_EQ(summary.checkDamage.notes.size(), 1u);
    const mkdb::CheckDamageNote& note = summary.checkDamage.notes.front();
    EXPECT_EQ(note.check, kind);
    const CheckRun run = Check(dir.Path());
    const bool named = std::any_of(run.findings.begin(), run.findings.end(), [&](const Finding& f) {
      return f.check == kind && f.file == Slashes(note.file) && f.offset == note.offset && f.blockId == note.blockId;
    });
    EXPECT_TRUE(named) << note.Describe() << "\nfound:\n" << run.Text();
    const check::CheckInfo* info = check::FindCheck(kind);
    ASSERT_TRUE(info);
    for (const Finding& f : run.findings)
      if (f.check == kind) {
        EXPECT_EQ(f.severity, info->severity);
      }
    if (info->severity == check::Severity::Error) {
      EXPECT_GT(run.summary.errors, 0u);
    }
  }
}

// The damage of --damage: broken nodes, the cut data file and the schema
// checksum, each where the note says.
TEST(CheckDatabase, DemoDamageIsFoundWhereTheNotesSay) {
  TempDir dir;
  mkdb::Options options;
  options.damage = true;
  const mkdb::DatabaseSummary summary = Write(dir, options);
  const CheckRun run = Check(dir.Path());
  ASSERT_EQ(summary.damage.size(), 6u);
  for (const mkdb::DamageNote& note : summary.damage) {
    SCOPED_TRACE(note.Describe());
    std::string_view id = "data.broken-node";
    std::optional<std::uint32_t> block = note.block;
    if (note.kind == mkdb::DamageKind::TruncatedDataFile) id = "data.file-cut";
    if (note.kind == mkdb::DamageKind::SchemaChecksum) id = "schema.checksum", block.reset();
    const bool named = std::any_of(run.findings.begin(), run.findings.end(), [&](const Finding& f) {
      return f.check == id && f.file == Slashes(note.file) && f.offset == note.offset && f.blockId == block;
    });
    EXPECT_TRUE(named) << run.Text();
  }
  EXPECT_GT(run.summary.errors, 0u);
  // Four broken nodes and the cut file: their skipped bytes, and recording
  // time lost.
  std::uint64_t skipped = 0;
  for (const mkdb::DamageNote& note : summary.damage) {
    if (note.resync > note.offset) skipped += note.resync - note.offset;
    if (note.kind == mkdb::DamageKind::TruncatedDataFile) skipped += note.length - note.offset;
  }
  EXPECT_EQ(run.summary.bytesLost, skipped);
  EXPECT_GT(run.summary.timeLost, 0);
}

TEST(CheckDatabase, NeverWritesAndStopsWhenCancelled) {
  TempDir dir;
  mkdb::Options options;
  options.damage = true;
  Write(dir, options);
  auto snapshot = [&] {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
      if (e.is_regular_file()) {
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().string()] = {std::string(std::istreambuf_iterator<char>(in), {}), e.last_write_time()};
      }
    return files;
  };
  const auto before = snapshot();
  std::uint64_t calls = 0, lastDone = 0, total = 0;
  const std::optional<db::Database> database = db::Database::Open(dir.Path());
  ASSERT_TRUE(database);
  check::CheckControl control;
  control.progress = [&](const check::CheckProgress& p) {
    ++calls;
    EXPECT_GT(p.blocksDone, lastDone);
    lastDone = p.blocksDone, total = p.blocksTotal;
  };
  check::CheckDatabase(*database, control);  // no sink: findings are only counted
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(calls, 12u);
  EXPECT_EQ(lastDone, total);

  std::atomic<bool> cancel{true};
  const CheckRun cancelled = Check(dir.Path(), &cancel);
  EXPECT_TRUE(cancelled.summary.cancelled);
  EXPECT_EQ(cancelled.summary.blocks, 0u);
}

// Hostile files: each case changes one file of a small clean database; the
// check must end, and report what the case names.
struct SmallDatabase {
  SmallDatabase() {
    mkdb::Options options;
    options.streams = 2, options.blocks = 2, options.nodes = 6;
    summary = Write(dir, options);
    database = db::Database::Open(dir.Path());
  }
  std::string Block(std::size_t i, kinds::FileKind kind) const {
    return database->BlockFilePath(database->Blocks()[i].id, kind);
  }
  std::uint32_t Id(std::size_t i) const { return database->Blocks()[i].id; }
  std::string Schema() const { return dir.Join(summary.schemaFile); }
  std::string LastWrite() const { return dir.Join(summary.lastWriteFile); }

  TempDir dir;
  mkdb::DatabaseSummary summary;
  std::optional<db::Database> database;
};

void Patch(const std::string& path, std::uint64_t at, std::uint32_t value) {
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(at));
  const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
  f.write(bytes, 4);
}
void Cut(const std::string& path, std::uint64_t size) { fs::resize_file(path, size); }
void Folder(const std::string& path) {
  fs::remove(path);
  fs::create_directory(path);
}

TEST(HostileCheck, EveryCaseEndsWithTheFindingItNames) {
  using H = records::BlockHeader;
  using K = kinds::FileKind;
  using records::SchemaHeader;
  using Db = SmallDatabase;
  struct Case {
    const char* name;
    std::function<void(const Db&)> change;
    std::string_view finding;
  };
  const Case cases[] = {
      {"schema cut inside its header", [](const Db& d) { Cut(d.Schema(), 30); }, "schema.file-size"},
      {"schema claims 4 G blocks",
       [](const Db& d) {
         Patch(d.Schema(), SchemaHeader::BlockCount.offset, 0xFFFFFFFF);
         Patch(d.Schema(), SchemaHeader::AllocColSize.offset, 0xFFFF);
         Patch(d.Schema(), SchemaHeader::AllocRowSize.offset, 0xFFFF);
       },
       "schema.block-count"},
      {"a data file is a folder", [](const Db& d) { Folder(d.Block(0, K::BlobData)); }, "block.file-unreadable"},
      {"an empty index file", [](const Db& d) { Cut(d.Block(1, K::BlobIndex), 0); }, "block.header-short"},
      {"a missing timeline file", [](const Db& d) { fs::remove(d.Block(2, K::BlobTimeline)); }, "block.file-missing"},
      {"nLastNodeOffset 2 G in a data file",
       [](const Db& d) { Patch(d.Block(0, K::BlobData), H::LastNodeOffset.offset, INT_MAX); }, "data.file-cut"},
      // Sizes that run past the file's end make the node broken; the walk
      // resynchronises behind it.
      {"a node's video size near 4 G",
       [](const Db& d) { Patch(d.Block(0, K::BlobData), H::kSize + records::ChunkNode::VideoDataSize.offset, 0xFFFFFFF0); },
       "data.broken-node"},
      {"a data file of noise behind its header",
       [](const Db& d) {
         const std::string path = d.Block(1, K::BlobData);
         const auto size = fs::file_size(path);
         for (std::uint64_t at = H::kSize; at + 4 <= size; at += 4) Patch(path, at, 0xA5A5A5A5);
       },
       "data.broken-node"},
      {"nFirstNodeOffset negative in an index file",
       [](const Db& d) { Patch(d.Block(0, K::BlobIndex), H::FirstNodeOffset.offset, 0x80000000); }, "block.first-offset"},
      {"nLastNodeOffset 2 G in a timeline file",
       [](const Db& d) { Patch(d.Block(0, K::BlobTimeline), H::LastNodeOffset.offset, INT_MAX); }, "timeline.file-cut"},
      {"a closed cycle of two blocks",
       [](const Db& d) {
         for (K kind : db::kBlockFileKinds) {
           Patch(d.Block(0, kind), H::PrevBlockId.offset, d.Id(2));
           Patch(d.Block(2, kind), H::NextBlockId.offset, d.Id(0));
         }
       },
       "chain.cycle"},
      {"a block that is its own next",
       [](const Db& d) {
         for (K kind : db::kBlockFileKinds) Patch(d.Block(3, kind), H::NextBlockId.offset, d.Id(3));
       },
       "chain.cycle"},
      {"last-write-block claims 4 G streams",
       [](const Db& d) { Patch(d.LastWrite(), records::LastWriteBlockHeader::StreamCount.offset, 0xFFFFFFFF); },
       "lastwrite.file-size"},
      {"last-write-block cut inside its header", [](const Db& d) { Cut(d.LastWrite(), 7); }, "lastwrite.file-size"},
      {"last-write-block is a folder", [](const Db& d) { Folder(d.LastWrite()); }, "lastwrite.file-missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SmallDatabase d;
    ASSERT_TRUE(d.database);
    c.change(d);
    const CheckRun run = Check(d.dir.Path());
    EXPECT_TRUE(run.Has(c.finding)) << run.Text();
    EXPECT_GT(run.summary.errors, 0u);
  }
}

// A recorder names a block in the schema (no recording time yet) before it
// creates its files or rewrites a reused slot's, and sets the links of the
// block before it file by file: while the data file counts no chunk, what
// is not yet the block's own is being written (info), not damage.
TEST(BeingWrittenCheck, ABlockBeingOpenedOrLinkedIsInfoAndCountedChunksAreNot) {
  using H = records::BlockHeader;
  using K = kinds::FileKind;
  using S = records::SchemaBlock;
  struct Case {
    const char* name;
    bool opening;  // the schema record holds no recording time yet
    std::function<void(const SmallDatabase&, std::size_t)> change;
    std::string_view finding;  // for the block, besides infos; empty: none
  };
  const Case cases[] = {
      {"its files not created yet", true,
       [](const SmallDatabase& d, std::size_t b) {
         for (K kind : db::kBlockFileKinds) fs::remove(d.Block(b, kind));
       },
       ""},
      {"its index still the slot's former footage", true,
       [](const SmallDatabase& d, std::size_t b) {
         Patch(d.Block(b, K::BlobData), H::LastNodeOffset.offset, 0);
         Patch(d.Block(b, K::BlobIndex), H::StartTime.offset, 12345);
       },
       ""},
      {"its timeline cut inside its header", true,
       [](const SmallDatabase& d, std::size_t b) {
         Patch(d.Block(b, K::BlobData), H::LastNodeOffset.offset, 0);
         Cut(d.Block(b, K::BlobTimeline), 40);
       },
       ""},
      {"its data counts chunks and its timeline is missing", true,
       [](const SmallDatabase& d, std::size_t b) { fs::remove(d.Block(b, K::BlobTimeline)); }, "block.file-missing"},
      {"its index not yet linked as its data file", false,
       [](const SmallDatabase& d, std::size_t b) {
         Patch(d.Block(b, K::BlobIndex), H::PrevBlockId.offset, records::kNoBlockId);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SmallDatabase d;
    ASSERT_TRUE(d.database);
    const auto& blocks = d.database->Blocks();
    const auto open = std::find_if(blocks.begin(), blocks.end(), [](const db::SchemaEntry& e) {
      return (e.flags & 1) != 0 && e.startTime != e.endTime;
    });
    ASSERT_NE(open, blocks.end());
    const auto b = static_cast<std::size_t>(open - blocks.begin());
    if (c.opening) {
      const auto start = static_cast<std::uint64_t>(open->startTime);
      Patch(d.Schema(), open->offset + S::EndTime.offset, static_cast<std::uint32_t>(start));
      Patch(d.Schema(), open->offset + S::EndTime.offset + 4, static_cast<std::uint32_t>(start >> 32));
    }
    c.change(d, b);
    const CheckRun run = Check(d.dir.Path());
    std::string faults;
    for (const check::Finding& f : run.findings)
      if (f.blockId == open->id && f.severity != check::Severity::Info) faults += std::string(f.check) + " ";
    EXPECT_EQ(faults, c.finding.empty() ? "" : std::string(c.finding) + " ") << run.Text();
    EXPECT_TRUE(!c.finding.empty() || run.Has("recording.in-progress")) << run.Text();
  }
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A database of one stream of one block of so many chunks.
db::Database OneBlockDatabase(const TempDir& dir, std::uint32_t nodes) {
  mkdb::Options options;
  options.streams = 1, options.blocks = 1, options.nodes = nodes;
  Write(dir, options);
  std::optional<db::Database> database = db::Database::Open(dir.Path());
  if (!database || database->Blocks().size() != 1) throw std::runtime_error("no one-block database");
  return std::move(*database);
}

// The schema view's verification and the check read the checksum by one
// rule: the view verifies exactly when the check finds no fault in the
// checksum, its trailer or the file's size; a header size other than 65 is a
// finding of its own.
TEST(CheckSchema, ChecksumAgreesWithTheViewWhateverTheHeaderSize) {
  using records::SchemaHeader;
  struct Case {
    const char* name;
    std::vector<std::string> kinds;  // damage written by the writer
    std::optional<std::uint32_t> structSize;  // patched in afterwards
    bool verifies;
  };
  const Case cases[] = {
      {"as written", {}, std::nullopt, true},
      {"66, with the checksum and trailer where that header size puts them", {"schema.struct-size"}, std::nullopt,
       true},
      {"66, nothing else changed", {}, 66, false},
      {"64, nothing else changed", {}, 64, false},
      {"4 G", {}, 0xFFFFFFFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    mkdb::Options options;
    options.streams = 2, options.blocks = 2, options.nodes = 4;
    options.damageKinds = c.kinds;
    const mkdb::DatabaseSummary summary = Write(dir, options);
    const std::string schema = dir.Join(summary.schemaFile);
    if (c.structSize) {
      std::vector<std::uint8_t> bytes = ReadAll(schema);
      records::PutU32(bytes.data(), SchemaHeader::StructSize, *c.structSize);
      dir.Write(summary.schemaFile, bytes);
    }
    std::array<std::uint8_t, SchemaHeader::kSize> header{};
    Tovi::FileIo file;
    ASSERT_TRUE(file.Open(schema));
    file.Read(header.data(), header.size());
    const int viewSays = VerifySchemaChecksum(file, header.data());
    file.Close();

    const CheckRun run = Check(dir.Path());
    EXPECT_EQ(viewSays, c.verifies ? 1 : 0);
    const bool checkFaults = run.Has("schema.checksum") || run.Has("schema.trailer-size") || run.Has("schema.file-size");
    EXPECT_EQ(checkFaults, !c.verifies) << run.Text();
    const bool other = records::GetU32(header.data(), SchemaHeader::StructSize) != SchemaHeader::kSize;
    EXPECT_EQ(run.Count("schema.struct-size"), other ? 1u : 0u) << run.Text();
  }
}

// The node starts of a data file, by the walk.
std::vector<std::uint64_t> NodeStarts(const std::string& path) {
  struct Starts : ChunkVisitor {
    std::vector<std::uint64_t> starts;
    bool OnNode(const WalkedNode& node) override {
      if (node.state == NodeState::Whole) starts.push_back(node.start);
      return true;
    }
  } visitor;
  Tovi::FileIo file;
  if (!file.Open(path)) return {};
  WalkChunks(file, ReadBlockHeader(file), visitor);
  return visitor.starts;
}

// Links and counts of whole nodes that do not fit the walk: the check gives
// one finding per kind and file (the first node, and how many more), and the
// export of that block calls the same nodes a problem. What the writer leaves
// in a healthy file (-1, or 0, in the last node) is no fault.
TEST(CheckNodes, LinksAndCountsThatDoNotFitTheWalk) {
  using Node = records::ChunkNode;
  struct Change {
    int node;  // from the front, or -1 for the last
    const records::Field* field;
    std::int64_t value;  // kSelf: the node's own start, kBack: the first node's start
  };
  constexpr std::int64_t kSelf = -100, kBack = -200, kInPayload = -300;
  struct Case {
    const char* name;
    std::vector<Change> changes;
    std::string_view finding;  // empty: none
    const char* more;          // in the message, or nullptr
    std::uint64_t skipped = 0;  // chunks the export does not take: sizes and counts that do not fit
  };
  const Case cases[] = {
      {"nNextNodeOffset 0 in the third node", {{2, &Node::NextNodeOffset, 0}}, "data.next-link", nullptr},
      {"nNextNodeOffset -1 in the first node", {{0, &Node::NextNodeOffset, -1}}, "data.next-link", nullptr},
      {"nNextNodeOffset the node's own start", {{1, &Node::NextNodeOffset, kSelf}}, "data.next-link", nullptr},
      {"nNextNodeOffset back to the first node", {{2, &Node::NextNodeOffset, kBack}}, "data.next-link", nullptr},
      {"nNextNodeOffset inside its own payload", {{1, &Node::NextNodeOffset, kInPayload}}, "data.next-link", nullptr, 1},
      {"nNextNodeOffset the last node's own start", {{-1, &Node::NextNodeOffset, kSelf}}, "data.next-link", nullptr},
      {"uVideoStreamCount 4 G", {{0, &Node::VideoStreamCount, 0xFFFFFFFF}}, "data.stream-count", nullptr, 1},
      {"nNextNodeOffset 0 in every node but the last",
       {{0, &Node::NextNodeOffset, 0}, {1, &Node::NextNodeOffset, 0}, {2, &Node::NextNodeOffset, 0},
        {3, &Node::NextNodeOffset, 0}},
       "data.next-link", "and 3 more nodes"},
      {"nNextNodeOffset 0 in the last node", {{-1, &Node::NextNodeOffset, 0}}, "", nullptr},
      {"nNextNodeOffset -1 in the last node, as written", {}, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const db::Database database = OneBlockDatabase(dir, 5);
    const std::uint32_t block = database.Blocks()[0].id;
    const std::string path = database.BlockFilePath(block, kinds::FileKind::BlobData);
    const std::vector<std::uint64_t> starts = NodeStarts(path);
    ASSERT_EQ(starts.size(), 5u);
    std::vector<std::uint8_t> bytes = ReadAll(path);
    auto startOf = [&](int node) { return node < 0 ? starts.back() : starts[static_cast<std::size_t>(node)]; };
    for (const Change& change : c.changes) {
      const std::uint64_t start = startOf(change.node);
      std::int64_t value = change.value;
      if (value == kSelf) value = static_cast<std::int64_t>(start);
      if (value == kBack) value = static_cast<std::int64_t>(starts.front());
      if (value == kInPayload) value = static_cast<std::int64_t>(start + Node::kSize + 1);
      records::PutU32(bytes.data() + start, *change.field, static_cast<std::uint32_t>(value));
    }
    WriteAll(path, bytes);

    const CheckRun run = Check(dir.Path());
    footage::ExportRequest request;
    request.source = dir.Path();
    request.outDir = dir.Join("out");
    request.block = block;
    const footage::ExportSummary exported = footage::ExportFootage(request);
    EXPECT_EQ(exported.chunksSkipped, c.skipped);
    EXPECT_EQ(exported.chunksExported, starts.size() - c.skipped);
    if (c.finding.empty()) {
      EXPECT_TRUE(run.findings.empty()) << run.Text();
      EXPECT_FALSE(exported.Incomplete());
      continue;
    }
    ASSERT_EQ(run.Count(c.finding), 1u) << run.Text();
    const auto f = std::find_if(run.findings.begin(), run.findings.end(),
                                [&](const Finding& x) { return x.check == c.finding; });
    EXPECT_EQ(f->offset, startOf(c.changes.front().node));
    EXPECT_EQ(f->blockId, block);
    if (c.more) {
      EXPECT_NE(f->message.find(c.more), std::string::npos) << f->message;
    }
    EXPECT_GT(run.summary.errors, 0u);
    EXPECT_EQ(exported.problems, c.more ? 4u : 1u);
    EXPECT_TRUE(exported.Incomplete());
  }
}

// Block files in Data that no schema record names, whatever folder they lie
// in: one warning per block id, naming its files; names of no block file's
// form are left alone.
// Index entries point at their nodes in file order, and the check's search
// for a node goes on from the last one; an entry that points back to an
// earlier node must still be found, and the counts around it told.
TEST(CheckEntries, AnEntryPointingBackStillFindsItsNode) {
  using Entry = records::BlobIndexEntry;
  TempDir dir;
  const db::Database database = OneBlockDatabase(dir, 40);
  const std::string index = database.BlockFilePath(database.Blocks()[0].id, kinds::FileKind::BlobIndex);
  std::vector<std::uint8_t> bytes = ReadAll(index);
  const std::uint64_t entries = (bytes.size() - records::BlockHeader::kSize) / Entry::kSize;
  ASSERT_GE(entries, 3u);
  auto entryAt = [](std::uint64_t i) { return std::uint64_t{records::BlockHeader::kSize} + i * Entry::kSize; };
  ASSERT_TRUE(Check(dir.Path()).findings.empty());

  // The third entry names the first entry's node.
  const std::int32_t first = records::GetS32(bytes.data() + entryAt(0), Entry::ChunkNodeOffset);
  records::PutS32(bytes.data() + entryAt(2), Entry::ChunkNodeOffset, first);
  WriteAll(index, bytes);
  const CheckRun run = Check(dir.Path());
  EXPECT_FALSE(run.Has("index.node-missing")) << run.Text();
  std::set<std::uint64_t> counted;
  for (const Finding& f : run.findings)
    if (f.check == "index.node-count") counted.insert(*f.offset);
  // The second entry's nodes end where the third begins, before its own;
  // the third runs from the first node on, past its own nodes.
  EXPECT_EQ(counted, (std::set<std::uint64_t>{entryAt(1), entryAt(2)})) << run.Text();
}

TEST(CheckUnreferenced, BlockFilesNoRecordNames) {
  struct Expect {
    std::string file;  // from the Data folder on
    std::optional<std::uint32_t> blockId;
  };
  struct Case {
    const char* name;
    std::vector<std::string> files;  // written under Data, from a copy of a block's data file
    std::vector<Expect> findings;
  };
  const std::uint32_t foreign = 0x77777777;  // 30583 and 30583
  const Case cases[] = {
      {"a block's three files under an id of no record",
       {"30583/3058330583.bdx", "30583/3058330583.bdt", "30583/3058330583.btl"},
       {{"30583/3058330583.bdx", foreign}}},
      {"a known block's file in another block's folder", {"0009/00010001.bdt"}, {{"0009/00010001.bdt", 0x00010001}}},
      {"a block file right in Data", {"00990001.bdt"}, {{"00990001.bdt", 99u | 1u << 16}}},
      {"an extension in capitals", {"0001/00010077.BDT"}, {{"0001/00010077.BDT", 0x004D0001}}},
      {"nine digits, split by their folder", {"1234/123412345.btl"}, {{"1234/123412345.btl", 1234u | 12345u << 16}}},
      {"nine digits that nothing splits", {"123412345.btl"}, {{"123412345.btl", std::nullopt}}},
      {"two blocks in one folder", {"0001/00010003.btl", "0001/00010001.bdt.bak", "0001/00010002.bdx"},
       {{"0001/00010002.bdx", 0x00020001}, {"0001/00010003.btl", 0x00030001}}},
      {"names of no block file's form",
       {"0001/notes.txt", "0001/readme.bdt", "0001/0001.bdt", "0001/000100012.bdx", "Thumbs.db", "0001/00010001"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const db::Database database = OneBlockDatabase(dir, 3);
    const std::string data = database.Where().typeFolder + "/Data/";
    const std::vector<std::uint8_t> bytes = ReadAll(database.BlockFilePath(database.Blocks()[0].id, kinds::FileKind::BlobData));
    for (const std::string& file : c.files) {
      fs::create_directories(fs::path(data + file).parent_path());
      WriteAll(data + file, bytes);
    }
    const CheckRun run = Check(dir.Path());
    std::vector<Expect> found;
    for (const Finding& f : run.findings) {
      ASSERT_EQ(f.check, "block.unreferenced") << run.Text();
      EXPECT_EQ(f.severity, check::Severity::Warning);
      found.push_back({f.file.substr(f.file.find("/Data/") + 6), f.blockId});
    }
    ASSERT_EQ(found.size(), c.findings.size()) << run.Text();
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].file, c.findings[i].file);
      EXPECT_EQ(found[i].blockId, c.findings[i].blockId);
    }
  }
}

#ifndef _WIN32
// The fuzz target's body in every POSIX build: each file of its small tree
// emptied, cut to a few bytes, or filled with noise.
TEST(CheckFuzzBody, EndsForEachFileReplaced) {
  for (std::uint8_t file = 0; file < 16; ++file) {
    for (std::uint8_t length : {0, 3, 200}) {
      std::vector<std::uint8_t> input = {file, static_cast<std::uint8_t>(file % 3), length, 0};
      for (int i = 0; i < length; ++i) input.push_back(static_cast<std::uint8_t>(i * 37 + file));
      fuzz::CheckBody(input.data(), input.size());
    }
  }
}
#endif

}  // namespace
}  // namespace merovin::test
