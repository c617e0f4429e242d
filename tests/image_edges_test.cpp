// Disk images at their edges, made at test time with Debian's tools (never
// mounted): a deleted file whose blocks another file took in part, a
// filesystem loop, and names made of any bytes.
#ifdef MEROVIN_IMAGES
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/FileIo.h"
#include "cli/Cli.h"
#include "database/Location.h"
#include "image/Images.h"
#include "mkdb/Database.h"
#include "source/Source.h"
#include "support/CliRun.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DiskImageEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    image::EnableImages();
    mkdb::Options options;
    options.streams = 1, options.blocks = 2, options.nodes = 60;
    mkdb::DatabaseSummary summary;
    std::string error;
    root_ = dir_.Join("tree/Recorder");
    ASSERT_TRUE(mkdb::WriteDatabaseTree(root_, options, summary, error)) << error;
    const std::optional<db::Location> where = db::LocateDatabase(root_);
    ASSERT_TRUE(where);
    const std::string schema = where->Relative(where->schemaFile);
    type_ = schema.substr(0, schema.find("/Schema/"));
  }

  TempDir dir_;
  std::string root_;
  std::string type_;  // "Database/{GUID}", below the root
};

// A deleted data file whose second and third 1 KiB blocks another file took:
// those bytes are never read as the file, the rest reads as it was written,
// and the check, the view and the export say which part was reused.
TEST_F(DiskImageEdges, ReusedPartsOfADeletedFileAreToldAndTheRestReadsAsWritten) {
  if (!HasTools({"mke2fs", "debugfs"})) GTEST_SKIP() << "mke2fs or debugfs missing";
  const std::string data = "Recorder/" + type_ + "/Data/0001/00010001.bdt";
  const std::string written = ReadWhole(dir_.Join("tree/" + data));
  ASSERT_GT(written.size(), 8192u);
  dir_.Write("filler", std::vector<std::uint8_t>(2048, 'F'));
  // The deleted file's metadata entry and first block are held in use while
  // the filler is written, so that it takes the two blocks behind them, and
  // both are free again afterwards, as after any deletion.
  const ProcessResult made = Shell(
      dir_.Path(),
      "mke2fs -q -t ext4 -b 1024 -d tree disk.ext4 4M && "
      "ino=$(debugfs -R 'stat /" + data + "' disk.ext4 2>/dev/null | sed -n 's/^Inode: *\\([0-9]*\\).*/\\1/p') && "
      "b0=$(debugfs -R \"bmap <$ino> 0\" disk.ext4 2>/dev/null) && "
      "printf 'rm /" + data + "\\nseti <%s>\\nsetb %s\\nwrite filler /filler\\nfreeb %s\\nfreei <%s>\\n' "
      "$ino $b0 $b0 $ino | debugfs -w -f - disk.ext4 >/dev/null 2>&1 && "
      "test \"$(debugfs -R 'bmap /filler 0' disk.ext4 2>/dev/null)\" = \"$(debugfs -R \"bmap <$ino> 1\" disk.ext4 2>/dev/null)\"");
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string image = dir_.Join("disk.ext4");
  const std::string deleted = image + "/fs/" + data;

  Tovi::FileIo file;
  ASSERT_TRUE(file.Open(deleted));
  EXPECT_TRUE(file.Deleted());
  EXPECT_EQ(file.Size(), written.size());
  const std::vector<Tovi::ByteRange> reused = {{1024, 3072}};
  EXPECT_EQ(file.Reused(), reused);
  // Reads stop where the reused part begins, give nothing inside it, and
  // give the file's own bytes behind it.
  struct Read {
    std::uint64_t at;
    std::size_t asked, given;
  };
  for (const Read& r : std::vector<Read>{{0, 8192, 1024}, {1000, 100, 24}, {1024, 10, 0}, {3071, 1, 0},
                                         {3072, 4096, 4096}, {5000, 1 << 20, written.size() - 5000}}) {
    SCOPED_TRACE(r.at);
    std::string got(r.asked, '\0');
    ASSERT_TRUE(file.SeekFromBegin(static_cast<std::int64_t>(r.at)));
    ASSERT_EQ(file.Read(got.data(), r.asked), r.given);
    EXPECT_EQ(got.substr(0, r.given), written.substr(r.at, r.given));
  }

  const CliRun shown = RunCliIn({"show", deleted});
  EXPECT_NE(shown.out.find("File: reused by another file: bytes 1,024-3,071 (2,048 bytes) are not this file's and "
                           "are not shown"),
            std::string::npos)
      << shown.out;

  // The check reports the reused part and finds the nodes behind it; the
  // rest of the database checks as on the folder.
  const std::string inside = image + "/fs/Recorder";
  const CliRun onFolder = RunCliIn({"check", root_, "--format", "json"});
  const CliRun checked = RunCliIn({"check", inside, "--format", "json"});
  ASSERT_EQ(onFolder.status, 0) << onFolder.out;
  EXPECT_EQ(checked.status, 1) << checked.err;
  const nlohmann::json findings = nlohmann::json::parse(checked.out)["findings"];
  std::vector<std::string> reusedFindings;
  for (const nlohmann::json& f : findings) {
    if (f["check"] == "data.broken-node") {
      EXPECT_EQ(f["file"], type_ + "/Data/0001/00010001.bdt");
      EXPECT_LE(f["offset"].get<std::uint64_t>(), 1024u);
      reusedFindings.push_back(f["message"]);
    }
  }
  ASSERT_EQ(reusedFindings.size(), 1u) << checked.out;
  EXPECT_NE(reusedFindings[0].find("deleted data file: 8,803 bytes from here lie in blocks that its filesystem has "
                                   "given to another file since; skipped up to the node at 8,892"),
            std::string::npos)
      << reusedFindings[0];

  // The export skips the reused part and says why.
  const std::string exported = dir_.Join("exported");
  const CliRun fromImage = RunCliIn({"export", inside, exported});
  EXPECT_EQ(fromImage.status, 1) << fromImage.err;
  EXPECT_NE(ReadWhole(exported + "/manifest.csv").find("data file blocks reused by another file"), std::string::npos);
}

// A filesystem loop and names of any bytes: `images` and a check inside the
// image end, the loop told by image, volume and path, and the check finds
// what it finds on the folder the image was made from.
TEST_F(DiskImageEdges, LoopsAndNamesOfAnyBytesEndWithAClearMessage) {
  if (!HasTools({"mke2fs", "debugfs"})) GTEST_SKIP() << "mke2fs or debugfs missing";
  // Names with control bytes, a line break and bytes that are no UTF-8,
  // beside the database and inside its type folder.
  const std::string odd = std::string("odd\x01\x7f\n\xff\xfe name\xc3");
  std::filesystem::create_directories(root_ + "/" + odd + "/" + odd);
  dir_.Write("tree/Recorder/" + odd + "/" + odd + "/" + odd, {1, 2, 3});
  dir_.Write("tree/Recorder/" + type_ + "/" + odd, {1, 2, 3});
  const CliRun onFolder = RunCliIn({"check", root_, "--format", "json"});

  const ProcessResult made =
      Shell(dir_.Path(),
            "mke2fs -q -t ext4 -d tree disk.ext4 4M && "
            "printf 'mkdir /a\\nlink <2> /a/up\\nlink /Recorder/Database /Recorder/" + type_ +
                "/back\\n' | debugfs -w -f - disk.ext4 >/dev/null 2>&1 && "
                "debugfs -R 'ls /a/up/a/up/Recorder/" + type_ + "/back' disk.ext4 2>/dev/null | grep -q '{'");
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string image = dir_.Join("disk.ext4");
  const std::string inside = image + "/fs/Recorder";

  for (const char* format : {"text", "json"}) {
    SCOPED_TRACE(format);
    const CliRun listed = RunCliIn({"images", image, "--format", format});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.err, "merovin-cli: " + image +
                              "/fs: folder /a/up not listed: a filesystem loop: this folder is one of the folders "
                              "that hold it\n");
    if (std::string(format) == "json") {
      const nlohmann::json facts = nlohmann::json::parse(listed.out);
      EXPECT_EQ(facts["volumes"][0]["databases"], nlohmann::json::array({inside}));
    }
  }
  // The loop inside the database's own tree is a folder that does not list.
  const source::Listing back = source::List(inside + "/" + type_ + "/back");
  EXPECT_FALSE(back.listed);
  EXPECT_EQ(back.error, "a filesystem loop: this folder is one of the folders that hold it");
  EXPECT_EQ(source::Stat(inside + "/" + type_ + "/back/" + type_).kind, source::EntryKind::None);

  const CliRun checked = RunCliIn({"check", inside, "--format", "json"});
  EXPECT_EQ(checked.status, onFolder.status) << checked.err;
  EXPECT_TRUE(nlohmann::json::accept(checked.out)) << checked.out;
  const CliRun odds = RunCliIn({"show", inside + "/" + odd + "/" + odd + "/" + odd});
  EXPECT_EQ(odds.status, RunCliIn({"show", root_ + "/" + odd + "/" + odd + "/" + odd}).status);
  EXPECT_NE(odds.err.find(inside + "/" + odd), std::string::npos) << odds.err;
}

// `export --verify-image` compares the image with the hash it stores first,
// and the report and manifest give the outcome and which hash; without the
// flag, or for an image that stores no hash, they say it was not verified.
TEST_F(DiskImageEdges, TheExportTellsWhetherTheImageMatchesItsStoredHash) {
  if (!HasTools({"mke2fs", "ewfacquire"})) GTEST_SKIP() << "mke2fs or ewfacquire missing";
  const ProcessResult made = Shell(dir_.Path(),
                                   "mke2fs -q -t ext4 -d tree disk.ext4 4M && "
                                   "ewfacquire -u -q -t evidence -c none -S 1048576 disk.ext4 >/dev/null");
  ASSERT_EQ(made.exitCode, 0) << made.err;
  struct Case {
    std::string name, image, flag, damage, verified, column, err;
  };
  const std::vector<Case> cases = {
      {"asked, intact", "evidence.E01", "--verify-image", "", "stored hash (MD5) verified", "true", ""},
      {"not asked", "evidence.E01", "", "", "stored hash not verified", "", ""},
      {"asked, a raw image", "disk.ext4", "--verify-image", "", "stored hash not verified", "",
       "a raw image stores no hash to verify"},
      {"asked, one byte changed", "evidence.E01", "--verify-image",
       "printf U | dd of=evidence.E03 bs=1 seek=300000 conv=notrunc status=none", "stored hash (MD5) DOES NOT MATCH",
       "false", ""},
  };
  int count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.damage.empty()) {
      ASSERT_EQ(Shell(dir_.Path(), c.damage).exitCode, 0);
    }
    const std::string image = dir_.Join(c.image);
    const std::string out = dir_.Join("export-" + std::to_string(++count));
    std::vector<std::string> args = {"export", image + "/fs/Recorder", out};
    if (!c.flag.empty()) args.push_back(c.flag);
    const CliRun run = RunCliIn(args);
    EXPECT_NE(run.status, kExitBadUsage) << run.err;
    EXPECT_EQ(run.err.find("no hash") != std::string::npos, !c.err.empty()) << run.err;
    if (!c.err.empty()) {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    const std::string report = ReadWhole(out + "/report.txt");
    EXPECT_NE(report.find(c.verified + ")\n"), std::string::npos) << report;
    // The manifest's imageVerified column, the fourth of the image's six.
    const std::string manifest = ReadWhole(out + "/manifest.csv");
    const std::size_t first = manifest.find('\n') + 1;
    const std::string line = manifest.substr(first, manifest.find('\n', first) - first);
    const std::string size = std::to_string(std::filesystem::file_size(dir_.Join("disk.ext4")));
    EXPECT_NE(line.find(image + "," + (c.image == "disk.ext4" ? "raw" : "ewf") + "," + size + "," + c.column + ",fs,"),
              std::string::npos)
        << line;
  }
}

}  // namespace
}  // namespace merovin::test
#endif
