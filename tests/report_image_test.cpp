// merovin-cli report on a database inside a disk image: the report names
// the image with its own SHA-256 and gives the files inside the same hashes
// as the folder the image was made from; the image stays as it was. A split
// image (raw pieces or EWF segments) gives every one of its files with its
// size and SHA-256.
#ifdef MEROVIN_IMAGES
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

#include "export/Sha256.h"
#include "records/ValueForms.h"
#include "mkdb/Database.h"
#include "support/CliRun.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The SHA-256 cells of a report's files table.
std::set<std::string> Hashes(const std::string& html) {
  std::set<std::string> hashes;
  const std::string cell = "<td class=\"hash\">";
  for (std::size_t at = html.find(cell); at != std::string::npos; at = html.find(cell, at + 1)) {
    const std::string text = html.substr(at + cell.size(), 64);
    if (text.find_first_not_of("0123456789abcdef") == std::string::npos) hashes.insert(text);
  }
  return hashes;
}

TEST(ReportImage, NamesTheImageWithItsHashAndHashesTheFilesInsideAsOnTheFolder) {
  if (!HasTools({"mkfs.vfat", "mcopy"})) GTEST_SKIP() << "mkfs.vfat or mcopy missing";
  TempDir dir;
  mkdb::Options options;
  options.streams = 2, options.blocks = 2, options.nodes = 12, options.damage = true;
  mkdb::DatabaseSummary summary;
  std::string error;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Join("tree/Recorder"), options, summary, error)) << error;
  const std::string folder = dir.MakeDir("image");
  const ProcessResult made =
      Shell(folder, "mkfs.vfat -C fat.img 6144 >/dev/null && mcopy -s -i fat.img ../tree/Recorder ::/");
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string image = folder + "/fat.img";
  const std::string bytes = ReadWhole(image);

  ASSERT_EQ(RunCliIn({"report", dir.Join("tree/Recorder"), dir.Join("folder.html")}).status, 1);
  const CliRun r = RunCliIn({"report", image + "/fs/Recorder", dir.Join("image.html")});
  ASSERT_EQ(r.status, 1) << r.err;
  const std::string html = ReadWhole(dir.Join("image.html"));
  EXPECT_NE(html.find("<th>Disk image</th><td>" + image + "</td>"), std::string::npos);
  EXPECT_NE(html.find("<th>Image file SHA-256</th><td>" + footage::Sha256Hex(bytes.data(), bytes.size())),
            std::string::npos);
  EXPECT_NE(html.find("<th>Volume</th><td>fs</td>"), std::string::npos);
  const std::set<std::string> onFolder = Hashes(ReadWhole(dir.Join("folder.html")));
  EXPECT_GE(onFolder.size(), 10u);
  EXPECT_EQ(Hashes(html), onFolder);
  EXPECT_EQ(ReadWhole(image), bytes);
  EXPECT_EQ(RunCliIn({"report", image + "/fs/Recorder", image + "/fs/Recorder/r.html"}).status, 2);
}

TEST(ReportImage, HashesEverySegmentOfASplitImage) {
  struct Case {
    const char* name;
    std::vector<std::string> tools;
    std::string cut;    // makes the pieces of fat.img, and removes it
    std::string first;  // the piece the path names
    std::string format;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      // Three pieces of 2 MiB and one of what is left.
      {"split raw", {"mkfs.vfat", "mcopy", "split"},
       "split -b 2M -d -a 3 --numeric-suffixes=1 fat.img fat.img. && rm fat.img", "fat.img.001", "split-raw",
       {"fat.img.001", "fat.img.002", "fat.img.003", "fat.img.004"}},
      // Segments of 1 MiB: the media of 7000 KiB and EWF's own sections.
      {"E01 in several segments", {"mkfs.vfat", "mcopy", "ewfacquire"},
       "ewfacquire -u -q -t evidence -c none -S 1048576 fat.img >/dev/null && rm fat.img", "evidence.E01", "ewf",
       {"evidence.E01", "evidence.E02", "evidence.E03", "evidence.E04", "evidence.E05", "evidence.E06",
        "evidence.E07", "evidence.E08"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!HasTools(c.tools)) {
      std::cerr << c.name << ": a tool is missing, left out\n";
      continue;
    }
    TempDir dir;
    mkdb::Options options;
    options.streams = 1, options.blocks = 2, options.nodes = 12;
    mkdb::DatabaseSummary summary;
    std::string error;
    ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Join("tree/Recorder"), options, summary, error)) << error;
    const std::string folder = dir.MakeDir("image");
    const ProcessResult made =
        Shell(folder, "mkfs.vfat -C fat.img 7000 >/dev/null && mcopy -s -i fat.img ../tree/Recorder ::/ && " + c.cut);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::vector<std::string> pieces;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      pieces.push_back(entry.path().filename().string());
    std::sort(pieces.begin(), pieces.end());
    ASSERT_EQ(pieces, c.pieces);

    ASSERT_EQ(RunCliIn({"report", dir.Join("tree/Recorder"), dir.Join("folder.html")}).status, 0);
    const CliRun r = RunCliIn({"report", folder + "/" + c.first + "/fs/Recorder", dir.Join("image.html")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string html = ReadWhole(dir.Join("image.html"));
    EXPECT_NE(html.find("<th>Image format</th><td>" + c.format + "</td>"), std::string::npos);
    EXPECT_NE(html.find("Image segments (" + std::to_string(c.pieces.size()) + ")"), std::string::npos);
    std::set<std::string> expected = Hashes(ReadWhole(dir.Join("folder.html")));
    for (const std::string& piece : pieces) {
      const std::string bytes = ReadWhole(folder + "/" + piece);
      const std::string hash = footage::Sha256Hex(bytes.data(), bytes.size());
      expected.insert(hash);
      // The piece's own row: its path, its size and its hash.
      const std::string row = "<td class=\"hash\">" + folder + "/" + piece + "</td><td class=\"n\">" +
                              FormatGroupedNumber(static_cast<std::int64_t>(bytes.size())) + "</td>";
      const std::size_t at = html.find(row);
      ASSERT_NE(at, std::string::npos) << piece;
      EXPECT_NE(html.find(hash, at), std::string::npos) << piece;
      EXPECT_LT(html.find(hash, at), html.find("</tr>", at)) << piece;
    }
    EXPECT_EQ(Hashes(html), expected);
  }
}

}  // namespace
}  // namespace merovin::test
#endif
