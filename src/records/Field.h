#pragma once
// One field of an on-disk record: its name as the files' own layout names
// it, where it lies in the record, how wide it is and what it holds. Every
// record of the database is described once as a table of these; the views
// add their display forms on top, and the checker, the timeline, the export
// and the demo writer read and write fields through the same tables.
#include <cstdint>
#include <span>
#include <string_view>

#include "base/Guid.h"

namespace merovin::records {

enum class Type : std::uint8_t {
  U8,
  U16,
  U32,       // unsigned 32-bit (also block ids and bit sets)
  S32,       // signed 32-bit (file offsets)
  S64,       // signed 64-bit (times, sizes)
  Guid,      // 16 bytes as a Tovi::Guid is stored
  StreamId,  // a GUID and a one-byte stream index behind it
  Bytes,     // not interpreted by any reader
};

constexpr std::uint32_t TypeWidth(Type type) {
  switch (type) {
    case Type::U8: return 1;
    case Type::U16: return 2;
    case Type::U32:
    case Type::S32: return 4;
    case Type::S64: return 8;
    case Type::Guid: return 16;
    case Type::StreamId: return 17;
    case Type::Bytes: return 0;  // any width
  }
  return 0;
}

struct Field {
  std::string_view name;  // empty for bytes that have no name
  std::uint32_t offset;
  std::uint32_t width;
  Type type;

  constexpr std::uint32_t End() const { return offset + width; }
};

// A fixed-size record: its name, its size and its fields in offset order.
struct Record {
  std::string_view name;
  std::uint32_t size;
  std::span<const Field> fields;
};

// True when the fields lie in order, each of its type's width, one behind
// the other with no gap, and fill the record exactly. Every description is
// checked by a static_assert, so a wrong offset does not compile.
constexpr bool IsWellFormed(const Record& record) {
  std::uint32_t at = 0;
  for (const Field& field : record.fields) {
    if (field.offset != at || field.width == 0) return false;
    if (TypeWidth(field.type) != 0 && TypeWidth(field.type) != field.width) return false;
    at = field.End();
  }
  return at == record.size;
}

// The field that holds the byte at offset; nullptr past the record's end.
constexpr const Field* FieldAt(const Record& record, std::uint32_t offset) {
  for (const Field& field : record.fields)
    if (offset >= field.offset && offset < field.End()) return &field;
  return nullptr;
}

// A stream: the GUID and the stream index, as a StreamId field holds them.
struct StreamKey {
  Tovi::Guid guid{};
  std::uint8_t index = 0;

  friend bool operator==(const StreamKey& a, const StreamKey& b) {
    return a.guid.Compare(b.guid) == 0 && a.index == b.index;
  }
  // The order of the stream texts: the GUID's, then the index.
  friend bool operator<(const StreamKey& a, const StreamKey& b) {
    const int c = a.guid.Compare(b.guid);
    return c != 0 ? c < 0 : a.index < b.index;
  }
};

}  // namespace merovin::records
