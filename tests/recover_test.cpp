// Footage recovered from raw bytes: data files of a footage database written
// into noise at scattered places, some cut in two, give back exactly the
// chunks that lie whole in one piece; bytes made to look like structures
// give back nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/Cli.h"
#include "export/Export.h"
#include "export/Sha256.h"
#include "mkdb/Database.h"
#include "mkdb/Footage.h"
#include "records/Access.h"
#include "records/Layouts.h"
#include "recover/Carver.h"
#include "recover/ScanSource.h"
#include "support/CsvRows.h"
#include "support/TempDir.h"
#ifdef MEROVIN_IMAGES
#include "image/Images.h"
#include "support/Subprocess.h"
#endif

namespace merovin::test {
namespace {

namespace fs = std::filesystem;
using records::BlockHeader;
using records::ChunkNode;
using records::VideoStreamInfo;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kAlign = 4096;

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Original {
  std::uint64_t start = 0, end = 0, infoEnd = 0;  // in its data file
  std::string sha256;                              // of the payloads
};

// The chunks of an undamaged data file, node by node by their sizes.
std::vector<Original> ChunksOf(const Bytes& file) {
  std::vector<Original> chunks;
  std::uint64_t pos = static_cast<std::uint64_t>(records::GetS32(file.data(), BlockHeader::FirstNodeOffset));
  while (pos + ChunkNode::kSize <= file.size() &&
         records::GetU32(file.data() + pos, ChunkNode::SizeField) == ChunkNode::kSize) {
    const std::uint8_t* n = file.data() + pos;
    const std::uint64_t end = pos + ChunkNode::kSize + std::uint64_t{records::GetU32(n, ChunkNode::VideoDataSize)} +
                              records::GetU32(n, ChunkNode::AudioDataSize) + records::GetU32(n, ChunkNode::MetaDataSize);
    if (end > file.size()) break;
    const std::uint64_t infos = std::uint64_t{records::GetU32(n, ChunkNode::VideoStreamCount)} * VideoStreamInfo::kSize;
    if (end > pos + ChunkNode::kSize)
      chunks.push_back({pos, end, pos + ChunkNode::kSize + infos,
                        footage::Sha256Hex(n + ChunkNode::kSize, end - pos - ChunkNode::kSize)});
    pos = end;
  }
  return chunks;
}

// Where a data file is cut in two: the first 4 KiB boundary inside a chunk's
// payloads (behind its node and stream infos) of a chunk in the middle that
// is not the last.
std::uint64_t CutPoint(const std::vector<Original>& chunks) {
  for (std::size_t i = chunks.size() / 2; i + 1 < chunks.size(); ++i) {
    const std::uint64_t cut = (chunks[i].infoEnd / kAlign + 1) * kAlign;
    if (cut < chunks[i].end) return cut;
  }
  ADD_FAILURE() << "no chunk large enough to cut";
  return 0;
}

std::size_t Column(const std::vector<std::vector<std::string>>& manifest, const std::string& title) {
  const auto& header = manifest.front();
  const auto at = std::find(header.begin(), header.end(), title);
  EXPECT_NE(at, header.end()) << title;
  return static_cast<std::size_t>(at - header.begin());
}

// A piece of a data file placed in the raw file.
struct Piece {
  std::uint64_t at = 0;            // in the raw file
  std::uint64_t from = 0, to = 0;  // of its data file
  bool header = false;             // it starts with the file's block header
};

// A footage database (2 streams of 2 blocks) at root; its data files, sorted.
std::vector<std::string> FootageDataFiles(const std::string& root) {
  std::string error;
  const std::optional<mkdb::Footage> clip =
      mkdb::LoadFootage(std::string(MEROVIN_SOURCE_DIR) + "/tests/data/footage/testsrc-320x240.h264", error);
  EXPECT_TRUE(clip) << error;
  if (!clip) return {};
  mkdb::Options options;
  options.streams = 2;
  options.blocks = 2;
  options.nodes = 40;
  options.footage = &*clip;
  mkdb::DatabaseSummary summary;
  EXPECT_TRUE(mkdb::WriteDatabaseTree(root, options, summary, error)) << error;
  std::vector<std::string> dataFiles;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().extension() == ".bdt") dataFiles.push_back(entry.path().string());
  std::sort(dataFiles.begin(), dataFiles.end());
  return dataFiles;
}

// The payload hashes of a recovery's manifest, and its rows.
std::multiset<std::string> RecoveredHashes(const std::vector<std::vector<std::string>>& manifest) {
  std::multiset<std::string> hashes;
  if (manifest.empty()) return hashes;
  const std::size_t sha = Column(manifest, "payloadSha256");
  for (std::size_t r = 1; r < manifest.size(); ++r)
    if (manifest[r].size() > sha) hashes.insert(manifest[r][sha]);
  return hashes;
}

TEST(Recover, ScatteredDataFilesGiveBackTheWholeChunksOnly) {
  TempDir dir;
  const std::vector<std::string> dataFiles = FootageDataFiles(dir.Join("db"));
  ASSERT_GE(dataFiles.size(), 4u);

  // Every other file is cut in two; the second pieces lie far behind all
  // the others. Noise fills the rest.
  std::vector<Bytes> files;
  std::vector<std::vector<Original>> originals;
  std::vector<Piece> pieces, tails;
  std::multiset<std::string> expected;
  std::uint64_t cursor = 1 << 20;
  auto place = [&](std::uint64_t size) {
    const std::uint64_t at = (cursor + 64 * 1024 + kAlign - 1) / kAlign * kAlign;
    cursor = at + size;
    return at;
  };
  std::vector<std::vector<Piece*>> piecesOf(dataFiles.size());
  for (std::size_t f = 0; f < dataFiles.size(); ++f) {
    files.push_back(ReadBytes(dataFiles[f]));
    originals.push_back(ChunksOf(files.back()));
    ASSERT_GT(originals.back().size(), 10u);
    const std::uint64_t size = files.back().size();
    const std::uint64_t cut = f % 2 == 1 ? CutPoint(originals.back()) : size;
    pieces.push_back({place(cut), 0, cut, true});
    if (cut < size) tails.push_back({0, cut, size, false});
    for (const Original& c : originals.back())
      if (c.end <= cut || c.start >= cut) expected.insert(c.sha256);
  }
  cursor += 8 << 20;
  for (Piece& tail : tails) tail.at = place(tail.to - tail.from);
  Bytes raw(cursor + (1 << 20));
  std::mt19937_64 random(20);
  for (std::size_t i = 0; i + 8 <= raw.size(); i += 8) {
    const std::uint64_t v = random();
    std::memcpy(raw.data() + i, &v, 8);
  }
  std::size_t tail = 0;
  std::vector<Piece> all;
  for (std::size_t f = 0; f < files.size(); ++f) {
    std::vector<Piece> of{pieces[f]};
    if (pieces[f].to < files[f].size()) of.push_back(tails[tail++]);
    for (const Piece& p : of) {
      std::copy(files[f].begin() + static_cast<std::ptrdiff_t>(p.from), files[f].begin() + static_cast<std::ptrdiff_t>(p.to),
                raw.begin() + static_cast<std::ptrdiff_t>(p.at));
      all.push_back(p);
    }
  }
  const std::string rawPath = dir.Write("disk.raw", raw);

  const std::string out = dir.Join("out");
  std::ostringstream text, err;
  ASSERT_EQ(RunCli({"recover", rawPath, out, "--format", "json"}, text, err), 0) << err.str();
  EXPECT_NE(text.str().find("\"scanned\": " + std::to_string(raw.size())), std::string::npos) << text.str();

  const auto manifest = ReadCsvRows(out + "/" + footage::kManifestName);
  ASSERT_GT(manifest.size(), 1u);
  const std::size_t offset = Column(manifest, "sourceOffset"), how = Column(manifest, "foundBy"),
                    status = Column(manifest, "status"), reason = Column(manifest, "reason");
  std::size_t skippedForKeyFrame = 0;
  for (std::size_t r = 1; r < manifest.size(); ++r) {
    const auto& row = manifest[r];
    ASSERT_GT(row.size(), how) << r;
    const std::uint64_t at = std::stoull(row[offset]);
    const auto in = std::find_if(all.begin(), all.end(), [&](const Piece& p) { return at >= p.at && at < p.at + p.to - p.from; });
    ASSERT_NE(in, all.end()) << "a chunk outside every piece, at " << at;
    EXPECT_EQ(row[how], in->header ? "carved-block" : "carved-chunk") << at;
    if (row[status] != "exported") {
      EXPECT_NE(row[reason].find("key frame"), std::string::npos) << row[reason];
      ++skippedForKeyFrame;
    }
  }
  EXPECT_EQ(RecoveredHashes(manifest), expected);
  // The second pieces start within a group of pictures: what lies before
  // their first key frame is listed, not written.
  EXPECT_GT(skippedForKeyFrame, 0u);
  EXPECT_TRUE(fs::exists(out + "/" + footage::kSumsName));
  EXPECT_TRUE(fs::exists(out + "/" + footage::kReportName));

  // Not into a folder that holds files, unless forced.
  std::ostringstream again;
  EXPECT_EQ(RunCli({"recover", rawPath, out}, again, err), kExitBadUsage);
  EXPECT_EQ(RunCli({"recover", rawPath, out, "--force"}, again, err), 0) << err.str();
}

#ifdef MEROVIN_IMAGES
// Column values of a manifest, each with how many rows hold it.
std::map<std::string, std::size_t> Counted(const std::vector<std::vector<std::string>>& manifest, const std::string& title) {
  std::map<std::string, std::size_t> counts;
  const std::size_t at = Column(manifest, title);
  for (std::size_t r = 1; r < manifest.size(); ++r)
    if (manifest[r].size() > at) ++counts[manifest[r][at]];
  return counts;
}

// The first stream's data files deleted from an ext4 filesystem, the
// second's left live: the deleted files are carved as deleted-file by
// their names, and found again as carved-block in free space once the
// inode tables are gone; the live files' chunks are never recovered from
// the volume, and --scan all says how many it left out.
TEST(Recover, DeletedDataFilesOfAnImageVolume) {
  if (!HasTools({"mke2fs", "debugfs", "dumpe2fs"})) GTEST_SKIP() << "mke2fs, debugfs or dumpe2fs missing";
  image::EnableImages();
  TempDir dir;
  const std::vector<std::string> dataFiles = FootageDataFiles(dir.Join("tree/Recorder"));
  ASSERT_EQ(dataFiles.size(), 4u);
  std::multiset<std::string> deleted;
  std::set<std::string> deletedPaths;
  std::string removals;
  for (std::size_t f = 0; f < 2; ++f) {
    for (const Original& c : ChunksOf(ReadBytes(dataFiles[f]))) deleted.insert(c.sha256);
    const std::string path = "/" + fs::relative(dataFiles[f], dir.Join("tree")).generic_string();
    deletedPaths.insert(path);
    removals += "rm " + path + "\\n";
  }
  std::size_t live = 0;
  for (std::size_t f = 2; f < dataFiles.size(); ++f) live += ChunksOf(ReadBytes(dataFiles[f])).size();
  // The copy whose inode tables are zeroed keeps its superblock, group
  // descriptors and block bitmaps: its free space is still known.
  const ProcessResult made = Shell(
      dir.Path(), "mke2fs -q -t ext4 -b 1024 -d tree disk.ext4 8M && printf '" + removals +
                      "' | debugfs -w -f - disk.ext4 >/dev/null 2>&1 && cp disk.ext4 wiped.ext4 && "
                      "dumpe2fs wiped.ext4 2>/dev/null | sed -n 's/.*Inode table at \\([0-9]*\\)-\\([0-9]*\\).*/\\1 \\2/p' | "
                      "while read a b; do dd if=/dev/zero of=wiped.ext4 bs=1024 seek=$a count=$((b - a + 1)) "
                      "conv=notrunc 2>/dev/null; done");
  ASSERT_EQ(made.exitCode, 0) << made.err;

  struct Case {
    const char* image;
    std::vector<std::string> scan;
    const char* foundBy;
    bool leftOut;  // the summary counts the live files' chunks as left out (not recovered)
  } const cases[] = {
      {"disk.ext4", {}, "deleted-file", false},
      {"disk.ext4", {"--scan", "unallocated"}, "deleted-file", false},
      {"disk.ext4", {"--scan", "all"}, "deleted-file", true},
      {"wiped.ext4", {}, "carved-block", false},
      {"wiped.ext4", {"--scan", "all"}, "carved-block", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string out = dir.Join("o" + std::to_string(++n));
    std::vector<std::string> args{"recover", dir.Join(c.image) + "/fs", out, "--format", "json"};
    args.insert(args.end(), c.scan.begin(), c.scan.end());
    std::ostringstream text, err;
    ASSERT_EQ(RunCli(args, text, err), 0) << n << " " << err.str();
    const auto manifest = ReadCsvRows(out + "/" + footage::kManifestName);
    // Exactly the deleted files' chunks, each once, none of the live files'.
    EXPECT_EQ(RecoveredHashes(manifest), deleted) << n;
    EXPECT_EQ(Counted(manifest, "foundBy"), (std::map<std::string, std::size_t>{{c.foundBy, deleted.size()}})) << n;
    std::set<std::string> files;
    for (const auto& [file, count] : Counted(manifest, "file")) files.insert(file.substr(dir.Join(c.image).size() + 3));
    // The manifest names the deleted file a chunk lay in; the volume when
    // no name led to it.
    EXPECT_EQ(files, std::string(c.foundBy) == "deleted-file" ? deletedPaths : std::set<std::string>{""}) << n;
    EXPECT_EQ(nlohmann::json::parse(text.str())["leftOut"], c.leftOut ? live : 0) << n << text.str();
  }

  // Each stream's footage decodes from its first frame on.
  if (!HasTools({"ffprobe"})) return;
  for (const auto& entry : fs::directory_iterator(dir.Join("o1")))
    if (entry.path().extension() == ".h264") {
      const ProcessResult probe = Shell(dir.Path(), "ffprobe -v error -count_frames -show_entries "
                                                    "stream=nb_read_frames -of csv '" + entry.path().string() + "'");
      EXPECT_EQ(probe.exitCode, 0) << probe.err;
      EXPECT_EQ(probe.err, "") << entry.path();
    }
}

// A volume that holds no filesystem: its free space is not known, so only
// --scan all scans it.
TEST(Recover, AVolumeWithoutFilesystemIsScannedOnlyWhole) {
  image::EnableImages();
  TempDir dir;
  constexpr std::size_t kSector = 512, kSectors = 256;
  Bytes disk(kSector * (kSectors + 1), 0x4D);
  std::fill(disk.begin(), disk.begin() + kSector, 0);
  std::uint8_t* entry = disk.data() + 446;  // the first partition: type 0x83 from sector 1 on
  entry[4] = 0x83;
  for (int i = 0; i < 4; ++i) {  // its first sector and its length, little-endian
    entry[8 + i] = static_cast<std::uint8_t>(1u >> (8 * i));
    entry[12 + i] = static_cast<std::uint8_t>(kSectors >> (8 * i));
  }
  disk[510] = 0x55, disk[511] = 0xAA;
  const std::string volume = dir.Write("disk.raw", disk) + "/p1";
  struct Case {
    std::vector<std::string> scan;
    int status;
  } const cases[] = {{{}, kExitBadUsage}, {{"--scan", "unallocated"}, kExitBadUsage}, {{"--scan", "all"}, 1}};
  int n = 0;
  for (const Case& c : cases) {
    std::vector<std::string> args{"recover", volume, dir.Join("o" + std::to_string(++n))};
    args.insert(args.end(), c.scan.begin(), c.scan.end());
    std::ostringstream out, err;
    EXPECT_EQ(RunCli(args, out, err), c.status) << n << " " << err.str();
    if (c.status == kExitBadUsage) {
      EXPECT_NE(err.str().find("no filesystem"), std::string::npos) << err.str();
    }
  }
}
#endif

TEST(Recover, UsageAndUnreadableSource) {
  TempDir dir;
  const std::string noise = dir.Write("noise.raw", Bytes(64 * 1024, 0x4D));
  struct Case {
    std::vector<std::string> args;
    int status;
  } const cases[] = {
      {{"recover", dir.Join("missing.raw"), dir.Join("o1")}, kExitNoDatabase},
      {{"recover", noise, dir.Join("o2"), "--scan", "unallocated"}, kExitBadUsage},
      {{"recover", noise, dir.Join("o3"), "--stream", "not a guid"}, kExitBadUsage},
      {{"recover", noise, dir.Join("o4")}, 1},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunCli(c.args, out, err), c.status) << c.args[2] << " " << err.str();
  }
}

// Bytes made up to look like structures, read from memory.
class CountingSink final : public recover::CarveSink {
 public:
  void OnChunk(const recover::CarvedChunk&) override { ++chunks; }
  std::uint64_t chunks = 0;
};

// A source of the same bytes over and over, made on demand.
class RepeatReader final : public Tovi::Reader {
 public:
  RepeatReader(Bytes unit, std::uint64_t count) : unit_(std::move(unit)), size_(unit_.size() * count) {}
  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override {
    auto* to = static_cast<std::uint8_t*>(buffer);
    std::size_t n = 0;
    for (; n < count && offset + n < size_; ++n) to[n] = unit_[(offset + n) % unit_.size()];
    return n;
  }

 private:
  Bytes unit_;
  std::uint64_t size_;
};

// A node, its stream infos and (unless told otherwise) its video bytes.
Bytes Node(std::uint32_t video, std::uint32_t infos, std::int32_t prev, std::int32_t next, std::uint32_t infoSize = 42,
           std::optional<std::uint32_t> written = std::nullopt) {
  // Made at its largest size at once and only ever cut: growing it makes
  // MinGW's GCC warn of an out-of-bounds move that cannot happen.
  const std::size_t head = ChunkNode::kSize + std::size_t{infos} * VideoStreamInfo::kSize;
  const std::size_t total = ChunkNode::kSize + std::size_t{written.value_or(video)};
  Bytes b(std::max(head, total), 0x11);
  std::fill_n(b.begin(), head, std::uint8_t{0});
  records::PutU32(b.data(), ChunkNode::SizeField, ChunkNode::kSize);
  records::PutU32(b.data(), ChunkNode::VideoDataSize, video);
  records::PutU32(b.data(), ChunkNode::VideoStreamCount, infos);
  records::PutS32(b.data(), ChunkNode::PrevNodeOffset, prev);
  records::PutS32(b.data(), ChunkNode::NextNodeOffset, next);
  for (std::uint32_t i = 0; i < infos; ++i)
    records::PutU32(b.data() + ChunkNode::kSize + i * VideoStreamInfo::kSize, VideoStreamInfo::SizeField, infoSize);
  b.resize(total);
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A chunk cut in two by other bytes: read through extents that join its
// pieces in order (a deleted file's blocks), it is one chunk whose place is
// its node's in the source; each piece carved on its own (two runs of free
// blocks) gives nothing.
TEST(Recover, ExtentsJoinPiecesInOrderAndNothingIsGluedAcrossAreas) {
  const Bytes chunk = Join({Node(300, 1, -1, -1), Bytes(13, 0xEE)});
  const std::uint64_t cut = 200, gap = 4096, lead = 100;
  const Bytes disk = Join({Bytes(lead, 0xEE), Bytes(chunk.begin(), chunk.begin() + cut), Bytes(gap, 0x4D),
                           Bytes(chunk.begin() + cut, chunk.end())});
  const auto source = std::make_shared<recover::SpanReader>(disk.data(), disk.size());
  const std::uint64_t rest = chunk.size() - cut;
  const std::vector<recover::AreaExtent> joined{{0, 0, lead + cut}, {lead + cut, lead + cut + gap, rest}};
  struct Case {
    const char* name;
    std::vector<std::vector<recover::AreaExtent>> areas;
    std::vector<std::uint64_t> nodes;  // where the recovered chunks' nodes lie in the source
  } const cases[] = {
      {"joined in file order", {joined}, {lead}},
      {"each piece on its own", {{joined[0]}, {{0, joined[1].source, rest}}}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint64_t> nodes;
    for (const auto& extents : c.areas) {
      recover::ScanArea area{recover::ExtentReader(source, extents), extents, ""};
      class Places final : public recover::CarveSink {
       public:
        Places(const recover::ScanArea& a, std::vector<std::uint64_t>& to) : area_(a), to_(to) {}
        void OnChunk(const recover::CarvedChunk& found) override { to_.push_back(area_.SourceOffset(found.offset)); }

       private:
        const recover::ScanArea& area_;
        std::vector<std::uint64_t>& to_;
      } places(area, nodes);
      EXPECT_EQ(area.reader->Size(), extents.back().at + extents.back().length) << c.name;
      recover::Carve(*area.reader, places);
    }
    EXPECT_EQ(nodes, c.nodes) << c.name;
  }
}

TEST(Recover, BytesMadeToLookLikeStructuresGiveNothingFalse) {
  Bytes header(BlockHeader::kSize, 0);
  records::PutU32(header.data(), BlockHeader::StructSize, BlockHeader::kSize);
  records::PutU32(header.data(), BlockHeader::BlockType, BlockHeader::kTypeDataNormal);
  records::PutS32(header.data(), BlockHeader::FirstNodeOffset, BlockHeader::kSize);
  records::PutS32(header.data(), BlockHeader::LastNodeOffset, 1000);
  header[BlockHeader::StreamId.offset] = 1;
  Bytes overlapping = Node(300, 1, -1, -1);
  const Bytes inner = Node(100, 1, -1, -1);
  std::copy(inner.begin(), inner.end(), overlapping.begin() + 150);
  struct Case {
    const char* name;
    Bytes unit;
    std::uint64_t repeat;
    std::uint64_t chunks;
  } const cases[] = {
      {"the value 77 everywhere", Bytes(4096, 77), 256, 0},
      {"77 as a size field everywhere", Bytes{77, 0, 0, 0}, 64 * 1024, 0},
      {"sizes past the end", Node(0xFFFFFF00u, 1, -1, -1, 42, 1000), 1, 0},
      {"more stream infos than a node holds", Node(42 * 17, 17, -1, -1), 1, 0},
      {"a stream info of the wrong size", Node(200, 2, -1, -1, 41), 1, 0},
      {"links that do not agree with the sizes", Join({Node(100, 1, -1, 300), Node(100, 1, 0, 500)}), 1, 0},
      // The second node lies in the first one's payloads: one chunk, never both.
      {"nodes overlapping one another", overlapping, 1, 1},
      {"a million false headers", header, 1000 * 1000, 0},
      // The control: one chunk that says it is the last of its block.
      {"one whole last chunk", Join({Bytes(13, 0xEE), Node(100, 1, -1, -1), Bytes(7, 0xEE)}), 1, 1},
  };
  for (const Case& c : cases) {
    RepeatReader source(c.unit, c.repeat);
    CountingSink sink;
    const recover::CarveResult result = recover::Carve(source, sink);
    EXPECT_EQ(sink.chunks, c.chunks) << c.name;
    EXPECT_EQ(result.chunks, c.chunks) << c.name;
    EXPECT_EQ(result.blocks, 0u) << c.name;
    EXPECT_EQ(result.scanned, source.Size()) << c.name;
  }
}

}  // namespace
}  // namespace merovin::test
