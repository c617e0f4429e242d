// The typed columns that Table.to_pandas builds its frame from: numbers as
// numbers, times as microseconds, and everything else (ids, names, stream
// texts) as the texts the cells show.
#include <pybind11/stl.h>

#include <cstring>
#include <optional>

#include "Bindings.h"
#include "ShowSession.h"
#include "base/Bytes.h"

namespace merovin::python {
namespace {

// Int and Time columns both travel as packed 64-bit integers and differ only in the tag sent
// along; Text columns travel as a list.
enum class Kind { Int, Time, Text };

Kind KindOf(const ColumnSpec& spec) {
  // The source is tested before the form because these two values come from the row itself, not
  // from its stored bytes.
  if (spec.source == CellSource::RowNumber || spec.source == CellSource::RowOffset) return Kind::Int;
  switch (spec.form) {
    case Form::Dec32:
    case Form::Dec8:
    case Form::Hex32:
    case Form::GroupedS32:
    case Form::GroupedU32:
    case Form::GroupedS64: return Kind::Int;
    case Form::Time:
    case Form::TimeWithValue: return Kind::Time;
    default: return Kind::Text;
  }
}

// The number a cell shows; none for a broken row or a field the row does
// not hold.
std::optional<std::int64_t> Number(const ColumnSpec& spec, const RecordRow& r) {
  // This test comes before the row number and offset, so a broken row is missing in every number
  // column.
  if (r.flags & kRowBroken) return std::nullopt;
  if (spec.source == CellSource::RowNumber) return static_cast<std::int64_t>(r.number);
  if (spec.source == CellSource::RowOffset) return static_cast<std::int64_t>(r.offset);
  if (spec.source == CellSource::ExtraField && !(r.flags & kRowHasExtra)) return std::nullopt;
  // A record may be shorter than the field needs, and the loads below do not check. A field of
  // width 8 at offset 16 needs 24 bytes, so a 20-byte record gives none.
  if (spec.offset + FormWidth(spec.form) > r.bytes.size()) return std::nullopt;
  const std::uint8_t* p = r.bytes.data() + spec.offset;
  // Signedness matters when widening to 64 bits: four bytes of FF give -1 as GroupedS32 but
  // 4294967295 as GroupedU32.
  switch (spec.form) {
    case Form::Dec8: return p[0];
    case Form::Dec32:
    case Form::GroupedS32: return LoadS32(p);
    case Form::Hex32:
    case Form::GroupedU32: return LoadU32(p);
    default: return LoadS64(p);
  }
}

// The values are sent as one byte string of native-order integers, 8 bytes a row, with a second
// string of one byte a row marking the missing ones.
py::tuple NumberColumn(const Table& table, const ColumnSpec& spec, Kind kind) {
  const std::size_t rows = table.RowCount();
  std::string values(rows * sizeof(std::int64_t), '\0');
  std::string missing(rows, '\0');
  bool anyMissing = false;
  for (std::size_t row = 0; row < rows; ++row) {
    // The row serves directly as the record index, which holds only because TypedColumns requires
    // a table without text rows before it comes here.
    const std::optional<std::int64_t> n = Number(spec, table.Record(row));
    // A missing row is stored as 0, so only the mask tells it from a real 0.
    const std::int64_t v = n.value_or(0);
    std::memcpy(values.data() + row * sizeof v, &v, sizeof v);
    if (!n) missing[row] = anyMissing = true;
  }
  return py::make_tuple(std::string(spec.title), kind == Kind::Time ? "time" : "int", py::bytes(values),
                        anyMissing ? py::object(py::bytes(missing)) : py::object(py::none()));
}

py::tuple TextColumn(const Table& table, std::size_t column, bool recordRows) {
  py::list values(table.RowCount());
  CellBuffer buffer;
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    // recordRows is tested first, so Record is not called for tables whose rows may be text. A
    // broken row gives None in place of its cell text.
    const bool broken = recordRows && (table.Record(row).flags & kRowBroken);
    const std::string_view text = table.Cell(row, column, buffer);
    values[row] = broken ? py::object(py::none()) : py::object(py::str(text.data(), text.size()));
  }
  return py::make_tuple(table.GetColumn(column).title, "text", values, py::none());
}

}  // namespace

py::list TypedColumns(const ShowSession& session) {
  const Table& table = session.Contents();
  const ContentsLayout* layout = table.Layout();
  // Text rows (a view without a record layout) stay text.
  const bool typed = layout && table.TextRowCount() == 0 && layout->columns.size() == table.ColumnCount();
  py::list columns;
  for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
    // Only a typed table has its layout read here: the test above rules out a null layout and one
    // whose columns do not match the table's.
    const Kind kind = typed ? KindOf(layout->columns[c]) : Kind::Text;
    columns.append(kind == Kind::Text ? TextColumn(table, c, typed) : NumberColumn(table, layout->columns[c], kind));
  }
  return columns;
}

}  // namespace merovin::python
