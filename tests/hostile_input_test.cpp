// Damaged, half-written and hostile files and paths: each gets its defined
// result, never a crash, a hang or memory beyond the file's size.
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "cli/Cli.h"
#include "mkdb/Database.h"
#include "support/BlockFixtures.h"
#include "support/ByteWriter.h"
#include "support/SchemaFixtures.h"
#ifndef _WIN32
#include "support/Subprocess.h"
#endif
#include "support/TableText.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Rewrites a file in place, as a recorder still writing it would.
void Overwrite(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  std::filesystem::resize_file(path, bytes.size());
}

std::size_t HeaderRowsOf(ViewKind kind) {
  switch (kind) {
    case ViewKind::Schema: return 14;
    case ViewKind::LastWriteBlock: return 5;
    case ViewKind::None: return 0;
    default: return 16;
  }
}

// A small database of one stream of two blocks.
std::string SmallDatabase(const TempDir& dir, std::uint32_t nodes = 3, bool damage = false) {
  mkdb::Options options;
  options.streams = 1;
  options.blocks = 2;
  options.nodes = nodes;
  options.damage = damage;
  mkdb::DatabaseSummary summary;
  std::string error;
  EXPECT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
  return dir.Path();
}

std::vector<std::string> FilesBelow(const std::string& root) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// Cut a file anywhere: the header list keeps its rows; once the header is
// whole, the contents rows are the whole file's first rows, perhaps closed by
// one broken row where a node's stream infos were cut.
TEST(HostileInput, EveryFileTruncatedAtEveryOffset) {
  TempDir source;
  for (const std::string& path : FilesBelow(SmallDatabase(source))) {
    const std::vector<std::uint8_t> whole = ReadAll(path);
    Shown full(path);
    const Rows fullRows = RowTexts(full.contents());
    const std::string name = std::filesystem::path(path).filename().string();
    TempDir dir;
    for (std::size_t length = 0; length < whole.size(); ++length) {
      Shown cut(dir.Write(name, {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)}));
      SCOPED_TRACE(name + " cut to " + std::to_string(length));
      ASSERT_EQ(cut.header().RowCount(), HeaderRowsOf(cut.controller.GetViewKind()));
      if (length < 89) continue;  // a cut header bounds its records by other values
      const Rows rows = RowTexts(cut.contents());
      ASSERT_LE(rows.size(), fullRows.size() + 1);
      for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r + 1 == rows.size() && rows[r][0] == "Broken") break;
        ASSERT_EQ(rows[r], fullRows[r]) << "row " << r;
      }
    }
  }
}

TEST(HostileInput, FileThatChangesBetweenTwoF5s) {
  TempDir dir;
  SchemaSpec schema;
  schema.blocks.resize(3);
  const std::string path = dir.Write("Database.scm", schema.Bytes());
  HeadlessHost host;
  Controller controller(host);
  controller.ShowFile(path);
  ASSERT_EQ(controller.ContentsList().RowCount(), 3u);

  schema.blocks.resize(5);  // grows
  Overwrite(path, schema.Bytes());
  controller.OnF5();
  EXPECT_EQ(controller.ContentsList().RowCount(), 5u);

  Overwrite(path, {1, 2, 3});  // shrinks below its header
  controller.OnF5();
  EXPECT_EQ(controller.HeaderList().RowCount(), 14u);
  EXPECT_EQ(controller.ContentsList().RowCount(), 0u);

  // Replaced by another file while shown: F5 shows the new one.
  schema.blocks.resize(1);
  dir.Write("new.scm", schema.Bytes());
  std::filesystem::rename(dir.Join("new.scm"), path);
  controller.OnF5();
  EXPECT_EQ(controller.ContentsList().RowCount(), 1u);
  EXPECT_EQ(HeaderValue(controller.HeaderList(), "CRC Verfication"), "1");
}

#ifndef _WIN32  // POSIX-only: FIFOs, /dev/zero, symbolic links, other users
// Paths that name no regular file: the view's columns, no rows, no message,
// and nothing blocks.
TEST(HostileInput, PathsThatAreNoRegularFile) {
  TempDir dir;
  const std::string folder = dir.MakeDir("Folder.scm");
  ASSERT_EQ(::mkfifo(dir.Join("fifo.bdt").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.Join("zero.bdt"));
  std::filesystem::create_symlink(folder, dir.Join("link-to-folder.bdx"));
  std::filesystem::create_symlink(dir.Join("loop-b.btl"), dir.Join("loop-a.btl"));
  std::filesystem::create_symlink(dir.Join("loop-a.btl"), dir.Join("loop-b.btl"));
  const std::pair<std::string, ViewKind> cases[] = {
      {folder, ViewKind::Schema},
      {dir.Join("fifo.bdt"), ViewKind::BlobData},
      {dir.Join("zero.bdt"), ViewKind::BlobData},
      {dir.Join("link-to-folder.bdx"), ViewKind::BlobIndex},
      {dir.Join("loop-a.btl"), ViewKind::BlobTimeline},
      {dir.Join("missing.lbk"), ViewKind::LastWriteBlock},
  };
  for (const auto& [path, kind] : cases) {
    Shown shown(path);
    EXPECT_EQ(shown.controller.GetViewKind(), kind) << path;
    EXPECT_EQ(shown.header().ColumnCount(), 2u) << path;
    EXPECT_GT(shown.contents().ColumnCount(), 0u) << path;
    EXPECT_EQ(shown.header().RowCount() + shown.contents().RowCount(), 0u) << path;
    EXPECT_TRUE(shown.host.messages.empty()) << path;
    // The command line names the reason and exits 1.
    std::ostringstream out, err;
    EXPECT_EQ(RunCli({"show", "--format", "json", "--", path}, out, err), 1) << path;
    EXPECT_NE(err.str().find(path), std::string::npos) << err.str();
  }
}

TEST(HostileInput, PermissionDenied) {
  TempDir dir;
  SchemaSpec schema;
  schema.blocks.resize(2);
  const std::string path = dir.Write("Database.scm", schema.Bytes());
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  // Another user, who may enter the folder but not read the file.
  const int code = RunAsNobody([&] {
    if (::geteuid() == 0) return 2;  // could not drop the rights: the test proves nothing
    Shown shown(path);
    const bool columnsOnly = shown.contents().ColumnCount() == 18 && shown.header().RowCount() == 0 &&
                             shown.contents().RowCount() == 0 && shown.host.messages.empty();
    std::ostringstream out, err;
    const int status = RunCli({"show", path}, out, err);
    return columnsOnly && status == 1 && err.str().find("Permission denied") != std::string::npos ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

#endif

#ifndef _WIN32  // POSIX-only: names that are not UTF-8 cannot exist on Windows
TEST(HostileInput, PathsOfAnyBytesAndLength) {
  TempDir dir;
  SchemaSpec schema;
  schema.blocks.resize(2);
  // Bytes that are not UTF-8, in a folder name and a file name.
  const std::string odd = dir.Write("bad\xff\xfe/Data\x80.scm", schema.Bytes());
  // A path of 4,000 characters: folders of at most 255 characters each.
  std::string deep;
  while (deep.size() < 3900) deep += std::string(200, 'd') + "/";
  const std::string longPath = dir.Write(deep + "Database.scm", schema.Bytes());
  ASSERT_GE(longPath.size(), 3900u);
  for (const std::string& path : {odd, longPath}) {
    std::ostringstream out, err;
    EXPECT_EQ(RunCli({"show", "--format", "csv", "--", path}, out, err), 0) << err.str();
    const std::string csv = out.str();
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);  // titles and two rows
    HeadlessHost host;
    Controller controller(host);
    controller.OnDropPath(path);  // a file: shown as it is
    EXPECT_EQ(controller.CurrentPath(), path);
    EXPECT_EQ(controller.ContentsList().RowCount(), 2u);
  }
  // A dropped database folder under a root that is not UTF-8.
  const std::string root = dir.MakeDir("r\xff");
  const std::string scm = dir.Write("r\xff/Database/{91D3E79C-BBF1-478F-BB4C-82AEB4C047B9}/Schema/Database.scm",
                                    schema.Bytes());
  HeadlessHost host;
  Controller controller(host);
  controller.OnDropPath(root + "/Database");
  EXPECT_EQ(controller.CurrentPath(), scm);
  EXPECT_EQ(controller.ContentsList().RowCount(), 2u);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// Headers that claim 4 GiB of records: the command line, limited to 512 MiB
// of address space, shows what the small files hold and no more.
#endif

#ifndef _WIN32  // POSIX-only: the memory limit is setrlimit() in a forked child
TEST(HostileInput, CountsOfFourGiBUnderAMemoryLimit) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer reserves more address space than the limit";
  TempDir dir;
  SchemaSpec schema;
  schema.blocks.resize(2);
  schema.blockCount = 0xFFFFFFFF;
  schema.allocColSize = 0xFFFFFFFF;
  schema.allocRowSize = 0xFFFFFFFF;
  schema.storedChecksum = std::vector<std::uint8_t>{1, 2, 3};
  schema.storedLength = 0xFFFFFFFF;
  LastWriteSpec lastWrite;
  lastWrite.entries.resize(2);
  lastWrite.streamCount = 0xFFFFFFFF;
  BlockHeaderSpec header;
  header.firstNodeOffset = 89;
  header.lastNodeOffset = 0x7FFFFFFF;
  ChunkNodeSpec node;
  node.videoDataSize = 0xFFFFFFFF;
  node.videoStreamCount = 0xFFFFFFFF;
  node.audioDataSize = 0xFFFFFFFF;
  node.metaDataSize = 0xFFFFFFFF;
  node.payloadBytesWritten = 100;
  ChunkNodeSpec countOnly = node;
  countOnly.videoStreamCount = 100000000;  // 4.2 GB of stream infos, never in the file
  const std::string files[] = {
      dir.Write("Database.scm", schema.Bytes()),
      dir.Write("Database.lbk", lastWrite.Bytes()),
      dir.Write("a.bdt", BlobDataFileSpec{header, {node}}.Bytes()),
      dir.Write("b.bdt", BlobDataFileSpec{header, {countOnly}}.Bytes()),
      dir.Write("c.bdx", BlobIndexFileSpec{header, std::vector<BlobIndexEntrySpec>(3)}.Bytes()),
  };
  for (const std::string& path : files) {
    const ProcessResult result = RunProgram(MEROVIN_CLI_PATH, {"show", "--format", "csv", "--", path}, 512ull << 20);
    EXPECT_EQ(result.exitCode, 0) << path << "\n" << result.err;
    EXPECT_LT(result.out.size(), 10000u) << path;
  }
}

#endif

struct FileState {
  std::vector<std::uint8_t> bytes;
  struct stat info {};
};

// Inspecting a database leaves every file as it was: bytes, modification and
// status-change times, access rights.
TEST(HostileInput, InspectingWritesNothing) {
  TempDir dir;
  const std::string root = SmallDatabase(dir, 10, true);
  std::map<std::string, FileState> before;
  for (const std::string& path : FilesBelow(root)) {
    FileState& state = before[path];
    state.bytes = ReadAll(path);
    ASSERT_EQ(::stat(path.c_str(), &state.info), 0);
  }
  for (const auto& [path, state] : before) {
    std::vector<std::string> args = {"show", "--format", "json"};
    for (const char* command : {"select=0", "jump-blob-data", "next-block", "prev-block", "jump-blob-index",
                                "jump-blob-timeline", "jump-schema", "sort=0", "select=1", "dblclick=1",
                                "jump-last-write-block", "dblclick=0", "f5", "refresh", "drop=" }) {
      args.push_back("--then");
      args.push_back(std::string(command) == "drop=" ? "drop=" + root : command);
    }
    args.push_back("--");
    args.push_back(path);
    std::ostringstream out, err;
    RunCli(args, out, err);
  }
  for (const auto& [path, state] : before) {
    struct stat now {};
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    EXPECT_EQ(ReadAll(path), state.bytes) << path;
    EXPECT_EQ(now.st_mode, state.info.st_mode) << path;
#ifdef _WIN32
    // Windows' stat() has the modification time in seconds and no status
    // change time.
    EXPECT_EQ(now.st_mtime, state.info.st_mtime) << path;
#else
    EXPECT_EQ(now.st_mtim.tv_sec, state.info.st_mtim.tv_sec) << path;
    EXPECT_EQ(now.st_mtim.tv_nsec, state.info.st_mtim.tv_nsec) << path;
    EXPECT_EQ(now.st_ctim.tv_sec, state.info.st_ctim.tv_sec) << path;
    EXPECT_EQ(now.st_ctim.tv_nsec, state.info.st_ctim.tv_nsec) << path;
#endif
  }
  EXPECT_EQ(FilesBelow(root).size(), before.size());
}

}  // namespace
}  // namespace merovin::test
