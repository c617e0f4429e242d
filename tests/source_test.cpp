// The one read-only source: the host's files and folders, mounts claiming
// paths under a prefix, and every command reading a database through it.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/FileIo.h"
#include "base/Separator.h"
#include "cli/Cli.h"
#include "database/Database.h"
#include "database/Location.h"
#include "export/Sha256.h"
#include "mkdb/Database.h"
#include "source/Source.h"
#include "support/MemorySource.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

using source::EntryKind;

// Stat tells what a path is and Open gives a reader for regular files alone. An error text goes
// with each path of kind None, while missing is narrower: it is set where nothing has that name,
// not where a name exists but leads nowhere or cannot be used.
TEST(HostSource, TellsEachKindAndOpensOnlyRegularFiles) {
  TempDir dir;
  const std::string file = dir.Write("a.bdt", {1, 2, 3});
  struct Case {
    std::string path;
    EntryKind kind;
    std::uint64_t size;
    bool missing;
  };
  std::vector<Case> cases = {
      {file, EntryKind::File, 3, false},
      {dir.MakeDir("b.bdt"), EntryKind::Folder, 0, false},
      {dir.Join("none.bdt"), EntryKind::None, 0, true},
      {dir.Join("a.bdt/below"), EntryKind::None, 0, true},  // a file is no folder
      {"", EntryKind::None, 0, true},
  };
#ifndef _WIN32
  // Opening a pipe to read normally waits for a writer, so an Open that did not look at the kind
  // first could hang the test here.
  const std::string fifo = dir.Join("c.bdt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string dangling = dir.Join("d.bdt");
  ASSERT_EQ(symlink(dir.Join("gone").c_str(), dangling.c_str()), 0);
  // The string with a NUL inside needs its length given, or it would end at "a". It is refused
  // with an error, not reported as missing.
  cases.insert(cases.end(), {{fifo, EntryKind::Other, 0, false},
                             {"/dev/zero", EntryKind::Other, 0, false},
                             {dangling, EntryKind::None, 0, false},  // a link is there, leading nowhere
                             {std::string("a\0b", 3), EntryKind::None, 0, false}});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const source::EntryStat entry = source::Stat(c.path);
    EXPECT_EQ(entry.kind, c.kind);
    EXPECT_EQ(entry.size, c.size);
    EXPECT_EQ(entry.missing, c.missing);
    // An error text and a usable kind exclude each other: folders and devices have no error from
    // Stat, though Open refuses them below and says why.
    EXPECT_EQ(entry.error.empty(), c.kind != EntryKind::None) << entry.error;
    std::string why;
    const bool opens = source::Open(c.path, &why) != nullptr;
    EXPECT_EQ(opens, c.kind == EntryKind::File);
    EXPECT_EQ(why.empty(), opens) << why;
  }
  const auto reader = source::Open(file);
  ASSERT_NE(reader, nullptr);
  std::uint8_t bytes[4] = {};
  // Four bytes asked for at offset 1 of a three-byte file give the two that are left; at the end,
  // offset 3, the read gives 0.
  EXPECT_EQ(reader->ReadAt(1, bytes, 4), 2u);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(reader->ReadAt(3, bytes, 4), 0u);
}

// The entries are made out of order, so the sorted result cannot come from the order of creation.
// Files and folders are sorted together by name.
TEST(HostSource, ListsAFolderSortedAndBounded) {
  TempDir dir;
  dir.Write("c.bdt", {1});
  dir.Write("a.bdx", {});
  dir.MakeDir("b");
  const source::Listing all = source::List(dir.Path());
  ASSERT_TRUE(all.listed) << all.error;
  EXPECT_FALSE(all.truncated);
  ASSERT_EQ(all.entries.size(), 3u);
  const std::vector<std::pair<std::string, EntryKind>> expected = {
      {"a.bdx", EntryKind::File}, {"b", EntryKind::Folder}, {"c.bdt", EntryKind::File}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(all.entries[i].name, expected[i].first);
    EXPECT_EQ(all.entries[i].kind, expected[i].second);
  }
  // A limit of 2 among three entries still counts as listed, with truncated set. Which two are
  // kept is left open; only their order is checked.
  const source::Listing two = source::List(dir.Path(), 2);
  EXPECT_TRUE(two.listed);
  EXPECT_TRUE(two.truncated);
  ASSERT_EQ(two.entries.size(), 2u);
  EXPECT_LT(two.entries[0].name, two.entries[1].name);

  // A folder that is not there must differ from an empty one: listed is false and an error is
  // given.
  const source::Listing none = source::List(dir.Join("none"));
  EXPECT_FALSE(none.listed);
  EXPECT_FALSE(none.error.empty());
}

// Both sources hold a file for m/deeper/y, of 3 bytes in the outer and 2 in the inner, so the size
// tells which one answered. Nothing named m exists on the host.
TEST(SourceMounts, TheLongestPrefixAnswersAndTheHostTheRest) {
  TempDir dir;
  auto outer = std::make_shared<MemorySource>();
  outer->AddFile("x", {1});
  outer->AddFile("deeper/y", {1, 2, 3});
  auto inner = std::make_shared<MemorySource>();
  inner->AddFile("y", {1, 2});
  struct Case {
    std::string path;
    EntryKind kind;
    std::uint64_t size;
  };
  // Asks each path through Stat and through the older yes-or-no calls, which have to agree with
  // it.
  auto expect = [](const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      const source::EntryStat entry = source::Stat(c.path);
      EXPECT_EQ(entry.kind, c.kind) << c.path;
      EXPECT_EQ(entry.size, c.size) << c.path;
      EXPECT_EQ(Tovi::FileSys::IsExistFile(c.path), c.kind == EntryKind::File ? 1 : 0) << c.path;
      EXPECT_EQ(Tovi::FileSys::IsExistFolder(c.path), c.kind == EntryKind::Folder ? 1 : 0) << c.path;
    }
  };
  {
    // A mount lasts as long as its object, so the nested scopes take the inner one away first and
    // the outer one after it.
    const source::Mount a(dir.Join("m"), outer);
    {
      // The prefix ends in a separator here and has none above; both forms must claim the same
      // paths.
      const source::Mount b(dir.Join("m/deeper") + kSeparator, inner);
      expect({{dir.Join("m"), EntryKind::Folder, 0},
              {dir.Join("m") + kSeparator, EntryKind::Folder, 0},
              {dir.Join("m/x"), EntryKind::File, 1},
              {dir.Join("m/deeper/y"), EntryKind::File, 2},
              {dir.Join("mx"), EntryKind::None, 0},  // a longer name is no path under the prefix
              {dir.Path(), EntryKind::Folder, 0}});
    }
    // With the inner mount gone, the outer source's 3-byte file is visible again under the same
    // path.
    expect({{dir.Join("m/deeper/y"), EntryKind::File, 3}, {dir.Join("m/deeper"), EntryKind::Folder, 0}});
    // The folder "deeper" was never added by itself; it follows from the file deeper/y.
    const source::Listing listing = source::List(dir.Join("m"));
    ASSERT_EQ(listing.entries.size(), 2u);
    EXPECT_EQ(listing.entries[0].name, "deeper");
    EXPECT_EQ(listing.entries[1].name, "x");
  }
  // Both mounts have ended, so the host answers again and has no such file.
  expect({{dir.Join("m/x"), EntryKind::None, 0}});
}

// A database that lives only in memory, mounted where the host's copy was
// removed: the views, the navigation, the locate, the check, the timeline
// and the export's hashing give what they gave on the host, and every read
// that went around the source would find nothing.
TEST(SourceMounts, EveryCommandReadsADatabaseThroughTheSource) {
  TempDir dir;
  const std::string root = dir.Join("recorder");
  mkdb::Options options;
  // Damage is asked for so that the check has findings to compare.
  options.streams = 2, options.blocks = 2, options.nodes = 12, options.damage = true;
  mkdb::DatabaseSummary summary;
  std::string error;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(root, options, summary, error)) << error;
  // A folder with a block file's name, for the command that must report it as a folder.
  dir.MakeDir("recorder/Database/Folder.bdt");
  const std::optional<db::Location> where = db::LocateDatabase(root);
  ASSERT_TRUE(where);
  const std::uint32_t block = db::ReadSchemaFile(where->schemaFile).blocks.at(0).id;
  // The steps after --then move on from the first view, so that files reached by navigation are
  // read through the source too. The checks at the end pick results by their place in this list,
  // so its order matters.
  const std::vector<std::vector<std::string>> commands = {
      {"show", "--format", "json", where->schemaFile, "--then", "dblclick=1", "--then", "jump-schema"},
      {"show", "--format", "json", where->BlockFilePath(block, kinds::FileKind::BlobData), "--then",
       "jump-blob-timeline", "--then", "next-block"},
      {"show", "--format", "json", where->lastWriteBlockFile},
      {"show", dir.Join("recorder/Database/Folder.bdt")},
      {"show", dir.Join("recorder/none.bdt")},
      {"check", root, "--format", "json"},
      {"timeline", where->typeFolder, "--format", "json"},
  };
  struct Run {
    int status;
    std::string out, err;
  };
  // Runs the whole list and keeps the status and both outputs of each command. It is called twice,
  // before and after the move into memory.
  auto runAll = [&] {
    std::vector<Run> runs;
    for (const auto& args : commands) {
      std::ostringstream out, err;
      const int status = RunCli(args, out, err);
      runs.push_back({status, out.str(), err.str()});
    }
    return runs;
  };
  // The host's results have to be taken before the tree is removed below.
  const std::vector<Run> onHost = runAll();
  const auto hostHash = footage::HashFile(where->schemaFile);
  ASSERT_TRUE(hostHash);

  auto memory = std::make_shared<MemorySource>();
  // The tree must be in memory before remove_all deletes it from the disk.
  memory->AddHostTree(root);
  std::filesystem::remove_all(root);
  // If the host's copy were still there, a read that bypassed the mount would go unnoticed.
  ASSERT_FALSE(Tovi::FileSys::IsExistFolder(root));
  // Mounted at the same path, so that outputs which name files can be compared character by
  // character.
  const source::Mount mount(root, memory);

  const std::optional<db::Location> found = db::LocateDatabase(root);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->schemaFile, where->schemaFile);
  const std::vector<Run> inMemory = runAll();
  for (std::size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(commands[i][0] + " " + commands[i].back());
    EXPECT_EQ(inMemory[i].status, onHost[i].status);
    EXPECT_EQ(inMemory[i].out, onHost[i].out);
    EXPECT_EQ(inMemory[i].err, onHost[i].err);
  }
  // Two runs that failed alike would also be equal, so these lines make sure that the host's
  // results hold what each command is meant to give.
  EXPECT_EQ(onHost[0].status, kExitShown) << onHost[0].err;
  EXPECT_NE(onHost[0].out.find("\"view\":\"Schema\""), std::string::npos) << onHost[0].out;
  EXPECT_NE(onHost[3].err.find("is a folder"), std::string::npos) << onHost[3].err;
  EXPECT_NE(onHost[4].err.find("cannot open ("), std::string::npos) << onHost[4].err;
  EXPECT_NE(onHost[5].out.find("\"data."), std::string::npos) << onHost[5].out;  // the damage is found
  EXPECT_NE(onHost[6].out.find("\"streams\""), std::string::npos) << onHost[6].out;
  // The mounted file is hashed under its old path; hash and size must equal those taken from the
  // disk.
  const auto memoryHash = footage::HashFile(where->schemaFile);
  ASSERT_TRUE(memoryHash);
  EXPECT_EQ(memoryHash->sha256, hostHash->sha256);
  EXPECT_EQ(memoryHash->size, hostHash->size);
}

}  // namespace
}  // namespace merovin::test
