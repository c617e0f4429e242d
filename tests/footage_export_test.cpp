// The footage export and the real clip behind it: merovin-mkdb --footage
// puts the clip's frames into the chunks, and the export gets them out again
// byte for byte, with hashes, through damage, without touching the database.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "cli/Cli.h"
#include "export/Export.h"
#include "export/ExportText.h"
#include "export/Sha256.h"
#include "mkdb/Database.h"
#include "mkdb/Footage.h"
#include "records/Access.h"
#include "support/CsvRows.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

namespace fs = std::filesystem;
using records::Field;
using records::VideoStreamInfo;

const std::string kClipH264 = std::string(MEROVIN_SOURCE_DIR) + "/tests/data/footage/testsrc-320x240.h264";
const std::string kClipHevc = std::string(MEROVIN_SOURCE_DIR) + "/tests/data/footage/testsrc-320x240.h265";

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

// The full path of a program on PATH, or "".
std::string OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return dir + "/" + program;
  return {};
}

mkdb::Footage LoadClip(const std::string& path) {
  std::string error;
  std::optional<mkdb::Footage> clip = mkdb::LoadFootage(path, error);
  EXPECT_TRUE(clip) << error;
  return clip ? *clip : mkdb::Footage{};
}

// A database whose streams record the clip: 2 streams (the first with audio
// chunks), 2 blocks each.
struct FootageDatabase {
  TempDir dir;
  mkdb::Footage clip;
  mkdb::DatabaseSummary summary;
  std::string root;

  explicit FootageDatabase(bool damage = false, const std::string& clipPath = kClipH264)
      : clip(LoadClip(clipPath)) {
    mkdb::Options options;
    options.streams = 2;
    options.blocks = 2;
    options.nodes = 40;
    options.damage = damage;
    options.footage = &clip;
    std::string error;
    root = dir.Join("db");
    EXPECT_TRUE(mkdb::WriteDatabaseTree(root, options, summary, error)) << error;
  }
};

struct CliRun {
  int status = -1;
  std::string out, err;
};

CliRun Export(std::vector<std::string> args) {
  args.insert(args.begin(), "export");
  std::ostringstream out, err;
  CliRun run;
  run.status = RunCli(args, out, err);
  run.out = out.str(), run.err = err.str();
  return run;
}

// The manifest's lines, split at commas outside quotes.
std::vector<std::vector<std::string>> Manifest(const std::string& outDir) {
  return ReadCsvRows(outDir + "/" + footage::kManifestName);
}

// Column of the manifest by its title.
std::size_t Column(const std::vector<std::vector<std::string>>& manifest, const std::string& title) {
  const auto& header = manifest.front();
  return static_cast<std::size_t>(std::find(header.begin(), header.end(), title) - header.begin());
}

std::vector<std::string> FilesIn(const std::string& dir, const std::string& extension) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == extension) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// Every file below root with its bytes and its times.
struct TreeState {
  std::map<std::string, std::pair<std::vector<std::uint8_t>, struct stat>> files;
  static TreeState Of(const std::string& root) {
    TreeState state;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      auto& [bytes, info] = state.files[entry.path().string()];
      bytes = ReadBytes(entry.path().string());
      ::stat(entry.path().c_str(), &info);
    }
    return state;
  }
  void ExpectSame(const TreeState& now) const {
    ASSERT_EQ(files.size(), now.files.size());
    for (const auto& [path, was] : files) {
      const auto& [bytes, info] = now.files.at(path);
      EXPECT_EQ(bytes, was.first) << path;
      EXPECT_EQ(info.st_mtim.tv_sec, was.second.st_mtim.tv_sec) << path;
      EXPECT_EQ(info.st_mtim.tv_nsec, was.second.st_mtim.tv_nsec) << path;
      EXPECT_EQ(info.st_ctim.tv_nsec, was.second.st_ctim.tv_nsec) << path;
      EXPECT_EQ(info.st_mode, was.second.st_mode) << path;
    }
  }
};

// ffprobe's count of the frames it decodes, or -1 when it fails.
int DecodedFrames(const std::string& ffprobe, const std::string& file) {
  const ProcessResult r = RunProgram(ffprobe, {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                               "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", file});
  if (r.exitCode != 0) return -1;
  return std::atoi(r.out.c_str());
}

TEST(Footage, ClipsAreCutIntoFramesOfTheirKinds) {
  // The counts ffprobe -show_frames gives for the two clips.
  for (const std::string& path : {kClipH264, kClipHevc}) {
    const mkdb::Footage clip = LoadClip(path);
    EXPECT_EQ(clip.width, 320) << path;
    EXPECT_EQ(clip.height, 240) << path;
    ASSERT_EQ(clip.frames.size(), 50u) << path;
    std::map<std::uint16_t, int> kinds;
    std::vector<std::uint8_t> joined;
    for (const mkdb::FootageFrame& f : clip.frames) {
      ++kinds[f.encType];
      joined.insert(joined.end(), f.bytes.begin(), f.bytes.end());
    }
    EXPECT_EQ(kinds[VideoStreamInfo::kEncI], 2) << path;
    EXPECT_EQ(kinds[VideoStreamInfo::kEncP], 16) << path;
    EXPECT_EQ(kinds[VideoStreamInfo::kEncB], 32) << path;
    EXPECT_EQ(clip.frames.front().encType, VideoStreamInfo::kEncI) << path;
    EXPECT_EQ(joined, ReadBytes(path)) << path << ": the frames are the whole clip, in order";
  }
}

TEST(Footage, BadClipsAreRefused) {
  std::string error;
  EXPECT_FALSE(mkdb::ParseFootage({1, 2, 3, 4, 5}, mkdb::FootageCodec::H264, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(mkdb::LoadFootage(kClipH264 + ".missing", error));
  EXPECT_FALSE(mkdb::LoadFootage(std::string(MEROVIN_SOURCE_DIR) + "/tests/data/footage/README.md", error));
}

// The export of the whole clean database: the frames of each stream are the
// clip's frames in chain order, the manifest has a line per chunk, the sums
// and the source hashes hold, and nothing in the database changed.
TEST(FootageExport, WholeDatabaseGivesTheClipBack) {
  for (const std::string& clipPath : {kClipH264, kClipHevc}) {
    FootageDatabase db(false, clipPath);
    const TreeState before = TreeState::Of(db.root);
    const std::string out = db.dir.Join("out");
    const CliRun run = Export({db.root, out});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("exported: 160 chunks"), std::string::npos) << run.out;

    // Each stream's frames are the clip's from its start, each perhaps with
    // the zero bytes behind it that merovin-mkdb's layout added.
    const auto manifest = Manifest(out);
    EXPECT_EQ(manifest.size(), 1u + 160u);
    std::map<std::string, std::vector<std::uint8_t>> expected;
    std::map<std::string, std::size_t> frameNo;
    for (std::size_t i = 1; i < manifest.size(); ++i) {
      const std::string output = manifest[i][Column(manifest, "output")];
      if (output.empty()) continue;
      const mkdb::FootageFrame& f = db.clip.frames[frameNo[output]++ % db.clip.frames.size()];
      EXPECT_EQ(manifest[i][Column(manifest, "frameKind")], std::string(1, "??IPB"[f.encType]));
      const std::size_t bytes = std::stoul(manifest[i][Column(manifest, "frameBytes")]);
      ASSERT_GE(bytes, f.bytes.size());
      std::vector<std::uint8_t>& e = expected[output];
      e.insert(e.end(), f.bytes.begin(), f.bytes.end());
      e.resize(e.size() + bytes - f.bytes.size(), 0);
    }
    const std::string extension = clipPath == kClipH264 ? ".h264" : ".h265";
    ASSERT_EQ(FilesIn(out, extension).size(), 2u);
    // Stream 0 has an audio chunk after every third frame: 30 frames a block.
    EXPECT_EQ(frameNo.begin()->second, 60u);
    EXPECT_EQ(frameNo.rbegin()->second, 80u);
    for (const auto& [name, bytes] : expected) EXPECT_TRUE(ReadBytes(out + "/" + name) == bytes) << name;
    for (std::size_t i = 1; i < manifest.size(); ++i)
      EXPECT_EQ(manifest[i][Column(manifest, "status")], "exported");
    // SHA256SUMS names every other file of the folder, with its hash.
    std::istringstream sums(ReadText(out + "/" + footage::kSumsName));
    std::size_t listed = 0;
    for (std::string line; std::getline(sums, line); ++listed) {
      const std::string name = line.substr(66), digest = line.substr(0, 64);
      const auto hash = footage::HashFile(out + "/" + name);
      ASSERT_TRUE(hash) << name;
      EXPECT_EQ(hash->sha256, digest) << name;
    }
    EXPECT_EQ(listed + 1, static_cast<std::size_t>(std::distance(fs::directory_iterator(out), fs::directory_iterator())));
    // The report holds each source data file's hash.
    const std::string report = ReadText(out + "/" + footage::kReportName);
    for (const auto& entry : fs::recursive_directory_iterator(db.root + "/Database")) {
      if (entry.path().extension() != ".bdt") continue;
      const auto hash = footage::HashFile(entry.path().string());
      EXPECT_NE(report.find(hash->sha256), std::string::npos) << entry.path();
    }
    before.ExpectSame(TreeState::Of(db.root));
  }
}

TEST(FootageExport, ExternalToolsAgree) {
  const std::string ffprobe = OnPath("ffprobe"), sha256sum = OnPath("sha256sum");
  if (ffprobe.empty()) GTEST_SKIP() << "ffprobe (Debian package ffmpeg) is not installed; scripts/install-deps.sh installs it";
  for (bool damage : {false, true}) {
    FootageDatabase db(damage);
    const std::string out = db.dir.Join("out");
    const CliRun run = Export({db.root, out});
    ASSERT_EQ(run.status, damage ? 1 : 0) << run.err;
    const auto manifest = Manifest(out);
    std::map<std::string, int> written;  // frames per output file
    for (std::size_t i = 1; i < manifest.size(); ++i)
      if (manifest[i][Column(manifest, "status")] == "exported" && !manifest[i][Column(manifest, "output")].empty())
        ++written[manifest[i][Column(manifest, "output")]];
    ASSERT_EQ(written.size(), 2u);
    for (const auto& [name, count] : written) {
      const int decoded = DecodedFrames(ffprobe, out + "/" + name);
      // Behind damage a frame may miss its reference, but the stream decodes.
      if (damage) {
        EXPECT_GT(decoded, count * 9 / 10) << name;
      } else {
        EXPECT_EQ(decoded, count) << name;
      }
    }
    if (!sha256sum.empty()) {
      const ProcessResult check = RunProgram("/bin/sh", {"-c", "cd \"$0\" && \"$1\" -c --strict SHA256SUMS", out, sha256sum});
      EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }
  }
}

// After damage the export goes on behind each damaged range, and the report
// names every range of a data file with the time it lost.
TEST(FootageExport, DamageIsSkippedAndReported) {
  FootageDatabase db(true);
  const TreeState before = TreeState::Of(db.root);
  const std::string out = db.dir.Join("out");
  const CliRun run = Export({db.root, out});
  ASSERT_EQ(run.status, 1) << run.err;
  const std::string report = ReadText(out + "/" + footage::kReportName);
  int dataDamage = 0;
  for (const mkdb::DamageNote& note : db.summary.damage) {
    if (note.kind == mkdb::DamageKind::SchemaChecksum) continue;
    ++dataDamage;
    // Skipped from the broken node, the first torn-write byte or the cut node.
    const std::uint64_t start = note.offset;
    const std::string where = note.file.substr(note.file.find("Database/")) + " [block";
    const std::size_t at = report.find(where);
    ASSERT_NE(at, std::string::npos) << note.Describe();
    EXPECT_NE(report.find("bytes " + std::to_string(start) + " to "), std::string::npos) << note.Describe();
  }
  EXPECT_NE(run.out.find("skipped:  0 chunks, " + std::to_string(dataDamage) + " damaged ranges"), std::string::npos)
      << run.out;
  EXPECT_NE(report.find("time lost:         0.040000 s"), std::string::npos);
  const auto manifest = Manifest(out);
  int skippedLines = 0;
  for (std::size_t i = 1; i < manifest.size(); ++i)
    if (manifest[i][Column(manifest, "status")] == "skipped") {
      ++skippedLines;
      EXPECT_EQ(manifest[i][Column(manifest, "reason")].rfind("damaged: ", 0), 0u);
    }
  EXPECT_EQ(skippedLines, dataDamage);
  before.ExpectSame(TreeState::Of(db.root));
}

// What the request picks, and the statuses of requests that cannot run.
TEST(FootageExport, RequestsPickTheirChunksOrFailClearly) {
  FootageDatabase db;
  const std::string block = "00010002";  // the second block of the first stream
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int status;
    int chunks;  // manifest lines, when the export ran
  } cases[] = {
      // With the 7 chunks from the key frame in the block before it.
      {"one block", {"--block", block}, 0, 40 + 7},
      {"a stream by GUID and index", {"--stream", "STREAM, 1"}, 0, 80},
      {"a stream by GUID alone", {"--stream", "STREAM"}, 0, 160},
      // Stream 0: frames at 0 to 200 ms and audio at 100 ms; stream 1: frames at 7 to 167 ms.
      {"a time range", {"--from", "1772323200000000", "--to", "2026/03/01 00:00:00.200"}, 0, 7 + 5},
      {"a time range and a block", {"--block", "00010001", "--to", "1772323200000000"}, 0, 1},
      {"an unknown block", {"--block", "00090009"}, 3, -1},
      {"an unknown stream", {"--stream", "00000000-0000-0000-0000-000000000000"}, 3, -1},
      {"a bad stream text", {"--stream", "camera one"}, 3, -1},
      {"a time range before the recording", {"--to", "1000"}, 3, -1},
      {"a bad time", {"--from", "yesterday"}, 2, -1},
      {"a bad block id", {"--block", "12x"}, 2, -1},
  };
  std::string streamGuid;  // the camera's, from a block header
  for (const auto& entry : fs::recursive_directory_iterator(db.root + "/Database"))
    if (entry.path().filename() == "00010001.bdt")
      streamGuid = records::GetGuid(ReadBytes(entry.path().string()).data(), records::BlockHeader::StreamId).ToString(1);
  int n = 0;
  for (const Case& c : cases) {
    std::vector<std::string> args = {db.root, db.dir.Join("out" + std::to_string(n++))};
    for (std::string option : c.options) {
      if (const auto at = option.find("STREAM"); at != std::string::npos) option.replace(at, 6, streamGuid);
      args.push_back(option);
    }
    const CliRun run = Export(args);
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
    if (c.chunks >= 0 && run.status == 0) {
      EXPECT_EQ(Manifest(args[1]).size(), 1u + c.chunks) << c.name;
    }
    if (c.status != 0) {
      EXPECT_FALSE(run.err.empty()) << c.name;
      EXPECT_FALSE(fs::exists(args[1])) << c.name << ": nothing is left behind";
    }
  }
}

TEST(FootageExport, OutputFolderRules) {
  FootageDatabase db;
  const std::string out = db.dir.Join("out");
  ASSERT_EQ(Export({db.root, out}).status, 0);
  const std::string sums = ReadText(out + "/" + footage::kSumsName);
  EXPECT_EQ(Export({db.root, out}).status, 2) << "a folder that is not empty needs --force";
  EXPECT_EQ(ReadText(out + "/" + footage::kSumsName), sums);
  EXPECT_EQ(Export({db.root, out, "--force"}).status, 0);
  const TreeState before = TreeState::Of(db.root);
  for (const std::string& inside : {db.root + "/Database/out", db.root + "/Database"}) {
    const CliRun run = Export({db.root, inside, "--force"});
    EXPECT_EQ(run.status, 2) << inside;
    EXPECT_NE(run.err.find("inside the database"), std::string::npos) << run.err;
  }
  before.ExpectSame(TreeState::Of(db.root));
  EXPECT_EQ(Export({db.dir.Join("nothing-here"), db.dir.Join("out2")}).status, 3);
  EXPECT_EQ(Export({db.root}).status, 2);
}

// A write that fails fails the export, though the bytes are hashed and
// written behind the walk and the failure shows only later: each case sends
// one of the files the export writes to a full disk.
TEST(FootageExport, AFailedWriteFailsTheExport) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  FootageDatabase db;
  footage::ExportRequest request;
  request.source = db.root;
  request.outDir = db.dir.Join("whole");
  const footage::ExportSummary whole = footage::ExportFootage(request);
  ASSERT_EQ(whole.status, footage::ExportStatus::Done) << whole.message;
  ASSERT_GE(whole.files.size(), 6u);
  for (const std::string& name : whole.files) {
    request.outDir = db.dir.Join("full-" + name);
    fs::create_directories(request.outDir);
    fs::create_symlink("/dev/full", fs::path(request.outDir) / name);
    request.force = true;
    const footage::ExportSummary failed = footage::ExportFootage(request);
    EXPECT_EQ(failed.status, footage::ExportStatus::WriteFailed) << name;
    // The message names the file and the system's reason; the summary says
    // nothing was written or checked that was not.
    EXPECT_EQ(failed.message, "cannot write " + request.outDir + "/" + name + ": No space left on device");
    EXPECT_EQ(std::count(failed.files.begin(), failed.files.end(), name), 0) << name;
    const std::string text = footage::SummaryText(failed, request.outDir);
    EXPECT_EQ(text.find("FAILED:   " + failed.message + "\n"), 0u) << text;
    EXPECT_EQ(text.find("exported:"), std::string::npos) << text;
    EXPECT_NE(text.find(" is incomplete: "), std::string::npos) << text;
    EXPECT_EQ(text.find("checked by") != std::string::npos, name != footage::kSumsName) << text;
  }
}

// The chunks a list names, and a named offset where no node stands.
TEST(FootageExport, ChosenChunks) {
  FootageDatabase db;
  const std::string all = db.dir.Join("all");
  ASSERT_EQ(Export({db.root, all}).status, 0);
  const auto manifest = Manifest(all);
  footage::ExportRequest request;
  request.source = db.root;
  request.outDir = db.dir.Join("chosen");
  const std::uint32_t block = static_cast<std::uint32_t>(std::stoul(manifest[1][Column(manifest, "block")].substr(0, 4)) |
                                                         std::stoul(manifest[1][Column(manifest, "block")].substr(4)) << 16);
  for (int row : {2, 5, 9})
    request.chunks.push_back({block, std::stoull(manifest[row][Column(manifest, "offset")])});
  request.chunks.push_back({block, 90});  // inside the first node
  std::vector<footage::ExportProgress> told;
  const footage::ExportSummary summary =
      footage::ExportFootage(request, [&](const footage::ExportProgress& p) { told.push_back(p); });
  EXPECT_EQ(summary.status, footage::ExportStatus::Done);
  EXPECT_EQ(summary.chunksExported, 4u);  // the first chosen is no key frame: the one before it is
  EXPECT_EQ(summary.chunksBeforeRange, 1u);
  EXPECT_EQ(summary.chunksSkipped, 1u);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back().done, told.back().total);
  const auto chosen = Manifest(request.outDir);
  ASSERT_EQ(chosen.size(), 6u);
  const int rows[] = {1, 2, 5, 9};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(chosen[i][Column(chosen, "payloadSha256")], manifest[rows[i - 1]][Column(manifest, "payloadSha256")]);
    EXPECT_EQ(chosen[i][Column(chosen, "beforeRange")], i == 1 ? "true" : "false");
  }
  EXPECT_EQ(chosen[5][Column(chosen, "reason")], "no whole chunk node stands at this offset");

  std::atomic<bool> cancel{true};
  request.outDir = db.dir.Join("cancelled");
  request.chunks.clear();
  EXPECT_EQ(footage::ExportFootage(request, {}, &cancel).status, footage::ExportStatus::Cancelled);
}

// Hostile sizes and links: each is reported in the report and the manifest,
// and nothing the file does not hold is written.
TEST(FootageExport, HostileSizesAndLoopsAreReported) {
  FootageDatabase db;
  const std::string clean = db.dir.Join("clean");
  ASSERT_EQ(Export({db.root, clean, "--block", "00010001"}).status, 0);
  const auto manifest = Manifest(clean);
  const std::string dataFile = db.root + "/" + manifest[1][Column(manifest, "file")];
  std::vector<std::uint8_t> bytes = ReadBytes(dataFile);
  auto nodeAt = [&](std::size_t row) { return bytes.data() + std::stoull(manifest[row][Column(manifest, "offset")]); };
  using Node = records::ChunkNode;
  struct Case {
    std::size_t row;  // the manifest row of the chunk changed
    const Field* field;
    std::uint32_t value;  // written as is, or added to the node's offset (nNextNodeOffset)
    const char* reason;
  };
  const std::uint64_t row5 = std::stoull(manifest[5][Column(manifest, "offset")]);
  const Case cases[] = {
      {2, &Node::VideoStreamCount, 0x10000000u, "does not fit uVideoDataSize"},
      {5, &Node::NextNodeOffset, static_cast<std::uint32_t>(row5 + 100), "overlap the next node"},
      {manifest.size() - 1, &Node::MetaDataSize, 0x7FFFFFF0u, "past the end of the file"},
  };
  for (const Case& c : cases) records::PutU32(nodeAt(c.row), *c.field, c.value);
  std::ofstream(dataFile, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                  static_cast<std::streamsize>(bytes.size()));
  // The chain of the first stream loops: its last block names its first as next.
  const std::string lastBlock = db.root + "/" + manifest[1][Column(manifest, "file")];
  std::string looped = lastBlock;
  looped.replace(looped.rfind("00010001"), 8, "00010002");
  std::vector<std::uint8_t> header = ReadBytes(looped);
  records::PutU32(header.data(), records::BlockHeader::NextBlockId, 0x00010001u);
  std::ofstream(looped, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(header.data()),
                                                                static_cast<std::streamsize>(header.size()));

  const std::string out = db.dir.Join("out");
  const CliRun run = Export({db.root, out});
  EXPECT_EQ(run.status, 1) << run.err;
  const auto hostile = Manifest(out);
  const std::string report = ReadText(out + "/" + footage::kReportName);
  for (const Case& c : cases) {
    const std::string offset = manifest[c.row][Column(manifest, "offset")];
    bool found = false;
    for (const auto& row : hostile)
      if (row[Column(hostile, "offset")] == offset && row[Column(hostile, "file")] == manifest[1][Column(manifest, "file")]) {
        found = true;
        EXPECT_EQ(row[Column(hostile, "status")], "skipped") << offset;
        EXPECT_NE(row[Column(hostile, "reason")].find(c.reason), std::string::npos) << row[Column(hostile, "reason")];
      }
    EXPECT_TRUE(found) << c.reason;
    // Sizes past the end make the last chunk damage, as a broken node is;
    // the other two are chunks skipped with a problem each.
    if (c.row != manifest.size() - 1) {
      EXPECT_NE(report.find("at " + offset + ": "), std::string::npos) << c.reason;
    }
  }
  EXPECT_NE(report.find("back into itself"), std::string::npos) << report;
  EXPECT_NE(run.out.find("skipped:  2 chunks, 1 damaged ranges"), std::string::npos) << run.out;
}

// The time and the data file position of the first stream's video chunk
// number n (from 0), by the manifest of the whole export.
struct VideoChunkAt {
  std::string stream, file, time;
  std::uint64_t frameAt = 0;  // where its frame bytes begin in the data file
};
VideoChunkAt FirstStreamVideoChunk(const std::vector<std::vector<std::string>>& manifest, int n) {
  const std::string stream = manifest[1][Column(manifest, "stream")];
  for (std::size_t i = 1; i < manifest.size(); ++i) {
    const auto& row = manifest[i];
    if (row[Column(manifest, "stream")] != stream || row[Column(manifest, "output")].empty() || n-- > 0) continue;
    return {stream, row[Column(manifest, "file")], row[Column(manifest, "time")],
            std::stoull(row[Column(manifest, "offset")]) + records::ChunkNode::kSize +
                std::stoull(row[Column(manifest, "uVideoStreamCount")]) * VideoStreamInfo::kSize};
  }
  ADD_FAILURE() << "no video chunk " << n;
  return {};
}

// An export from the middle of a group of pictures starts at the key frame
// before it, in the block before where it must, and decodes without an
// error; the chunks added are marked in the manifest and counted.
TEST(FootageExport, RangesStartAtTheirKeyFrame) {
  const std::string ffprobe = OnPath("ffprobe");
  FootageDatabase db;
  const std::string all = db.dir.Join("all");
  ASSERT_EQ(Export({db.root, all}).status, 0);
  const auto whole = Manifest(all);
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int before;  // chunks added in front
  } cases[] = {
      // Frame 30 of the clip, first of the block; the key frame is frame 25.
      {"a block", {"--block", "00010002"}, 7},
      // Frame 10; frame 0 is the key frame. The other stream starts later in its group.
      {"a time range", {"--from", FirstStreamVideoChunk(whole, 10).time}, 13 + 10},
      {"a time range of one stream", {"--from", FirstStreamVideoChunk(whole, 10).time, "--stream", whole[1][0]}, 13},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {db.root, db.dir.Join(std::string("out-") + c.name)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun run = Export(args);
    ASSERT_EQ(run.status, 0) << c.name << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("(" + std::to_string(c.before) + " chunks before the range, from its key frame)"),
              std::string::npos) << c.name << "\n" << run.out;
    const auto manifest = Manifest(args[1]);
    std::map<std::string, int> frames;       // per output file
    std::map<std::string, bool> inRange;     // a chunk asked for was met
    int before = 0;
    for (std::size_t i = 1; i < manifest.size(); ++i) {
      const auto& row = manifest[i];
      const std::string output = row[Column(manifest, "output")], stream = row[Column(manifest, "stream")];
      const bool added = row[Column(manifest, "beforeRange")] == "true";
      before += added;
      EXPECT_FALSE(added && inRange[stream]) << c.name << ": the chunks added lie in front of the range";
      inRange[stream] = inRange[stream] || !added;
      if (output.empty()) continue;
      if (frames[output]++ == 0) {
        EXPECT_EQ(row[Column(manifest, "frameKind")], "I") << c.name << " " << output;
      }
    }
    EXPECT_EQ(before, c.before) << c.name;
    if (ffprobe.empty()) continue;
    for (const auto& [output, count] : frames) {
      const ProcessResult r = RunProgram(ffprobe, {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                                   "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0",
                                                   args[1] + "/" + output});
      EXPECT_EQ(r.exitCode, 0) << c.name << " " << output;
      EXPECT_EQ(r.err, "") << c.name << " " << output;
      EXPECT_EQ(std::atoi(r.out.c_str()), count) << c.name << " " << output;
    }
  }
  if (ffprobe.empty()) GTEST_SKIP() << "ffprobe (Debian package ffmpeg) is not installed; the manifests were checked";
}

// Where no key frame lies before the range, the export says so, naming the
// stream and the time, exports what was asked and exits 1.
TEST(FootageExport, NoKeyFrameBeforeTheRangeIsSaid) {
  FootageDatabase db;
  const std::string all = db.dir.Join("all");
  ASSERT_EQ(Export({db.root, all}).status, 0);
  const auto whole = Manifest(all);
  // The first key frame of the stream loses its first start code.
  const VideoChunkAt key = FirstStreamVideoChunk(whole, 0), asked = FirstStreamVideoChunk(whole, 10);
  {
    std::fstream file(db.root + "/" + key.file, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(key.frameAt + 3));
    file.put('\x7F');
  }
  const std::string out = db.dir.Join("out");
  const CliRun run = Export({db.root, out, "--stream", key.stream, "--from", asked.time, "--format", "json"});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  const auto manifest = Manifest(out);
  EXPECT_EQ(manifest[1][Column(manifest, "time")], asked.time) << "the export starts where it was asked to";
  for (std::size_t i = 1; i < manifest.size(); ++i) EXPECT_EQ(manifest[i][Column(manifest, "beforeRange")], "false");
  const std::string said = "stream " + key.stream + ": no H.264 key frame (SPS, PPS and an IDR slice) lies at or "
                           "before the first chunk asked for (";
  EXPECT_NE(run.out.find(said), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(asked.time + "), block 00010001"), std::string::npos) << run.out;
  EXPECT_NE(ReadText(out + "/" + footage::kReportName).find(said), std::string::npos);
}

// A file size limit (RLIMIT_FSIZE, SIGXFSZ ignored) needs no rights: the
// write fails with EFBIG, and merovin-cli names the file and exits 1.
TEST(FootageExport, AFileSizeLimitFailsTheExportClearly) {
  const std::string sha256sum = OnPath("sha256sum");
  FootageDatabase db;
  const std::string out = db.dir.Join("out");
  const ProcessResult run = RunProgram(
      "/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 16 && exec \"$0\" export \"$1\" \"$2\"", MEROVIN_CLI_PATH, db.root, out});
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("FAILED:   cannot write " + out + "/"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(": File too large\n"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(": File too large"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("checked by SHA256SUMS)"), std::string::npos) << run.out;
  if (!sha256sum.empty() && fs::exists(out + "/" + footage::kSumsName)) {
    const ProcessResult check = RunProgram("/bin/sh", {"-c", "cd \"$0\" && \"$1\" -c --strict SHA256SUMS", out, sha256sum});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  }
}

// A full filesystem, as the investigator meets it: a tmpfs of 64 KiB.
TEST(FootageExport, AFullFilesystemFailsTheExportClearly) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  FootageDatabase db;
  const std::string mount = db.dir.MakeDir("small");
  if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{mount};
  const std::string out = mount + "/out";
  const CliRun run = Export({db.root, out});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("FAILED:   cannot write " + out + "/"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(": No space left on device\n"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(": No space left on device"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("checked by SHA256SUMS)"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("exported:"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace merovin::test
