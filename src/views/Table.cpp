/*
 * Stores a view's rows and forms their cell texts on request. Record rows lie back to back in one
 * byte store and never move within it: sorting only rearranges a separate list of storage indexes,
 * which lookups go through. Row numbers given to Cell count the text rows first, while Record
 * counts from the first record row. The layout has to be set before space is reserved or records
 * are added, because it fixes the distance between rows.
 */
#include "views/Table.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "base/Bytes.h"
#include "records/ValueForms.h"

namespace merovin {

void Table::AddColumn(std::string title, int width) { columns_.push_back({std::move(title), width}); }

void Table::AddTextRow(std::vector<std::string> cells) {
  // Short rows are padded with empty cells up to the columns known now; surplus cells are kept.
  cells.resize(std::max(cells.size(), columns_.size()));
  textRows_.push_back(std::move(cells));
}

void Table::SetLayout(const ContentsLayout* layout) { layout_ = layout; }

// The 9 extra bytes are the 8-byte file position and the flag byte, so a 45-byte entry takes 54
// bytes. Changing the layout while rows are stored would make every later lookup land in the wrong
// place.
std::size_t Table::Stride() const { return (layout_ ? layout_->recordBytes : 0) + 9; }

void Table::ReserveRecords(std::size_t rows) { store_.reserve(rows * Stride()); }

void Table::AddRecordRow(std::span<const std::uint8_t> bytes, std::uint64_t offset, std::uint8_t flags) {
  const std::size_t recordBytes = layout_ ? layout_->recordBytes : 0;
  const std::size_t stride = recordBytes + 9;
  const std::size_t at = recordRows_ * stride;
  // The vector's size runs ahead of the rows stored, up to its capacity, so
  // that most rows cost no resize; the bytes ahead are uninitialised.
  if (at + stride > store_.size()) store_.resize(std::max(at + stride, store_.capacity()));
  // Extra bytes are cut off and missing ones zeroed; without the zeroing, uninitialised memory
  // would show up as cell text.
  const std::size_t given = std::min(bytes.size(), recordBytes);
  std::memcpy(store_.data() + at, bytes.data(), given);
  std::memset(store_.data() + at + given, 0, recordBytes - given);
  StoreU64(store_.data() + at + recordBytes, offset);
  store_[at + recordBytes + 8] = flags;
  // Once a sort has filled the display order, a new row must be entered there too; it appears last
  // until the next sort.
  if (!order_.empty()) order_.push_back(static_cast<std::uint32_t>(recordRows_));
  ++recordRows_;
}

RecordRow Table::Record(std::size_t row) const {
  RecordRow r;
  if (row >= recordRows_) return r;
  const std::size_t recordBytes = layout_ ? layout_->recordBytes : 0;
  const std::size_t index = StorageIndex(row);
  const std::uint8_t* p = store_.data() + index * Stride();
  // This points into the store, so it is valid only until a row is added or the table is cleared.
  r.bytes = {p, recordBytes};
  r.offset = LoadU64(p + recordBytes);
  r.flags = p[recordBytes + 8];
  // The storage index, not the display row, so a record keeps its number when the list is sorted.
  r.number = index;
  return r;
}

std::size_t Table::RowCount() const { return textRows_.size() + recordRows_; }

std::string_view Table::Cell(std::size_t row, std::size_t column, CellBuffer& buffer) const {
  if (row < textRows_.size()) {
    const auto& cells = textRows_[row];
    return column < cells.size() ? std::string_view(cells[column]) : std::string_view();
  }
  row -= textRows_.size();
  if (row >= recordRows_) return {};
  return RecordCell(Record(row), column, buffer);
}

std::string_view Table::RecordCell(const RecordRow& r, std::size_t column, CellBuffer& buffer) const {
  return {buffer.data(), WriteRecordCell(r, column, buffer.data())};
}

char* Table::WriteRecordCell(const RecordRow& r, std::size_t column, char* out) const {
  if (!layout_ || column >= layout_->columns.size()) return out;
  // Checked before the column's source, so the bytes of a broken row are never shown as values.
  if (r.flags & kRowBroken) {
    const std::string_view text = column == 0 ? "Broken" : "-------";
    return std::copy(text.begin(), text.end(), out);
  }
  const ColumnSpec& spec = layout_->columns[column];
  switch (spec.source) {
    case CellSource::RowNumber: return WriteGroupedNumber(out, static_cast<std::int64_t>(r.number));
    case CellSource::RowOffset: return WriteGroupedNumber(out, static_cast<std::int64_t>(r.offset));
    case CellSource::ExtraField:
      if (!(r.flags & kRowHasExtra)) return out;
      [[fallthrough]];
    case CellSource::Field:
      // A field reaching past the record gives an empty cell: 4 bytes at offset 98 of a 101-byte
      // record would need 102.
      if (spec.offset + FormWidth(spec.form) > r.bytes.size()) return out;
      return WriteField(spec.form, r.bytes.data() + spec.offset, out);
  }
  return out;
}

// Flags need no look, as neither text of a broken row has a comma. Row numbers and positions gain
// one from 1,000 on.
bool Table::RecordCellMayHoldComma(std::size_t column) const {
  if (!layout_ || column >= layout_->columns.size()) return false;
  const ColumnSpec& spec = layout_->columns[column];
  switch (spec.source) {
    case CellSource::RowNumber:
    case CellSource::RowOffset: return true;
    case CellSource::ExtraField:
    case CellSource::Field: return FormMayHoldComma(spec.form);
  }
  return true;
}

std::string Table::CellText(std::size_t row, std::size_t column) const {
  CellBuffer buffer;
  return std::string(Cell(row, column, buffer));
}

std::vector<std::size_t> Table::SortRecords(
    const std::function<int(const std::uint8_t*, const std::uint8_t*)>& compare) {
  if (order_.empty()) {
    order_.resize(recordRows_);
    std::iota(order_.begin(), order_.end(), 0u);
  }
  // The sort starts from the current display order, so rows that compare equal keep the order an
  // earlier sort gave them.
  std::vector<std::uint32_t> before = order_;
  const std::size_t stride = Stride();
  std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    return compare(store_.data() + a * stride, store_.data() + b * stride) < 0;
  });
  // Display row before the sort of each storage index.
  std::vector<std::size_t> oldRowOf(recordRows_);
  for (std::size_t row = 0; row < before.size(); ++row) oldRowOf[before[row]] = row;
  std::vector<std::size_t> moved(recordRows_);
  // If the order was {2, 0, 1} and becomes {0, 1, 2}, the result is {1, 2, 0}, each raised by the
  // number of text rows to match the rows Cell takes.
  for (std::size_t row = 0; row < order_.size(); ++row) moved[row] = oldRowOf[order_[row]] + textRows_.size();
  return moved;
}

void Table::Clear() {
  columns_.clear();
  textRows_.clear();
  layout_ = nullptr;
  store_.clear();
  // clear() alone keeps the capacity, which for a large file is about the size of the file.
  store_.shrink_to_fit();
  recordRows_ = 0;
  order_.clear();
  order_.shrink_to_fit();
}

}  // namespace merovin
