#pragma once
// A record layout is described once, as a table of fields (offset, form,
// label); the same table drives reading and display.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "records/Field.h"

namespace merovin {

// How the bytes of one field are read and shown.
enum class Form : std::uint8_t {
  Dec32,           // 4 bytes, "%d" read as signed
  Dec8,            // 1 byte, "%d"
  Hex32,           // 4 bytes, "0x%08x"
  BlockId,         // 4 bytes, FormatBlockId
  StreamId,        // 17 bytes, FormatStreamId
  GuidText,        // 16 bytes, GUID text
  Time,            // 8 bytes, FormatTime
  TimeWithValue,   // 8 bytes, FormatTimeWithValue
  GroupedS32,      // 4 bytes widened with sign, FormatGroupedNumber
  GroupedU32,      // 4 bytes widened without sign
  GroupedS64,      // 8 bytes
  PdbTypeName,     // 4 bytes, database type name
  MountStateName,  // 4 bytes
  BlockTypeName,   // 4 bytes
  EncTypeName,     // 2 bytes
  Resolution,      // 8 bytes: width and height, "%dx%d"
  Count_
};

// Bytes that a field of the form occupies (inline: every cell checks that
// its field lies within the record).
constexpr std::size_t FormWidth(Form form) {
  switch (form) {
    case Form::Dec8: return 1;
    case Form::EncTypeName: return 2;
    case Form::Dec32:
    case Form::Hex32:
    case Form::BlockId:
    case Form::GroupedS32:
    case Form::GroupedU32:
    case Form::PdbTypeName:
    case Form::MountStateName:
    case Form::BlockTypeName: return 4;
    case Form::Time:
    case Form::TimeWithValue:
    case Form::GroupedS64:
    case Form::Resolution: return 8;
    case Form::GuidText: return 16;
    case Form::StreamId: return 17;
    case Form::Count_: break;
  }
  return 0;
}
// No form's text holds a quote, CR or LF; the texts of these forms may hold
// a comma (the groups of a number, the ", " of a stream id), which CSV
// quotes. The others need no look at all.
constexpr bool FormMayHoldComma(Form form) {
  switch (form) {
    case Form::GroupedS32:
    case Form::GroupedU32:
    case Form::GroupedS64:
    case Form::StreamId: return true;
    default: return false;
  }
}
// Writes the field's text at `out` (room for kCellChars characters) and
// returns its end; bytes holds at least FormWidth(form) bytes.
char* WriteField(Form form, const std::uint8_t* bytes, char* out);
// The field's text as a string.
std::string FormatField(Form form, const std::uint8_t* bytes);
// The most characters a text of the form can take: a column whose widest
// text has this many needs no more measuring.
std::size_t MaxTextWidth(Form form);

// One field of a fixed header: a row "Item" / "Contents" of the header list.
struct HeaderField {
  std::uint32_t offset;
  Form form;
  std::string_view label;
};

// Where a contents-list cell takes its text from.
enum class CellSource : std::uint8_t {
  RowNumber,   // the row's index, counted from 0, grouped
  RowOffset,   // the file position of the record, grouped
  Field,       // a field of the stored record bytes
  ExtraField,  // a field of the row's extra part (a node's first stream
               // info); empty when the row has none
};

struct ColumnSpec {
  std::string_view title;
  int width;
  CellSource source;
  std::uint32_t offset = 0;  // into the stored row bytes
  Form form = Form::Dec32;
};

// A header row showing a described field under its own name.
constexpr HeaderField FieldRow(const records::Field& field, Form form) { return {field.offset, form, field.name}; }
// A contents column titled with a described field's name.
constexpr ColumnSpec FieldColumn(const records::Field& field, int width, Form form) {
  return {field.name, width, CellSource::Field, field.offset, form};
}

// How a contents list's rows are stored and shown: recordBytes stored bytes
// per row, and the columns in order.
struct ContentsLayout {
  std::uint32_t recordBytes;
  std::span<const ColumnSpec> columns;
};

}  // namespace merovin
