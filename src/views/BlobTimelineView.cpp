#include "views/BlobTimelineView.h"

#include "views/BlobEntryWalk.h"

namespace merovin {
namespace {

// Unlike an index entry, a timeline entry holds nRecType at 24 and the chunk
// node offset at 28, and no chunk count. Bytes 0..3 and 36..39 are not shown.
constexpr ColumnSpec kEntryColumns[] = {
    {"No.", 100, CellSource::RowNumber},
    {"Offset", 100, CellSource::RowOffset},
    {"xStartTime", 150, CellSource::Field, 4, Form::TimeWithValue},
    {"xEndTime", 150, CellSource::Field, 12, Form::TimeWithValue},
    {"uOverlapId", 100, CellSource::Field, 20, Form::GroupedU32},
    {"nRecType", 100, CellSource::Field, 24, Form::Hex32},
    {"nChunkNodeOffset", 100, CellSource::Field, 28, Form::GroupedS32},
    {"uFlags", 100, CellSource::Field, 32, Form::Hex32},
};

constexpr ContentsLayout kEntryLayout{kBlobEntrySize, kEntryColumns};

}  // namespace

const ContentsLayout& BlobTimelineLayout() { return kEntryLayout; }

void ShowBlobTimeline(const std::string& path, ViewTarget& out) { ShowBlobEntries(path, out, kEntryLayout); }

}  // namespace merovin
