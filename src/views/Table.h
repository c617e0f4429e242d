#pragma once
// One of the two tables every view fills: an ordered list of columns and an
// ordered list of rows.
//
// The header list holds a few text rows. The contents list holds record rows:
// per row only the record's own bytes, its file position and a flag byte;
// cell texts are formed when asked for, so a file of a million records costs
// about its own size in memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/LargeMemory.h"
#include "records/ValueForms.h"
#include "views/Field.h"

namespace merovin {

struct Column {
  std::string title;
  int width = 0;
};

// Row flags.
constexpr std::uint8_t kRowBroken = 1;    // shown as "Broken" / "-------"
constexpr std::uint8_t kRowHasExtra = 2;  // the row's extra part is present

// An allocator whose resize leaves new bytes uninitialised: every stored row
// is written whole when it is added, so zeroing it first would only double
// the cost of adding a million rows. Large stores take huge pages.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n * sizeof(T) >= Tovi::kLargeBlock) return static_cast<T*>(Tovi::AllocateLarge(n * sizeof(T)));
    return std::allocator<T>::allocate(n);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) >= Tovi::kLargeBlock) return Tovi::FreeLarge(p, n * sizeof(T));
    std::allocator<T>::deallocate(p, n);
  }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// A stored record row as the table hands it out.
struct RecordRow {
  std::span<const std::uint8_t> bytes;
  std::uint64_t offset = 0;
  std::uint8_t flags = 0;
  std::size_t number = 0;  // the index at which the row was added
};

class Table {
 public:
  void AddColumn(std::string title, int width);
  std::size_t ColumnCount() const { return columns_.size(); }
  const Column& GetColumn(std::size_t index) const { return columns_[index]; }
  const std::vector<Column>& Columns() const { return columns_; }

  // Text rows, one text per column (the header list's rows).
  void AddTextRow(std::vector<std::string> cells);

  // Record rows: set the layout once, then add rows. The layout must outlive
  // the rows (layouts are static tables).
  void SetLayout(const ContentsLayout* layout);
  const ContentsLayout* Layout() const { return layout_; }
  void ReserveRecords(std::size_t rows);
  // bytes holds layout->recordBytes bytes (fewer are padded with zeros).
  void AddRecordRow(std::span<const std::uint8_t> bytes, std::uint64_t offset, std::uint8_t flags = 0);
  // Row in display order.
  RecordRow Record(std::size_t row) const;

  std::size_t RowCount() const;
  // The text rows come first, the record rows after them.
  std::size_t TextRowCount() const { return textRows_.size(); }
  // The text of a cell, formed now into the caller's buffer (a text row's
  // cell is handed out as it is stored); empty outside the table. Valid
  // until the buffer is used again or the table changes.
  std::string_view Cell(std::size_t row, std::size_t column, CellBuffer& buffer) const;
  // The same text as a string.
  std::string CellText(std::size_t row, std::size_t column) const;
  // Calls each(column, text) for the cells of a row in order, each formed
  // into the buffer in turn; the row is looked up once, not per cell.
  template <typename Each>
  void ForEachCell(std::size_t row, CellBuffer& buffer, Each each) const {
    const std::size_t columns = ColumnCount();
    if (row < textRows_.size() || row >= RowCount()) {
      for (std::size_t c = 0; c < columns; ++c) each(c, Cell(row, c, buffer));
      return;
    }
    const RecordRow record = Record(row - textRows_.size());
    for (std::size_t c = 0; c < columns; ++c) each(c, RecordCell(record, c, buffer));
  }

  // A record row's cell formed at `out` (room for kCellChars characters);
  // returns the text's end. The same text as Cell's, without the copy: a
  // printer forms the cells straight into its output.
  char* WriteRecordCell(const RecordRow& record, std::size_t column, char* out) const;
  // Whether a record row's cell in the column may hold a comma. No record
  // row's cell holds a quote, CR or LF (text rows may hold anything).
  bool RecordCellMayHoldComma(std::size_t column) const;

  // Stable sort of the record rows by a comparison of their stored bytes
  // (negative: a before b). Returns, for each new display row, the display
  // row it had before, so that selection can follow its rows.
  std::vector<std::size_t> SortRecords(
      const std::function<int(const std::uint8_t* a, const std::uint8_t* b)>& compare);

  // Deletes every row and every column.
  void Clear();

 private:
  std::size_t Stride() const;
  std::string_view RecordCell(const RecordRow& record, std::size_t column, CellBuffer& buffer) const;
  std::size_t StorageIndex(std::size_t row) const { return order_.empty() ? row : order_[row]; }

  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> textRows_;
  const ContentsLayout* layout_ = nullptr;
  // Each record row: recordBytes bytes, then the 8-byte offset, then flags.
  std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> store_;
  std::size_t recordRows_ = 0;
  // Display order after a sort (storage index per display row); empty until
  // the first sort.
  std::vector<std::uint32_t> order_;
};

}  // namespace merovin
