// Disk images read as folders: images made at test time with Debian's tools
// (never mounted) from a merovin-mkdb database, then every command inside
// the image must say what it says on the folder the image was made from,
// and the image's bytes stay as they were.
#ifdef MEROVIN_IMAGES
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/ImagesCommand.h"
#include "database/Location.h"
#include "export/Sha256.h"
#include "image/Images.h"
#include "mkdb/Database.h"
#include "source/Containers.h"
#include "source/Source.h"
#include "support/CliRun.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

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

// NTFS in a GPT disk of 12 MiB: wimlib lays the folder tree onto an
// unmounted NTFS volume file (mkntfs and ntfscp alone make no folders).
const std::string kGptNtfs =
    "wimcapture ../tree tree.wim >/dev/null && truncate -s 8M part.ntfs && mkntfs -F -q part.ntfs >/dev/null && "
    "wimapply tree.wim 1 part.ntfs >/dev/null && rm tree.wim && "
    "truncate -s 12M disk.img && printf 'label: gpt\\nstart=2048, size=16384\\n' | sfdisk -q disk.img && "
    "dd if=part.ntfs of=disk.img bs=512 seek=2048 conv=notrunc status=none && rm part.ntfs";

std::vector<ImageCase> Cases() {
  return {
      {"ext4 without a partition table", {"mke2fs"}, "mke2fs -q -t ext4 -d ../tree disk.ext4 4M", "disk.ext4", "fs",
       "raw", 1, "ext4"},
      {"ext4 in a GPT disk", {"sfdisk", "mke2fs"},
       "truncate -s 8M disk.img && printf 'label: gpt\\nstart=2048, size=8192\\n' | sfdisk -q disk.img && "
       "mke2fs -q -t ext4 -d ../tree part.ext4 4M && "
       "dd if=part.ext4 of=disk.img bs=512 seek=2048 conv=notrunc status=none && rm part.ext4",
       "disk.img", "p1", "raw", 1, "ext4"},
      {"NTFS in a GPT disk", {"sfdisk", "mkntfs", "wimcapture", "wimapply"}, kGptNtfs, "disk.img", "p1", "raw", 1,
       "ntfs"},
      {"FAT in an MBR disk", {"sfdisk", "mkfs.vfat", "mcopy"}, kMbrFat, "disk.img", "p1", "raw", 1, "fat12"},
      {"split raw", {"sfdisk", "mkfs.vfat", "mcopy", "split"},
       kMbrFat + " && split -b 3M -a 3 --numeric-suffixes=1 disk.img split. && rm disk.img", "split.001", "p1",
       "split-raw", 3, "fat12"},
      {"E01 in several segments", {"sfdisk", "mkfs.vfat", "mcopy", "ewfacquire"},
       kMbrFat + " && ewfacquire -u -q -t evidence -c none -S 1048576 disk.img >/dev/null && rm disk.img",
       "evidence.E01", "p1", "ewf", 9, "fat12"},
  };
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The report's list of source files read, each as its hash, size and path
// (the modification time is the filesystem's: FAT keeps it to 2 seconds).
std::vector<std::string> SourcesRead(const std::string& report) {
  std::vector<std::string> sources;
  bool inList = false;
  for (const std::string& line : Lines(report)) {
    if (line.rfind("Source files read", 0) == 0) inList = true;
    else if (line.empty()) inList = false;
    else if (inList) {
      std::istringstream fields(line);
      std::string hash, size;
      fields >> hash >> size;
      sources.push_back(hash + " " + size + " " + line.substr(line.rfind("  ") + 2));
    }
  }
  return sources;
}

// The manifest without the last columns that name the image, the volume and
// the path in it; each of those paths checked against the file column.
std::string ManifestWithoutOrigin(const std::string& manifest, const std::string& originColumns) {
  std::string kept;
  for (const std::string& line : Lines(manifest)) {
    std::size_t cut = line.size();
    for (int i = 0; i < 6 && cut != std::string::npos; ++i) cut = line.rfind(',', cut - 1);
    EXPECT_NE(cut, std::string::npos) << line;
    if (cut == std::string::npos) return manifest;
    const std::string origin = line.substr(cut + 1);
    if (kept.empty()) {
      EXPECT_EQ(origin, "image,imageFormat,imageSize,imageVerified,volume,pathInVolume");
    } else {
      // The path in the volume is the root's and then the file column's.
      const std::string prefix = originColumns + "/Recorder/";
      EXPECT_EQ(origin.substr(0, prefix.size()), prefix) << line;
      EXPECT_NE(line.substr(0, cut + 1).find("," + origin.substr(prefix.size()) + ","), std::string::npos) << line;
    }
    kept += line.substr(0, cut) + "\n";
  }
  return kept;
}

// An export inside the image writes the same footage files as on the folder,
// byte for byte, with the same SHA256SUMS lines; the report reads the same
// source files with the same hashes, and it and the manifest name the image
// (originColumns: the manifest's image columns before the path) and volume.
void ExpectSameExport(const std::string& onFolder, const std::string& onImage, const std::string& originColumns,
                      const std::vector<std::string>& originLines) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(onFolder))
    names.insert(entry.path().filename().string());
  std::set<std::string> imageNames;
  for (const auto& entry : std::filesystem::directory_iterator(onImage))
    imageNames.insert(entry.path().filename().string());
  EXPECT_EQ(imageNames, names);
  ASSERT_TRUE(names.count("SHA256SUMS") && names.count("report.txt") && names.count("manifest.csv"));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    if (name == "report.txt" || name == "SHA256SUMS" || name == "manifest.csv") continue;
    EXPECT_EQ(ReadWhole(onImage + "/" + name), ReadWhole(onFolder + "/" + name));
  }
  EXPECT_EQ(ManifestWithoutOrigin(ReadWhole(onImage + "/manifest.csv"), originColumns),
            ReadWhole(onFolder + "/manifest.csv"));
  const auto sums = [](const std::string& folder) {
    std::vector<std::string> kept;
    for (const std::string& line : Lines(ReadWhole(folder + "/SHA256SUMS")))
      if (line.find("report.txt") == std::string::npos && line.find("manifest.csv") == std::string::npos)
        kept.push_back(line);
    return kept;
  };
  EXPECT_EQ(sums(onImage), sums(onFolder));
  EXPECT_GT(sums(onFolder).size(), 1u);
  const std::string folderReport = ReadWhole(onFolder + "/report.txt");
  const std::string imageReport = ReadWhole(onImage + "/report.txt");
  const std::vector<std::string> read = SourcesRead(folderReport);
  EXPECT_FALSE(read.empty());
  EXPECT_EQ(SourcesRead(imageReport), read);
  const std::vector<std::string> reportLines = Lines(imageReport);
  ASSERT_GT(reportLines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(reportLines.begin() + 3, reportLines.begin() + 5), originLines);
  EXPECT_EQ(folderReport.find("Disk image:"), std::string::npos);
}

class DiskImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The commands enable images when they start; tests that ask the
    // source layer directly must not depend on one having run before.
    image::EnableImages();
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
  int count = 0;
  for (const ImageCase& c : Cases()) {
    const std::string id = std::to_string(++count);
    SCOPED_TRACE(c.name);
    if (!HasTools(c.tools)) {
      skipped += " [" + c.name + "]";
      continue;
    }
    const std::string folder = dir_.MakeDir("image-" + id);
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
    const std::string exportedFolder = dir_.Join("export-" + id + "-folder");
    const std::string exportedImage = dir_.Join("export-" + id + "-image");
    const CliRun fromFolder = RunCliIn({"export", root_, exportedFolder});
    const CliRun fromImage = RunCliIn({"export", inside, exportedImage});
    EXPECT_EQ(fromImage.status, fromFolder.status) << fromImage.err;
    const std::string size = std::to_string(facts["image"]["size"].get<std::uint64_t>());
    ExpectSameExport(exportedFolder, exportedImage, image + "," + c.format + "," + size + ",," + c.volume + ",",
                     {"Disk image:    " + image + " (" + c.format + ", " + size + " bytes, stored hash not verified)",
                      "Volume:        " + c.volume + ", the database root at /Recorder in its filesystem; the "
                      "source files below are read through the image"});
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
  // Where each path comes from: the image and the volume for a path in it,
  // nothing for the host's own.
  const std::optional<source::Origin> origin = source::OriginOf(image + "/fs/Recorder/./Database/");
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->container, image);
  EXPECT_EQ(origin->format, "raw");
  EXPECT_EQ(origin->size, 4u << 20);
  EXPECT_FALSE(origin->verified);
  EXPECT_EQ(origin->volume, "fs");
  EXPECT_EQ(origin->inside, "/Recorder/Database");
  EXPECT_EQ(source::OriginOf(image + "/fs")->inside, "/");
  EXPECT_FALSE(source::OriginOf(root_));
  EXPECT_FALSE(source::OriginOf(root_ + "/" + schema_));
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
  // A view of the deleted file says so, and one of its intact neighbour does not.
  const std::string deleted = image + "/fs/" + data + "/00010001.bdt";
  for (const std::string format : {"text", "json"}) {
    const CliRun shown = RunCliIn({"show", deleted, "--format", format});
    EXPECT_NE(shown.out.find(format == "json" ? "\"deleted\":true" : "File: deleted in its filesystem"),
              std::string::npos)
        << shown.out << shown.err;
  }
  EXPECT_EQ(RunCliIn({"show", image + "/fs/" + data + "/00010001.bdx"}).out.find("deleted"), std::string::npos);
  const CliRun checked = RunCliIn({"check", image + "/fs/Recorder", "--format", "json"});
  EXPECT_NE(checked.status, kExitBadUsage) << checked.err;
  EXPECT_TRUE(nlohmann::json::accept(checked.out)) << checked.out;
}

// Damaged images, as one table: what `images` and `check` say of each, each
// message naming the image and, where there is one, the volume and path.
struct BadImageCase {
  std::string name;
  std::vector<std::string> tools;
  std::string script;  // made from ../tree as the cases above
  std::string image;
  int imagesStatus;
  std::string imagesMessage;  // on standard error, after the image's path
  std::string checkPath;      // below the image; empty: no check
  int checkStatus;            // -1: the status of the check on the folder
  std::string checkMessage;   // on standard error, after the checked path
};

// An MBR disk of 8 MiB: p1 at sector 2048 holds FAT (or what fs.img holds),
// p2 at sector 14336 is empty.
std::string TwoPartitions(const std::string& fs) {
  return "truncate -s 8M disk.img && printf 'start=2048, size=12288, type=c\\nstart=14336, size=2048, type=83\\n' | "
         "sfdisk -q disk.img && " + fs + " && dd if=fs.img of=disk.img bs=512 seek=2048 conv=notrunc status=none";
}
const std::string kFat = "mkfs.vfat -C fs.img 6144 >/dev/null && mcopy -s -i fs.img ../tree/Recorder ::/";
const std::string kFat1M = "mkfs.vfat -C fs.img 1024 >/dev/null && mcopy -s -i fs.img ../tree/Recorder ::/";

std::vector<BadImageCase> BadImages() {
  const std::string e01 = kMbrFat + " && ewfacquire -u -q -t evidence -c none -S 1048576 disk.img >/dev/null && rm disk.img";
  return {
      {"a truncated raw image", {"mke2fs"}, "mke2fs -q -t ext4 -d ../tree disk.ext4 4M && truncate -s 1M disk.ext4",
       "disk.ext4", 0, "/fs: the filesystem has 4096 blocks, the image holds 1024 of them (a truncated image?)",
       "/fs/Recorder", 3, ""},
      {"an E01 with a missing middle segment", {"sfdisk", "mkfs.vfat", "mcopy", "ewfacquire"},
       e01 + " && rm evidence.E03", "evidence.E01", kExitNoDatabase, ": ", "/p1/Recorder", kExitNoDatabase, ""},
      {"a corrupt EWF segment", {"sfdisk", "mkfs.vfat", "mcopy", "ewfacquire"},
       e01 + " && dd if=/dev/zero of=evidence.E02 bs=1 count=64 conv=notrunc status=none", "evidence.E01",
       kExitNoDatabase, ": ", "/p1/Recorder", kExitNoDatabase, ""},
      {"an MBR partition past the end of the image", {"sfdisk", "mkfs.vfat", "mcopy"},
       "truncate -s 8M disk.img && echo 'start=2048, size=12288, type=c' | sfdisk -q disk.img && " + kFat1M +
           " && dd if=fs.img of=disk.img bs=512 seek=2048 conv=notrunc status=none && truncate -s 3M disk.img",
       "disk.img", 0, "/p1: the partition ends at byte 7340032, past the end of the image (3145728 bytes)",
       "/p1/Recorder", -1, ""},
      {"overlapping partitions", {"sfdisk", "mkfs.vfat", "mcopy"},
       TwoPartitions(kFat) + " && printf '\\000\\014\\000\\000' | dd of=disk.img bs=1 seek=470 conv=notrunc status=none",
       "disk.img", 0, "/p2: the partition overlaps p1", "/p1/Recorder", -1, ""},
      {"garbage where the filesystem should be", {"sfdisk"},
       TwoPartitions("yes garbage | head -c 3145728 >fs.img"), "disk.img", 0, "/p1: no filesystem read: ",
       "/p1/Recorder", kExitNoDatabase, ""},
  };
}

TEST_F(DiskImages, DamagedImagesAreToldOfByName) {
  const int onFolder = RunCliIn({"check", root_, "--format", "json"}).status;
  std::string skipped;
  int count = 0;
  for (const BadImageCase& c : BadImages()) {
    SCOPED_TRACE(c.name);
    if (!HasTools(c.tools)) {
      skipped += " [" + c.name + "]";
      continue;
    }
    const std::string folder = dir_.MakeDir("bad-" + std::to_string(++count));
    const ProcessResult made = Shell(folder, c.script);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string image = folder + "/" + c.image;
    for (const char* format : {"text", "json"}) {
      const CliRun listed = RunCliIn({"images", image, "--format", format});
      EXPECT_EQ(listed.status, c.imagesStatus) << listed.err;
      EXPECT_NE(listed.err.find("merovin-cli: " + image + c.imagesMessage), std::string::npos) << listed.err;
      if (listed.status == 0 && std::string(format) == "json") {
        EXPECT_TRUE(nlohmann::json::accept(listed.out));
      }
    }
    if (c.checkPath.empty()) continue;
    const CliRun checked = RunCliIn({"check", image + c.checkPath, "--format", "json"});
    EXPECT_EQ(checked.status, c.checkStatus < 0 ? onFolder : c.checkStatus) << checked.err;
    if (checked.status == kExitNoDatabase) {
      EXPECT_NE(checked.err.find(image + c.checkPath), std::string::npos) << checked.err;
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << "tools missing for" << skipped;
}

}  // namespace
}  // namespace merovin::test
#endif
