/*
 * Sets out how an index entry is cut into list columns and passes that layout to the shared entry
 * walk, which reads the file and fills the table.
 */
#include "views/BlobIndexView.h"

#include "views/BlobEntryWalk.h"

namespace merovin {
namespace {

// Bytes 0..3 and 36..39 of an entry are not shown.
constexpr ColumnSpec kEntryColumns[] = {
    {"No.", 100, CellSource::RowNumber},
    {"Offset", 100, CellSource::RowOffset},
    {"xStartTime", 150, CellSource::Field, 4, Form::TimeWithValue},
    {"xEndTime", 150, CellSource::Field, 12, Form::TimeWithValue},
    {"uOverlapId", 100, CellSource::Field, 20, Form::GroupedU32},
    {"nChunkNodeOffset", 100, CellSource::Field, 24, Form::GroupedS32},
    {"uChunkNodeCount", 100, CellSource::Field, 28, Form::GroupedU32},
    {"uFlags", 100, CellSource::Field, 32, Form::Hex32},
};

// The last field shown starts at 32 and takes four bytes, so the columns stay within the entry's
// 40.
constexpr ContentsLayout kEntryLayout{kBlobEntrySize, kEntryColumns};

}  // namespace

const ContentsLayout& BlobIndexLayout() { return kEntryLayout; }

void ShowBlobIndex(const std::string& path, ViewTarget& out) { ShowBlobEntries(path, out, kEntryLayout); }

}  // namespace merovin
