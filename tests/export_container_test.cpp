// The export's container files: ffprobe reads each frame back with its
// chunk's time (less the first frame's), a pause in the recording stays a
// pause, the files decode without an error, and SHA256SUMS, the manifest and
// the report name them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/Cli.h"
#include "export/Container.h"
#include "export/Export.h"
#include "export/NalUnits.h"
#include "mkdb/Database.h"
#include "mkdb/Footage.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

const std::string kClips = std::string(MEROVIN_SOURCE_DIR) + "/tests/data/footage/testsrc-320x240.";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Split at each at outside double quotes (the quotes dropped).
std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    else if (c == at && !quoted) parts.emplace_back();
    else parts.back().push_back(c);
  }
  return parts;
}

// The chunk times of the frames each container holds, by the manifest's
// container column.
std::map<std::string, std::vector<std::int64_t>> FramesByContainer(const std::string& outDir) {
  std::istringstream in(ReadAll(outDir + "/" + footage::kManifestName));
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> header = Split(line, ',');
  const auto column = [&](const std::string& title) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), title) - header.begin());
  };
  const std::size_t time = column("time"), container = column("container");
  std::map<std::string, std::vector<std::int64_t>> frames;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = Split(line, ',');
    if (container < fields.size() && !fields[container].empty())
      frames[fields[container]].push_back(std::stoll(fields[time]));
  }
  return frames;
}

// A database of two streams of three blocks that record the clip, with
// pauses: the second stream pauses before its third block, the first
// stream's clock steps back there.
struct PausedDatabase {
  TempDir dir;
  mkdb::Footage clip;
  std::string root = dir.Join("db");
  explicit PausedDatabase(const std::string& clipPath) {
    std::string error;
    clip = *mkdb::LoadFootage(clipPath, error);
    mkdb::Options options;
    options.streams = 2, options.blocks = 3, options.nodes = 30, options.gaps = true, options.footage = &clip;
    mkdb::DatabaseSummary summary;
    EXPECT_TRUE(mkdb::WriteDatabaseTree(root, options, summary, error)) << error;
  }
};

int RunExport(const std::vector<std::string>& args, std::string& err) {
  std::ostringstream out, errors;
  const int status = RunCli(args, out, errors);
  err = errors.str();
  return status;
}

TEST(ExportContainer, FramesCarryTheirChunksTimesAndPausesStay) {
  if (!footage::ContainersBuilt()) GTEST_SKIP() << "this build writes no containers";
  if (::access("/usr/bin/ffprobe", X_OK) != 0) GTEST_SKIP() << "ffprobe (Debian package ffmpeg) is not installed";
  struct Case {
    std::string clip, container;
    double step;  // the container's time stamp unit, seconds
  };
  const Case cases[] = {{"h264", "mkv", 0.001}, {"h264", "mp4", 0.0001}, {"h265", "mkv", 0.001}, {"h265", "mp4", 0.0001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip + " in " + c.container);
    PausedDatabase db(kClips + c.clip);
    const std::string out = db.dir.Join("out");
    std::string err;
    // 1: the first stream's frames from where its clock stepped back are left out.
    EXPECT_EQ(RunExport({"export", db.root, out, "--container", c.container}, err), 1) << err;

    const auto frames = FramesByContainer(out);
    ASSERT_EQ(frames.size(), 2u);
    bool paused = false;
    for (const auto& [name, times] : frames) {
      SCOPED_TRACE(name);
      // The packets in stream order, one a chunk; the decoded frames come
      // in the order they are shown (the clip has B frames), with the same
      // times.
      const auto probe = [&](const std::string& entries) {
        const ProcessResult r = RunProgram("/usr/bin/ffprobe", {"-v", "error", "-show_entries", entries, "-of",
                                                                "flat", db.dir.Join("out/" + name)});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");  // every frame decodes
        // Lines such as frames.frame.0.pts_time="0.040000"; a frame's side
        // data comes in lines of other names.
        std::vector<double> seconds;
        for (const std::string& text : Split(r.out, '\n')) {
          const std::size_t at = text.find(".pts_time=");  // Split took the quotes away
          if (at != std::string::npos) seconds.push_back(std::strtod(text.c_str() + at + 10, nullptr));
        }
        return seconds;
      };
      const std::vector<double> packets = probe("packet=pts_time");
      std::vector<double> shown = probe("frame=pts_time");
      ASSERT_EQ(packets.size(), times.size());
      std::vector<double> expected;
      for (std::size_t i = 0; i < times.size(); ++i) {
        expected.push_back(static_cast<double>(times[i] - times[0]) / 1e6);
        EXPECT_NEAR(packets[i], expected[i], c.step) << "chunk " << i;
        if (i > 0 && times[i] - times[i - 1] > 1000000) paused = true;
      }
      // Each picture shown has one of the chunks' times. The second stream
      // (no frame left out) shows every one; where frames were left out the
      // decoder may hold back one picture that referred to them.
      const bool whole = name.find("_1.") != std::string::npos;
      EXPECT_GE(shown.size() + (whole ? 0 : 1), times.size());
      for (double t : shown)
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](double e) { return std::abs(e - t) <= c.step; }))
            << t;
      // The first frame's time is the file's creation time.
      const ProcessResult created = RunProgram(
          "/usr/bin/ffprobe", {"-v", "error", "-show_entries", "format_tags=creation_time", "-of", "csv=p=0",
                               db.dir.Join("out/" + name)});
      const std::time_t seconds = static_cast<std::time_t>(times[0] / 1000000);
      char text[64];
      std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", std::gmtime(&seconds));
      // MP4 keeps whole seconds, Matroska microseconds.
      const std::string micros = std::to_string(1000000 + times[0] % 1000000).substr(1);
      EXPECT_EQ(created.out, std::string(text) + "." + (c.container == "mkv" ? micros : "000000") + "Z\n");
    }
    EXPECT_TRUE(paused) << "the database holds no pause to keep";

    const std::string sums = ReadAll(out + "/" + footage::kSumsName);
    const std::string report = ReadAll(out + "/" + footage::kReportName);
    for (const auto& [name, times] : frames) {
      EXPECT_NE(sums.find("  " + name + "\n"), std::string::npos) << sums;
      EXPECT_NE(report.find("  " + name + ": " + std::to_string(times.size()) + " frames of "), std::string::npos)
          << report;
    }
    EXPECT_NE(report.find("whose time is not after the frame before"), std::string::npos) << report;
    const ProcessResult check = RunProgram("/bin/sh", {"-c", "cd \"$0\" && sha256sum -c --strict SHA256SUMS", out});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  }
}

TEST(ExportContainer, FrameStartsTellKeyFramesAndParameterSets) {
  using Bytes = std::vector<std::uint8_t>;
  struct Case {
    std::string name;
    Bytes frame;
    bool hevc, key, complete;
    Bytes parameterSets;
  };
  const Case cases[] = {
      {"H.264 IDR with SPS and PPS (trailing zero dropped)",
       {0, 0, 0, 1, 0x67, 0xAA, 0, 0, 0, 1, 0x68, 0xBB, 0, 0, 0, 1, 0x65, 0x88},
       false, true, true, {0, 0, 0, 1, 0x67, 0xAA, 0, 0, 0, 1, 0x68, 0xBB}},
      {"H.264 P slice", {0, 0, 1, 0x41, 0x9A}, false, false, false, {}},
      {"H.264 SPS only before an IDR", {0, 0, 1, 0x67, 0xAA, 0, 0, 1, 0x65}, false, true, false, {0, 0, 0, 1, 0x67, 0xAA}},
      {"H.265 VPS, SPS, PPS and an IDR_W_RADL", {0, 0, 1, 0x40, 1, 0, 0, 1, 0x42, 1, 0, 0, 1, 0x44, 1, 0, 0, 1, 0x26, 1},
       true, true, true, {0, 0, 0, 1, 0x40, 1, 0, 0, 0, 1, 0x42, 1, 0, 0, 0, 1, 0x44, 1}},
      {"H.265 trailing picture", {0, 0, 1, 0x02, 1, 0xAF}, true, false, false, {}},
      {"no start code", {1, 2, 3, 4}, false, false, false, {}},
      {"empty", {}, true, false, false, {}},
  };
  for (const Case& c : cases) {
    const footage::FrameStart start = footage::ReadFrameStart(c.frame, c.hevc);
    EXPECT_EQ(start.key, c.key) << c.name;
    EXPECT_EQ(start.complete, c.complete) << c.name;
    EXPECT_EQ(start.parameterSets, c.parameterSets) << c.name;
  }
}

TEST(ExportContainer, UnknownKindsAreRefused) {
  std::string err;
  EXPECT_EQ(RunExport({"export", "/nonexistent", "/tmp/none", "--container", "avi"}, err), 2);
  EXPECT_FALSE(footage::ParseContainerKind("avi"));
  EXPECT_EQ(footage::ParseContainerKind("mp4"), footage::ContainerKind::Mp4);
}

}  // namespace
}  // namespace merovin::test
