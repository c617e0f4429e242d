/*
 * Runs the commands that lead from one database file to another on a Controller without a window.
 * A Session puts a start path into the path box and refreshes; the test may mark a row, calls the
 * command and compares the path box, the current path and the messages of the host. A command ends
 * by showing a new path, by leaving a message, or by changing nothing. Target paths are built from
 * the current path, from the links in a block header or from the marked row, so a path can be
 * shown for a file that does not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/Controller.h"
#include "app/HeadlessHost.h"
#include "records/ValueForms.h"
#include "support/ByteWriter.h"
#include "support/SchemaFixtures.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

const std::string kType1 = "{E87A4A62-7DC1-4565-87C9-0C98E44E7E35}";
const std::string kType2 = "{91D3E79C-BBF1-478F-BB4C-82AEB4C047B9}";
const std::string kType3 = "{5DF1C0FE-6778-4259-8B76-E8770D5EE68C}";
const std::string kType4 = "{7EE41ED9-A1CE-4F4F-9E38-036D7B7E6FB3}";

// The low half is the part shown first, so Id(1, 2) is 0x00020001 and appears as 00010002. Both
// halves must be below 65536, or low would run into high.
constexpr std::uint32_t Id(std::uint32_t low, std::uint32_t high) { return low | high << 16; }

// The 89-byte header of a block file, cut to fileSize bytes when given.
struct BlockHeaderSpec {
  std::uint32_t blockId = Id(1, 2);
  std::uint32_t prevBlockId = kNoBlockId;
  std::uint32_t nextBlockId = kNoBlockId;
  std::optional<std::size_t> fileSize;

  std::vector<std::uint8_t> Bytes() const {
    ByteWriter w;
    // These fields take 29 bytes, so the block id lies at 29, the previous id at 37 and the next
    // id at 41. The cut sizes used in the tests count on these places.
    w.U32(89).U32(1).U32(0).Zeros(16).U8(0);  // uStructSize, uVersion, uOemId, StreamId
    w.U32(blockId).U32(1).U32(prevBlockId).U32(nextBlockId);
    w.S32(89).S32(88).S64(0).S64(0);  // no records; times
    w.U32(0).U32(0).U32(0).U32(0).Zeros(4);
    std::vector<std::uint8_t> bytes = w.Data();
    // A size of 41 keeps the previous id and cuts the next one off; a size above 89 would pad with
    // zeros.
    if (fileSize) bytes.resize(*fileSize);
    return bytes;
  }
};

// The block's own id stays Id(1, 2) whatever the file is named, as the commands tested with it go
// by the links alone.
BlockHeaderSpec Links(std::uint32_t prev, std::uint32_t next, std::optional<std::size_t> fileSize = std::nullopt) {
  BlockHeaderSpec h;
  h.prevBlockId = prev;
  h.nextBlockId = next;
  h.fileSize = fileSize;
  return h;
}
constexpr std::uint32_t kNo = kNoBlockId;

using Command = void (Controller::*)();

// A window-less main window that starts by showing a path as Browse would.
struct Session {
  // Declared before c, which is built on a reference to it: members are made in this order and
  // destroyed in reverse.
  HeadlessHost host;
  Controller c{host};
  explicit Session(const std::string& start) {
    c.SetPathBox(start);
    c.OnRefresh();
  }
  void Click(int row) { host.ClickRow(row, c.ContentsList().RowCount()); }
};

// After a command that builds no path: nothing changed.
void ExpectNothingHappened(const Session& s, const std::string& start) {
  EXPECT_EQ(s.c.PathBox(), start);
  EXPECT_EQ(s.c.CurrentPath(), start);
  EXPECT_TRUE(s.host.messages.empty());
}

// A command run from a start path, and the path that it shows; empty when
// nothing happens.
struct PathCase {
  std::string start;
  Command command;
  std::string shown;
};

// The case's paths are written with "/"; they run with the platform's
// separator.
void ExpectShows(const PathCase& c) {
  const std::string start = NativePath(c.start);
  Session s(start);
  (s.c.*c.command)();
  if (c.shown.empty()) {
    ExpectNothingHappened(s, start);
    return;
  }
  EXPECT_EQ(s.c.PathBox(), NativePath(c.shown)) << c.start;
  EXPECT_EQ(s.c.CurrentPath(), NativePath(c.shown)) << c.start;
  EXPECT_TRUE(s.host.messages.empty()) << c.start;
}

// Makes the folder the working directory for the test's duration.
class InFolder {
 public:
  // The old folder is saved in the initialiser, before the change. The working directory belongs
  // to the whole process, so other threads see the change as well.
  explicit InFolder(const std::string& folder) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

TEST(PrevNextBlock, ReplaceTheBaseNameByTheLinkedId) {
  TempDir dir;
  struct Case {
    std::string name;  // under Data/0001
    BlockHeaderSpec header;
    Command command;
    std::string shown;  // under Data/0001; empty: nothing happens
  };
  // The new name is the linked id in decimal, each half padded to four digits and the first half
  // in front: Id(1, 10000) gives 0001 and 10000. Everything before the last dot is replaced, so
  // a.b.bdx becomes 00010003.bdx, and the ending keeps its case.
  const Case cases[] = {
      {"00010002.bdt", Links(kNo, Id(1, 3)), &Controller::OnNextBlock, "00010003.bdt"},
      {"00010002.btl", Links(Id(1, 1), kNo), &Controller::OnPrevBlock, "00010001.btl"},
      // An id text of nine digits keeps the extension.
      {"00019999.bdx", Links(kNo, Id(1, 10000)), &Controller::OnNextBlock, "000110000.bdx"},
      {"000110000.bdx", Links(Id(1, 9999), kNo), &Controller::OnPrevBlock, "00019999.bdx"},
      {"00010002.BDX", Links(kNo, Id(1, 3)), &Controller::OnNextBlock, "00010003.BDX"},
      {"abc.bdx", Links(kNo, Id(1, 3)), &Controller::OnNextBlock, "00010003.bdx"},
      {"a.b.bdx", Links(kNo, Id(1, 3)), &Controller::OnNextBlock, "00010003.bdx"},
      // Another first half: still the same folder.
      {"00010004.bdx", Links(kNo, Id(2, 0)), &Controller::OnNextBlock, "00020000.bdx"},
      {"00010005.bdx", Links(kNo, Id(65535, 65534)), &Controller::OnNextBlock, "6553565534.bdx"},
      // A header of 41 bytes still holds the previous id.
      {"00010006.bdx", Links(Id(1, 5), kNo, 41), &Controller::OnPrevBlock, "00010005.bdx"},
      // Not a block file: nothing happens, even with a header inside.
      {"00010007.scm", Links(kNo, Id(1, 8)), &Controller::OnNextBlock, ""},
      {"00010007.txt", Links(kNo, Id(1, 8)), &Controller::OnNextBlock, ""},
  };
  for (const Case& c : cases) {
    // Only the start file is written. The first case moves to 00010003.bdt, which does not exist,
    // and its path is shown all the same.
    const std::string start = dir.Write("Data/0001/" + c.name, c.header.Bytes());
    Session s(start);
    (s.c.*c.command)();
    if (c.shown.empty()) {
      ExpectNothingHappened(s, start);
    } else {
      EXPECT_EQ(s.c.PathBox(), dir.Join("Data/0001/" + c.shown)) << c.name;
      EXPECT_EQ(s.c.CurrentPath(), s.c.PathBox()) << c.name;
      EXPECT_TRUE(s.host.messages.empty()) << c.name;
    }
  }
}

TEST(PrevNextBlock, TheEndsOfTheChainShowAMessageAndChangeNothing) {
  TempDir dir;
  struct Case {
    BlockHeaderSpec header;
    Command command;
    const char* message;
  };
  // A 37-byte file ends right before the previous id and a 41-byte one right before the next id.
  // So the links to Id(1, 1) and Id(1, 3) given for these two do not reach the file, and the
  // command meets no link.
  const Case cases[] = {
      {Links(kNo, Id(1, 3)), &Controller::OnPrevBlock, "first block!"},
      {Links(Id(1, 1), kNo), &Controller::OnNextBlock, "last block!"},
      // Id bytes the file does not hold read as 0xFF.
      {Links(Id(1, 1), kNo, 37), &Controller::OnPrevBlock, "first block!"},
      {Links(Id(1, 1), Id(1, 3), 41), &Controller::OnNextBlock, "last block!"},
      {Links(kNo, kNo, 0), &Controller::OnNextBlock, "last block!"},
  };
  for (const Case& c : cases) {
    const std::string start = dir.Write("Data/0001/00010002.bdx", c.header.Bytes());
    Session s(start);
    (s.c.*c.command)();
    EXPECT_EQ(s.host.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(s.c.PathBox(), start);
    EXPECT_EQ(s.c.CurrentPath(), start);
  }
}

TEST(PrevNextBlock, NothingHappensWithoutAFileOrWithoutAFolder) {
  TempDir dir;
  const BlockHeaderSpec linked = Links(Id(1, 1), Id(1, 3));
  dir.Write("rel/00010002.bdx", linked.Bytes());
  dir.Write("00010002.bdx", linked.Bytes());
  dir.MakeDir("folder.bdx");
  // Declared after dir and so destroyed before it: the working directory is back where it was by
  // the time dir is destroyed.
  InFolder here(dir.Path());
  // The last path names a real file with both links, but has no folder part, and that alone stops
  // the command.
  for (const std::string start : {"", "missing/00010002.bdx", "folder.bdx", "00010002.bdx"}) {
    Session s(start);
    s.c.OnNextBlock();
    ExpectNothingHappened(s, start);
  }
  // A relative path with a folder works.
  Session s("rel/00010002.bdx");
  s.c.OnPrevBlock();
  // The folder part is carried over as written, so a relative path stays relative.
  EXPECT_EQ(s.c.PathBox(), "rel/00010001.bdx");
  EXPECT_EQ(s.c.CurrentPath(), "rel/00010001.bdx");
}

TEST(JumpSchemaFiles, BuildThePathFromTheCurrentPathAlone) {
  TempDir dir;
  SchemaSpec schema;
  schema.blocks.resize(2);
  const std::string typeFolder = "Rec/Database/" + kType1;
  dir.Write(typeFolder + "/Schema/Database.scm", schema.Bytes());
  dir.Write(typeFolder + "/Schema/Database.lbk", LastWriteSpec{}.Bytes());
  const std::string t = dir.Join(typeFolder);
  // A folder named Data is looked for first, and data counts only where there is no Data. So
  // /D/Data/T/data/0001 is cut before its Data and gives /D/Schema, while /D/T/data/0001 gives
  // /D/T/Schema. Something must follow the marker: a path ending in /Data builds nothing.
  const PathCase cases[] = {
      {t + "/Data/0001/00010002.btl", &Controller::OnJumpSchema, t + "/Schema/Database.scm"},
      {t + "/Data/0001/00010002.btl", &Controller::OnJumpLastWriteBlock, t + "/Schema/Database.lbk"},
      {t + "/Schema/Database.lbk", &Controller::OnJumpSchema, t + "/Schema/Database.scm"},
      {t + "/Schema/Database.scm", &Controller::OnJumpLastWriteBlock, t + "/Schema/Database.lbk"},
      // The swap keeps the base name and writes the ending in lower case.
      {"/x/foo.LBK", &Controller::OnJumpSchema, "/x/foo.scm"},
      {"/x/foo.Scm", &Controller::OnJumpLastWriteBlock, "/x/foo.lbk"},
      // The marker is a whole folder, the last one counting.
      {"/D/MyData/Database/T/Data/0001/00010002.bdx", &Controller::OnJumpSchema,
       "/D/MyData/Database/T/Schema/Database.scm"},
      {"/D/Data/Database/T/Data/0001/00010002.bdx", &Controller::OnJumpSchema, "/D/Data/Database/T/Schema/Database.scm"},
      {"/D/T/data/0001/00010002.bdx", &Controller::OnJumpLastWriteBlock, "/D/T/Schema/Database.lbk"},
      {"/D/Data/T/data/0001/00010002.bdx", &Controller::OnJumpSchema, "/D/Schema/Database.scm"},
      {"Data/0001/00010002.bdx", &Controller::OnJumpSchema, "Schema/Database.scm"},
      {"/D/T/Data/notes.txt", &Controller::OnJumpSchema, "/D/T/Schema/Database.scm"},
      // No marker, or nothing to build from.
      {"/D/T/DATA/0001/00010002.bdx", &Controller::OnJumpSchema, ""},
      {"/D/MyData/0001/00010002.bdx", &Controller::OnJumpSchema, ""},
      {"/D/copy/00010002.bdx", &Controller::OnJumpLastWriteBlock, ""},
      {"/D/T/Data", &Controller::OnJumpSchema, ""},
      {"scm", &Controller::OnJumpLastWriteBlock, ""},
      {"", &Controller::OnJumpSchema, ""},
  };
  for (const PathCase& c : cases) ExpectShows(c);
  // The block file named here was never written; the schema file reached from it is on disk, so
  // this time its two records are read.
  Session s(t + "/Data/0001/00010002.bdx");
  s.c.OnJumpSchema();
  EXPECT_EQ(s.c.GetViewKind(), ViewKind::Schema);
  EXPECT_EQ(s.c.ContentsList().RowCount(), 2u);
  s.c.OnJumpLastWriteBlock();
  EXPECT_EQ(s.c.GetViewKind(), ViewKind::LastWriteBlock);
}

TEST(JumpSchemaFiles, TheFileShownIsNotShownAgain) {
  TempDir dir;
  SchemaSpec schema;
  schema.blocks.resize(2);
  const std::string path = dir.Write("T/Schema/Database.scm", schema.Bytes());
  Session s(path);
  s.Click(1);
  // The file grows to three records behind the controller's back. If the jump read it again, the
  // list would show 3 rows and not 2.
  schema.blocks.resize(3);
  dir.Write("T/Schema/Database.scm", schema.Bytes());
  s.c.OnJumpSchema();
  EXPECT_EQ(s.c.ContentsList().RowCount(), 2u);  // not read again
  EXPECT_EQ(s.host.mark, 1);
  ExpectNothingHappened(s, path);
}

// A database with a schema and a last-write-block file.
struct Database {
  TempDir dir;
  std::string type = dir.Join("Rec/Database/" + kType1);
  std::string schema;
  std::string lastWrite;

  // Writes only these two files and no block file, so the block jumps are checked by the path that
  // they show. schemaFolder may hold several levels; type does not include it.
  Database(const std::vector<std::uint32_t>& blockIds, const std::vector<std::uint32_t>& lastBlockIds,
           const std::string& schemaFolder = "Schema") {
    SchemaSpec s;
    for (std::uint32_t id : blockIds) {
      s.blocks.emplace_back();
      s.blocks.back().blockId = id;
    }
    LastWriteSpec l;
    for (std::uint32_t id : lastBlockIds) {
      l.entries.emplace_back();
      l.entries.back().streamGuid = GuidOf("{01020304-0506-0708-090A-0B0C0D0E0F10}");
      l.entries.back().lastBlockId = id;
    }
    schema = dir.Write("Rec/Database/" + kType1 + "/" + schemaFolder + "/Database.scm", s.Bytes());
    lastWrite = dir.Write("Rec/Database/" + kType1 + "/" + schemaFolder + "/Database.lbk", l.Bytes());
  }
};

TEST(JumpBlockFiles, TakeTheMarkedRowsOwnBlockId) {
  // Id(10000, 3) gives folder 10000 and name 100000003: the folder is the first half alone, the
  // name both halves, each with at least four digits.
  Database db({Id(1, 2), Id(1, 10000), Id(10000, 3)}, {Id(4, 5), Id(1, 10000)});
  struct Case {
    bool fromSchema;
    int row;
    Command command;
    std::string shown;  // under the type folder
  };
  const Case cases[] = {
      {true, 0, &Controller::OnJumpBlobIndex, "/Data/0001/00010002.bdx"},
      {true, 0, &Controller::OnJumpBlobData, "/Data/0001/00010002.bdt"},
      {true, 0, &Controller::OnJumpBlobTimeline, "/Data/0001/00010002.btl"},
      {true, 1, &Controller::OnJumpBlobIndex, "/Data/0001/000110000.bdx"},
      {true, 2, &Controller::OnJumpBlobData, "/Data/10000/100000003.bdt"},
      // The last-write-block file: its uLastBlockId, not its StreamId.
      {false, 0, &Controller::OnJumpBlobTimeline, "/Data/0004/00040005.btl"},
      {false, 1, &Controller::OnJumpBlobIndex, "/Data/0001/000110000.bdx"},
  };
  for (const Case& c : cases) {
    Session s(c.fromSchema ? db.schema : db.lastWrite);
    s.Click(c.row);
    (s.c.*c.command)();
    EXPECT_EQ(s.c.PathBox(), NativePath(db.type + c.shown)) << c.row;
    EXPECT_EQ(s.c.CurrentPath(), NativePath(db.type + c.shown)) << c.row;
    EXPECT_TRUE(s.host.messages.empty());
  }
}

TEST(JumpBlockFiles, FollowTheMarkedRowThroughASortAndADoubleClick) {
  Database db({Id(3, 1), Id(1, 10000), Id(2, 1)}, {});
  Session s(db.schema);
  // In file order row 1 is 000110000. The sort moves it to row 2, and the jump must follow the
  // block, not the row number.
  s.Click(1);
  s.c.OnContentsColumnClick(0);  // rows now 00020001, 00030001, 000110000
  s.c.OnJumpBlobData();
  EXPECT_EQ(s.c.PathBox(), NativePath(db.type + "/Data/0001/000110000.bdt"));

  Session sorted(db.schema);
  sorted.c.OnContentsColumnClick(0);
  sorted.Click(1);
  sorted.c.OnContentsDblClk(1);
  EXPECT_EQ(sorted.c.PathBox(), NativePath(db.type + "/Data/0003/00030001.bdx"));

  // A double-click below the last row does nothing.
  Session below(db.schema);
  // A valid mark on row 0 is set first, so the test shows that the double-click goes by its own
  // row, 3, and does not fall back on the mark.
  below.Click(0);
  below.c.OnContentsDblClk(3);
  ExpectNothingHappened(below, db.schema);
}

TEST(JumpBlockFiles, WithoutASelectedAndFocusedMarkTheyAskForOne) {
  Database db({Id(1, 2), Id(1, 3)}, {Id(1, 2), Id(1, 3)});
  // Each starts from row 1 clicked.
  const std::function<void(HeadlessHost&)> selections[] = {
      [](HeadlessHost& h) { h.ClearSelection(); },                 // nothing marked
      [](HeadlessHost& h) { h.selected.clear(); },                 // the mark deselected
      [](HeadlessHost& h) { h.focus = 0; h.selected.insert(0); },  // the focus on another row
  };
  for (const std::string& start : {db.schema, db.lastWrite}) {
    for (const auto& select : selections) {
      Session s(start);
      s.Click(1);
      // The jump needs the mark, the selection and the focus on the same row. The second change
      // keeps mark and focus, and the third keeps row 1 selected while the focus moves to 0; both
      // must be refused.
      select(s.host);
      s.c.OnJumpBlobTimeline();
      EXPECT_EQ(s.host.messages, std::vector<std::string>{"Please, select a specific block!!!"});
      EXPECT_EQ(s.c.PathBox(), start);
      EXPECT_EQ(s.c.CurrentPath(), start);
    }
  }
  // An empty list has no row to mark.
  Database empty({}, {});
  Session s(empty.schema);
  s.c.OnJumpBlobIndex();
  EXPECT_EQ(s.host.messages, std::vector<std::string>{"Please, select a specific block!!!"});
}

TEST(JumpBlockFiles, TheSchemaMarkerIsAWholeFolderTheLastOneCounting) {
  struct Case {
    std::string schemaFolder;  // where the two files lie, under the type folder
    std::string shown;         // under the type folder; empty: nothing happens
  };
  // The path is cut before the marker and Data put in its place. With Schema/Schema the inner one
  // is replaced and the outer stays in the path; with Schema/x/schema the exact spelling wins, so
  // x and schema go too.
  const Case cases[] = {
      {"Schema", "/Data/0001/00010002.bdx"},
      {"schema", "/Data/0001/00010002.bdx"},
      {"Schema/Schema", "/Schema/Data/0001/00010002.bdx"},
      {"Schema/x/schema", "/Data/0001/00010002.bdx"},  // Schema anywhere rules out schema
      {"MySchema", ""},
      {"SCHEMA", ""},
      {"copy", ""},
  };
  for (const Case& c : cases) {
    Database db({Id(1, 2)}, {}, c.schemaFolder);
    Session s(db.schema);
    s.Click(0);
    s.c.OnJumpBlobIndex();
    if (c.shown.empty()) {
      ExpectNothingHappened(s, db.schema);
    } else {
      EXPECT_EQ(s.c.PathBox(), NativePath(db.type + c.shown)) << c.schemaFolder;
      EXPECT_TRUE(s.host.messages.empty());
    }
  }
}

TEST(JumpBlockFiles, BetweenBlockFilesTheExtensionIsSwapped) {
  const std::string d = "/D/T/Data/0001/";
  // The swap is done on the text, with no file behind these paths. Upper and lower case count as
  // the same ending, so a .BTL file is already the timeline and nothing happens; a name without a
  // dot has no ending to swap.
  const PathCase cases[] = {
      {d + "00010002.bdt", &Controller::OnJumpBlobIndex, d + "00010002.bdx"},
      {d + "00010002.BDT", &Controller::OnJumpBlobIndex, d + "00010002.bdx"},
      {d + "000110000.bdx", &Controller::OnJumpBlobTimeline, d + "000110000.btl"},
      {"x.btl", &Controller::OnJumpBlobData, "x.bdt"},
      {".bdx", &Controller::OnJumpBlobData, ".bdt"},
      {d + "00010002.bdx", &Controller::OnJumpBlobIndex, ""},
      {d + "00010002.BTL", &Controller::OnJumpBlobTimeline, ""},
      {"bdx", &Controller::OnJumpBlobData, ""},
      {"", &Controller::OnJumpBlobIndex, ""},
  };
  for (const PathCase& c : cases) ExpectShows(c);
  // A schema marker but no block file ending and no rows.
  Session s("/D/Schema/notes.txt");
  s.c.OnJumpBlobIndex();
  EXPECT_EQ(s.host.messages, std::vector<std::string>{"Please, select a specific block!!!"});
}

TEST(Drop, AFolderShowsItsDatabasesSchemaFileAndAFileItself) {
  TempDir dir;
  SchemaSpec schema;
  schema.blocks.resize(2);
  // Type 1 is left out, so of the types present the drop has to take type 2 and not type 3.
  for (const std::string& type : {kType2, kType3})
    dir.Write("Rec/Database/" + type + "/Schema/Database.scm", schema.Bytes());
  const std::string block = dir.Write("Rec/Database/" + kType2 + "/Data/0001/00010002.bdx", BlockHeaderSpec{}.Bytes());
  dir.MakeDir("Empty/Database");
  dir.MakeDir("Other/Folder");
#ifndef _WIN32  // POSIX-only: a symbolic link to a folder
  dir.MakeDir("Alias");
  // The target comes first, then the link. The expected path below keeps Alias/Database, so the
  // link is followed for looking but not resolved in the path.
  std::filesystem::create_directory_symlink(dir.Join("Rec/Database"), dir.Join("Alias/Database"));
#endif
  const std::string type2 = dir.Join("Rec/Database/" + kType2 + "/Schema/Database.scm");

  struct Case {
    std::string dropped;
    std::string shown;
    ViewKind kind;
    std::size_t rows;
  };
  // With no type folder in Empty/Database the drop still builds a path, using type 4. The kind
  // follows from the file's name, so it is Schema with 0 rows although nothing exists there. A
  // folder inside a database, such as Data/0001, leads to the schema file of its own type.
  const Case cases[] = {
      {dir.Join("Rec/Database"), type2, ViewKind::Schema, 2},
      {dir.Join("Rec/Database/" + kType2 + "/Data/0001"), type2, ViewKind::Schema, 2},
#ifndef _WIN32
      {dir.Join("Alias/Database"), dir.Join("Alias/Database/" + kType2 + "/Schema/Database.scm"), ViewKind::Schema, 2},
#endif
      {dir.Join("Empty/Database"), dir.Join("Empty/Database/" + kType4 + "/Schema/Database.scm"), ViewKind::Schema, 0},
      {dir.Join("Other/Folder"), dir.Join("Other/Folder"), ViewKind::None, 0},
      {type2, type2, ViewKind::Schema, 2},
      {dir.Join("missing/Database"), dir.Join("missing/Database"), ViewKind::None, 0},  // no folder there
  };
  for (const Case& c : cases) {
    HeadlessHost host;
    Controller controller(host);
    controller.OnDropPath(c.dropped);
    EXPECT_EQ(controller.PathBox(), c.shown) << c.dropped;
    EXPECT_EQ(controller.CurrentPath(), c.shown) << c.dropped;
    EXPECT_EQ(controller.GetViewKind(), c.kind) << c.dropped;
    EXPECT_EQ(controller.ContentsList().RowCount(), c.rows) << c.dropped;
  }
  // A block file is shown by its own path.
  HeadlessHost host;
  Controller controller(host);
  controller.OnDropPath(block);
  EXPECT_EQ(controller.PathBox(), block);
  EXPECT_EQ(controller.CurrentPath(), block);
}

}  // namespace
}  // namespace merovin::test
