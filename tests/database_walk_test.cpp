// A whole merovin-mkdb database through the viewer: every file of a clean
// database shows without a broken row, and the damage of a damaged one shows
// where the writer put it.
#include <gtest/gtest.h>

#include <filesystem>

#include "mkdb/Database.h"
#include "records/ValueForms.h"
#include "support/TableText.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

// Gives the expected row count of the header table by the file's extension. Anything but .scm and
// .lbk falls through to 16, so a new kind of file with another count needs its own line here.
std::size_t HeaderRowsOf(const std::string& path) {
  const std::string ext = PathExtension(path);
  if (ext == ".scm") return 14;
  if (ext == ".lbk") return 5;
  return 16;
}

bool HasBrokenRow(const Table& contents) {
  for (std::size_t r = 0; r < contents.RowCount(); ++r)
    if (contents.CellText(r, 0) == "Broken") return true;
  return false;
}

TEST(DatabaseWalk, EveryFileOfACleanDatabaseShowsWhole) {
  TempDir dir;
  mkdb::Options options;
  mkdb::DatabaseSummary summary;
  std::string error;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    Shown shown(path);
    SCOPED_TRACE(path);
    EXPECT_NE(shown.controller.GetViewKind(), ViewKind::None);
    EXPECT_EQ(shown.header().RowCount(), HeaderRowsOf(path));
    EXPECT_GT(shown.contents().RowCount(), 0u);
    EXPECT_FALSE(HasBrokenRow(shown.contents()));
    EXPECT_TRUE(shown.host.messages.empty());
    if (shown.controller.GetViewKind() == ViewKind::Schema) {
      EXPECT_EQ(HeaderValue(shown.header(), "CRC Verfication"), "1");
    }
    if (shown.controller.GetViewKind() == ViewKind::BlobData) {
      EXPECT_EQ(shown.contents().RowCount(), options.nodes);
    }
    ++files;
  }
  // The schema and the last-write file make two, and each block adds three: 2 streams of 2 blocks
  // give 14. The count also catches a walk that met no files and so checked nothing.
  EXPECT_EQ(files, 2 + 3 * options.streams * options.blocks);
}

TEST(DatabaseWalk, DamageShowsWhereTheWriterPutIt) {
  TempDir dir;
  mkdb::Options options;
  options.damage = true;
  mkdb::DatabaseSummary summary;
  std::string error;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
  // Without this an undamaged tree would pass, as the loop would have nothing to check.
  ASSERT_FALSE(summary.damage.empty());
  for (const mkdb::DamageNote& note : summary.damage) {
    SCOPED_TRACE(note.Describe());
    Shown shown(dir.Join(note.file));
    const Table& rows = shown.contents();
    switch (note.kind) {
      case mkdb::DamageKind::NodeSizeField:
      case mkdb::DamageKind::StreamInfoSizeField:
      case mkdb::DamageKind::GarbageUnaligned:
      case mkdb::DamageKind::GarbageAcrossScanPieces:
        // Both the broken row and the one after it are read below, so row note.node + 1 must
        // exist.
        ASSERT_GT(rows.RowCount(), note.node + 1);
        EXPECT_EQ(rows.CellText(note.node, 0), "Broken");
        // The scan lands on the next real node; "No." counts the broken row.
        EXPECT_EQ(rows.CellText(note.node + 1, 0), FormatGroupedNumber(note.node + 1));
        // The second column holds the row's file offset, so the row after the broken one must
        // start at resync.
        EXPECT_EQ(rows.CellText(note.node + 1, 1), FormatGroupedNumber(static_cast<std::int64_t>(note.resync)));
        EXPECT_EQ(shown.host.messages, std::vector<std::string>{"Broken!!!"});
        break;
      case mkdb::DamageKind::TruncatedDataFile:
        // Rows count from 0, so a cut at node 11 leaves rows 0 to 10, which is 11 rows: the cut
        // chunk is dropped without a broken row or a message.
        EXPECT_EQ(rows.RowCount(), note.node);
        EXPECT_FALSE(HasBrokenRow(rows));
        EXPECT_TRUE(shown.host.messages.empty());
        break;
      case mkdb::DamageKind::SchemaChecksum:
        EXPECT_EQ(HeaderValue(shown.header(), "CRC Verfication"), "0");
        break;
    }
  }
}

}  // namespace
}  // namespace merovin::test
