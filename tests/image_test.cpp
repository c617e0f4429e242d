// Disk images read as folders: images made at test time with Debian's tools
// (never mounted) from a merovin-mkdb database, then every command inside
// the image must say what it says on the folder the image was made from,
// and the image's bytes stay as they were.
#ifdef MEROVIN_IMAGES
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/ImagesCommand.h"
#include "database/Location.h"
#include "export/Sha256.h"
#include "mkdb/Database.h"
#include "source/Source.h"
#include "support/CliRun.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

// The tools live in the system's folders, which a test's PATH may lack.
constexpr const char* kToolPath = "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin; ";

// Runs a shell script in folder; the output of a failing one is returned.
ProcessResult Shell(const std::string& folder, const std::string& script) {
  return RunProgram("/bin/sh", {"-c", std::string(kToolPath) + "cd '" + folder + "' && " + script});
}

bool HasTools(const std::vector<std::string>& tools) {
  std::string script = "true";
  for (const std::string& tool : tools) script += " && command -v " + tool + " >/dev/null";
  return Shell("/", script).exitCode == 0;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// One kind of image: the tools that make it, the script that makes it from
// the folder "../tree" (which holds Recorder/Database/...) in a folder of
// its own, the file there that the
// commands are given, and the volume that holds the filesystem.
struct ImageCase {
  std::string name;
  std::vector<std::string> tools;
  std::string script;
  std::string image;
  std::string volume;
  std::string format;
  std::size_t segments;
  std::string filesystem;
};

// An MBR disk of 8 MiB whose one partition, at sector 2048, holds FAT.
const std::string kMbrFat =
    "truncate -s 8M disk.img && echo 'start=2048, size=12288, type=c' | sfdisk -q disk.img && "
    "mkfs.vfat -C fat.img 6144 >/dev/null && mcopy -s -i fat.img ../tree/Recorder ::/ && "
    "dd if=fat.img of=disk.img bs=512 seek=2048 conv=notrunc status=none";

std::vector<ImageCase> Cases() {
  return {
      {"ext4 without a partition table", {"mke2fs"}, "mke2fs -q -t ext4 -d ../tree disk.ext4 4M", "disk.ext4", "fs",
       "raw", 1, "ext4"},
      {"FAT in an MBR disk", {"sfdisk", "mkfs.vfat", "mcopy"}, kMbrFat, "disk.img", "p1", "raw", 1, "fat12"},
      {"split raw", {"sfdisk", "mkfs.vfat", "mcopy", "split"},
       kMbrFat + " && split -b 3M -a 3 --numeric-suffixes=1 disk.img split. && rm disk.img", "split.001", "p1",
       "split-raw", 3, "fat12"},
      {"E01 in several segments", {"sfdisk", "mkfs.vfat", "mcopy", "ewfacquire"},
       kMbrFat + " && ewfacquire -u -q -t evidence -c none -S 1048576 disk.img >/dev/null && rm disk.img",
       "evidence.E01", "p1", "ewf", 9, "fat12"},
  };
}

class DiskImages : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdb::Options options;
    options.streams = 2, options.blocks = 2, options.nodes = 12, options.damage = true;
    mkdb::DatabaseSummary summary;
    std::string error;
    root_ = dir_.Join("tree/Recorder");
    ASSERT_TRUE(mkdb::WriteDatabaseTree(root_, options, summary, error)) << error;
    const std::optional<db::Location> where = db::LocateDatabase(root_);
    ASSERT_TRUE(where);
    schema_ = where->Relative(where->schemaFile);
  }

  TempDir dir_;
  std::string root_, schema_;
};

TEST_F(DiskImages, EveryCommandInsideAnImageSaysWhatItSaysOnTheFolder) {
  std::string skipped;  // CI installs every tool (scripts/install-deps.sh)
  for (const ImageCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    if (!HasTools(c.tools)) {
      skipped += " [" + c.name + "]";
      continue;
    }
    const std::string folder = dir_.MakeDir(c.format);
    const ProcessResult made = Shell(folder, c.script);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string image = folder + "/" + c.image;
    const std::string inside = image + "/" + c.volume + "/Recorder";
    // Every segment, read by the host: nothing was written into any of them.
    const auto hashAll = [&folder] { return Shell(folder, "cat $(ls | sort) | sha256sum").out; };
    const std::string before = hashAll();
    ASSERT_FALSE(before.empty());

    const CliRun listed = RunCliIn({"images", image, "--format", "json"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const nlohmann::json facts = nlohmann::json::parse(listed.out);
    EXPECT_EQ(facts["image"]["path"], image);
    EXPECT_EQ(facts["image"]["format"], c.format);
    EXPECT_EQ(facts["image"]["segments"], c.segments);
    EXPECT_TRUE(facts["image"]["verified"].is_null());
    ASSERT_EQ(facts["volumes"].size(), 1u) << listed.out;
    EXPECT_EQ(facts["volumes"][0]["name"], c.volume);
    EXPECT_EQ(facts["volumes"][0]["filesystem"], c.filesystem);
    EXPECT_EQ(facts["volumes"][0]["databases"], nlohmann::json::array({inside})) << listed.out;

    const std::vector<std::vector<std::string>> commands = {
        {"check", "@", "--format", "json"},
        {"timeline", "@", "--format", "json"},
        {"show", "@/" + schema_, "--format", "json", "--then", "dblclick=1"},
    };
    for (const auto& command : commands) {
      std::vector<std::string> onFolder = command, onImage = command;
      onFolder[1] = ReplaceAll(command[1], "@", root_);
      onImage[1] = ReplaceAll(command[1], "@", inside);
      const CliRun onHost = RunCliIn(onFolder), inImage = RunCliIn(onImage);
      SCOPED_TRACE(onImage[1]);
      EXPECT_EQ(inImage.status, onHost.status) << inImage.err;
      EXPECT_EQ(ReplaceAll(inImage.out, inside, root_), onHost.out);
      EXPECT_EQ(ReplaceAll(inImage.err, inside, root_), onHost.err);
    }
    EXPECT_EQ(hashAll(), before);
  }
  if (!skipped.empty()) GTEST_SKIP() << "tools missing for" << skipped;
}

TEST_F(DiskImages, AnImageListsItsVolumesAndEachVolumeItsFilesystem) {
  if (!HasTools({"mke2fs"})) GTEST_SKIP() << "mke2fs missing";
  ASSERT_EQ(Shell(dir_.Path(), "mke2fs -q -t ext4 -d tree disk.ext4 4M").exitCode, 0);
  const std::string image = dir_.Join("disk.ext4");
  const source::Listing volumes = source::List(image);
  ASSERT_TRUE(volumes.listed) << volumes.error;
  ASSERT_EQ(volumes.entries.size(), 1u);
  EXPECT_EQ(volumes.entries[0].name, "fs");
  EXPECT_EQ(volumes.entries[0].kind, source::EntryKind::Folder);
  // The image file itself stays a file that opens as one.
  EXPECT_EQ(source::Stat(image).kind, source::EntryKind::File);

  struct Case {
    std::string path;
    source::EntryKind kind;
  };
  for (const Case& c : std::vector<Case>{{"/fs", source::EntryKind::Folder},
                                         {"/fs/Recorder/Database", source::EntryKind::Folder},
                                         {"/fs/Recorder/./x/../Database/", source::EntryKind::Folder},
                                         {"/fs/Recorder/" + schema_, source::EntryKind::File},
                                         {"/fs/none", source::EntryKind::None},
                                         {"/p9", source::EntryKind::None},
                                         {"/fs/Recorder/" + schema_ + "/below", source::EntryKind::None}}) {
    SCOPED_TRACE(c.path);
    const source::EntryStat entry = source::Stat(image + c.path);
    EXPECT_EQ(entry.kind, c.kind) << entry.error;
    EXPECT_FALSE(entry.deleted);
  }
  const auto host = footage::HashFile(root_ + "/" + schema_);
  const auto inImage = footage::HashFile(image + "/fs/Recorder/" + schema_);
  ASSERT_TRUE(host && inImage);
  EXPECT_EQ(inImage->sha256, host->sha256);
  // A file that is no image is still only a file, with nothing below it.
  EXPECT_EQ(source::Stat(root_ + "/" + schema_ + "/below").kind, source::EntryKind::None);
  EXPECT_EQ(RunCliIn({"images", root_ + "/" + schema_}).status, kExitNoDatabase);
}

// An E01 stores the MD5 and SHA-1 of its media: --verify reads the whole
// media and compares; one byte changed in a later segment fails it.
TEST_F(DiskImages, VerifyComparesTheHashAnE01Stores) {
  if (!HasTools({"mke2fs", "ewfacquire"})) GTEST_SKIP() << "mke2fs or ewfacquire missing";
  const ProcessResult made = Shell(dir_.Path(),
                                   "mke2fs -q -t ext4 -d tree disk.ext4 3M && "
                                   "ewfacquire -u -q -t evidence -c none -S 1048576 disk.ext4 >/dev/null");
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string image = dir_.Join("evidence.E01");
  const CliRun intact = RunCliIn({"images", image, "--format", "json", "--verify"});
  EXPECT_EQ(intact.status, 0) << intact.err;
  EXPECT_EQ(nlohmann::json::parse(intact.out)["image"]["verified"], true) << intact.out;
  ASSERT_EQ(Shell(dir_.Path(), "printf U | dd of=evidence.E02 bs=1 seek=300000 conv=notrunc status=none").exitCode, 0);
  const CliRun changed = RunCliIn({"images", image, "--format", "json", "--verify"});
  EXPECT_EQ(changed.status, kExitImageMismatch) << changed.err;
  EXPECT_EQ(nlohmann::json::parse(changed.out)["image"]["verified"], false) << changed.out;
}

// A file deleted on ext4 is still listed, marked deleted; the rest of the
// database reads as before.
TEST_F(DiskImages, DeletedFilesAreListedAndMarked) {
  if (!HasTools({"mke2fs", "debugfs"})) GTEST_SKIP() << "mke2fs or debugfs missing";
  const std::string folder = "Recorder/" + schema_.substr(0, schema_.find("/Schema/"));
  const std::string data = folder + "/Data/0001";
  const ProcessResult made =
      Shell(dir_.Path(), "mke2fs -q -t ext4 -d tree disk.ext4 4M && debugfs -w -R 'rm /" + data +
                             "/00010001.bdt' disk.ext4 >/dev/null 2>&1");
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string image = dir_.Join("disk.ext4");
  const source::Listing listing = source::List(image + "/fs/" + data);
  ASSERT_TRUE(listing.listed) << listing.error;
  bool seen = false;
  for (const source::FolderEntry& entry : listing.entries) {
    EXPECT_EQ(entry.deleted, entry.name == "00010001.bdt") << entry.name;
    seen = seen || entry.name == "00010001.bdt";
  }
  EXPECT_TRUE(seen);
  EXPECT_TRUE(source::Stat(image + "/fs/" + data + "/00010001.bdt").deleted);
  EXPECT_FALSE(source::Stat(image + "/fs/" + data + "/00010001.bdx").deleted);
  const CliRun checked = RunCliIn({"check", image + "/fs/Recorder", "--format", "json"});
  EXPECT_NE(checked.status, kExitBadUsage) << checked.err;
  EXPECT_TRUE(nlohmann::json::accept(checked.out)) << checked.out;
}

}  // namespace
}  // namespace merovin::test
#endif
