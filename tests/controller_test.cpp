/*
 * Drives the Controller without a window and checks which view a path gets, which path Refresh and
 * F5 read, and how a column click reorders rows. Files are written to a temporary folder, shown,
 * and then read back through the controller's lists. The HeadlessHost holds the selection and the
 * mark, so the tests can see whether these follow a sorted row.
 */
#include <gtest/gtest.h>

#include "support/SchemaFixtures.h"
#include "support/TableText.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

TEST(ShowFile, PicksTheViewByExtension) {
  TempDir dir;
  struct Case {
    std::string path;
    ViewKind kind;
    std::size_t contentsColumns;
  };
  // None of these files is written: the name alone decides the view and its columns. Case does not
  // matter, the last dot counts, and a dot in a folder's name does not. A bare ".scm" counts as an
  // extension here, although std::filesystem would report none.
  const Case cases[] = {
      {dir.Join("Database.scm"), ViewKind::Schema, 18},
      {dir.Join("DATABASE.SCM"), ViewKind::Schema, 18},
      {dir.Join(".scm"), ViewKind::Schema, 18},
      {dir.Join("a.tar.scm"), ViewKind::Schema, 18},
      {dir.Join("x.lbk"), ViewKind::LastWriteBlock, 6},
      {dir.Join("x.scm/file"), ViewKind::None, 0},
      {dir.Join("folder"), ViewKind::None, 0},
      {dir.Join("x.txt"), ViewKind::None, 0},
      {"", ViewKind::None, 0},
  };
  for (const Case& c : cases) {
    Shown shown(c.path);
    EXPECT_EQ(shown.controller.GetViewKind(), c.kind) << c.path;
    EXPECT_EQ(shown.contents().ColumnCount(), c.contentsColumns) << c.path;
    EXPECT_EQ(shown.controller.CurrentPath(), c.path);
  }
}

TEST(ShowFile, RefreshShowsThePathBoxWholeAndF5TheCurrentPath) {
  TempDir dir;
  SchemaSpec s;
  s.blocks.resize(2);
  const std::string schema = dir.Write("Database.scm", s.Bytes());
  HeadlessHost host;
  Controller c(host);
  c.OnF5();  // nothing shown yet: the current path is empty
  EXPECT_EQ(c.GetViewKind(), ViewKind::None);
  EXPECT_EQ(c.HeaderList().ColumnCount(), 0u);

  // A path box text far longer than 255 characters is shown whole.
  const std::string folders = std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(100, 'c');
  // The folders must exist, because POSIX resolves each ".." through the real directory. Their 302
  // characters pass 255 in total while each single name stays within usual limits.
  dir.MakeDir(folders);
  const std::string longPath = dir.Path() + "/" + folders + "/../../../Database.scm";
  c.SetPathBox(longPath);
  c.OnRefresh();
  EXPECT_EQ(c.CurrentPath(), longPath);
  EXPECT_EQ(c.ContentsList().RowCount(), 2u);

  // F5 reads the file again from disk.
  s.blocks.resize(3);
  dir.Write("Database.scm", s.Bytes());
  // Changing the path box alone shows nothing, and F5 ignores it: the current path stays the long
  // one.
  c.SetPathBox(schema + ".other");
  c.OnF5();
  EXPECT_EQ(c.ContentsList().RowCount(), 3u);
  EXPECT_EQ(c.CurrentPath(), longPath);
}

TEST(ShowFile, ColumnClickSortsOnlySchemaRowsAndSelectionFollows) {
  TempDir dir;
  SchemaSpec s;
  for (std::uint32_t id : {0x00010002u, 0x00020001u, 0x00010001u}) {
    SchemaBlockSpec b;
    b.blockId = id;
    s.blocks.push_back(b);
  }
  HeadlessHost host;
  Controller c(host);
  c.ShowFile(dir.Write("Database.scm", s.Bytes()));
  host.ClickRow(0, c.ContentsList().RowCount());  // the row showing 00020001
  c.OnContentsColumnClick(0);
  // Ids sort by their stored value, not by the text shown: 0x00010002 prints as 00020001 and still
  // comes before 0x00020001, which prints as 00010002.
  EXPECT_EQ(c.ContentsList().CellText(0, 0), "00010001");
  EXPECT_EQ(c.ContentsList().CellText(1, 0), "00020001");
  EXPECT_EQ(c.ContentsList().CellText(2, 0), "00010002");
  EXPECT_EQ(host.mark, 1);
  EXPECT_TRUE(host.IsSelectedAndFocused(1));
  c.OnContentsColumnClick(0);  // a second click gives the same order
  EXPECT_EQ(c.ContentsList().CellText(0, 0), "00010001");

  // Another view: a click changes nothing; every ShowFile drops the selection.
  LastWriteSpec l;
  l.entries.resize(2);
  l.entries[0].lastBlockId = 9;
  c.ShowFile(dir.Write("Database.lbk", l.Bytes()));
  EXPECT_EQ(host.mark, -1);
  c.OnContentsColumnClick(1);
  EXPECT_EQ(c.ContentsList().CellText(0, 1), "00090000");
}

// The missing file still gets the schema view, so the click reaches the sort with no rows to work
// on.
TEST(ShowFile, ColumnClickOnAnEmptySchemaList) {
  TempDir dir;
  Shown shown(dir.Join("missing.scm"));
  shown.controller.OnContentsColumnClick(0);
  EXPECT_EQ(shown.contents().RowCount(), 0u);
}

}  // namespace
}  // namespace merovin::test
