// The record descriptions are the one source of every layout: the views'
// header rows and contents columns show described fields under their names,
// and in a width the field has.
#include <gtest/gtest.h>

#include "records/Layouts.h"
#include "views/BlobDataView.h"
#include "views/BlobEntryViews.h"
#include "views/LastWriteBlockView.h"
#include "views/SchemaView.h"

namespace merovin::test {
namespace {

// The described field that starts at the column's offset of the record the
// column reads (the node or, behind it, the first stream info).
const records::Field* FieldOfColumn(const ColumnSpec& column, const records::Record& record,
                                    const records::Record* extra) {
  const bool inExtra = column.source == CellSource::ExtraField;
  const records::Record& in = inExtra ? *extra : record;
  const std::uint32_t offset = inExtra ? column.offset - record.size : column.offset;
  const records::Field* field = records::FieldAt(in, offset);
  return field && field->offset == offset ? field : nullptr;
}

TEST(RecordDescriptions, ViewColumnsShowDescribedFields) {
  struct Case {
    const char* view;
    const ContentsLayout& layout;
    const records::Record& record;
    const records::Record* extra;
  };
  const Case cases[] = {
      {"schema", SchemaBlockLayout(), records::kSchemaBlock, nullptr},
      {"last write block", LastWriteBlockLayout(), records::kLastWriteBlockEntry, nullptr},
      {"blob index", BlobIndexLayout(), records::kBlobIndexEntry, nullptr},
      {"blob timeline", BlobTimelineLayout(), records::kBlobTimelineEntry, nullptr},
      {"blob data", BlobDataLayout(), records::kChunkNode, &records::kVideoStreamInfo},
  };
  for (const Case& c : cases) {
    for (const ColumnSpec& column : c.layout.columns) {
      if (column.source != CellSource::Field && column.source != CellSource::ExtraField) continue;
      SCOPED_TRACE(std::string(c.view) + " column " + std::string(column.title));
      const records::Field* field = FieldOfColumn(column, c.record, c.extra);
      ASSERT_NE(field, nullptr);
      // "Resolution" shows the width and the height behind it.
      if (column.title != "Resolution") {
        EXPECT_EQ(field->name, column.title);
      }
      EXPECT_LE(FormWidth(column.form), column.title == "Resolution" ? 2 * field->width : field->width);
    }
    EXPECT_EQ(c.layout.recordBytes, c.record.size + (c.extra ? c.extra->size : 0));
  }
}

TEST(RecordDescriptions, FieldAtFindsTheFieldHoldingAByte) {
  EXPECT_EQ(records::FieldAt(records::kBlockHeader, 30)->name, "uBlockId");
  EXPECT_EQ(records::FieldAt(records::kChunkNode, 57)->name, "uMetaItmeCount");
  EXPECT_EQ(records::FieldAt(records::kChunkNode, 20)->name, "");
  EXPECT_EQ(records::FieldAt(records::kChunkNode, 77), nullptr);
}

}  // namespace
}  // namespace merovin::test
