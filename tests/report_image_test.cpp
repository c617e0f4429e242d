// merovin-cli report on a database inside a disk image: the report names
// the image with its own SHA-256 and gives the files inside the same hashes
// as the folder the image was made from; the image stays as it was. A split
// image gives every one of its files with its size and SHA-256.
#ifdef MEROVIN_IMAGES
#include <gtest/gtest.h>

#include <fstream>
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
  if (!HasTools({"mkfs.vfat", "mcopy", "split"})) GTEST_SKIP() << "mkfs.vfat, mcopy or split missing";
  TempDir dir;
  mkdb::Options options;
  options.streams = 1, options.blocks = 2, options.nodes = 12;
  mkdb::DatabaseSummary summary;
  std::string error;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Join("tree/Recorder"), options, summary, error)) << error;
  const std::string folder = dir.MakeDir("image");
  // Three pieces of 2 MiB and one of what is left: fat.img.001 ... fat.img.004.
  const ProcessResult made = Shell(folder,
                                   "mkfs.vfat -C fat.img 7000 >/dev/null && mcopy -s -i fat.img ../tree/Recorder ::/ && "
                                   "split -b 2M -d -a 3 --numeric-suffixes=1 fat.img fat.img. && rm fat.img");
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::vector<std::string> pieces = {"fat.img.001", "fat.img.002", "fat.img.003", "fat.img.004"};

  ASSERT_EQ(RunCliIn({"report", dir.Join("tree/Recorder"), dir.Join("folder.html")}).status, 0);
  const CliRun r = RunCliIn({"report", folder + "/fat.img.001/fs/Recorder", dir.Join("image.html")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string html = ReadWhole(dir.Join("image.html"));
  EXPECT_NE(html.find("<th>Image format</th><td>split-raw</td>"), std::string::npos);
  EXPECT_NE(html.find("Image segments (4)"), std::string::npos);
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

}  // namespace
}  // namespace merovin::test
#endif
