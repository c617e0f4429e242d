#pragma once
// The bytes behind a row of either table, with the spans of its named
// fields, as the hex pane and `--then hex` show them. Offsets are file
// offsets. The bytes are read from the file when asked for; the tables keep
// only what they show.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ViewKind.h"
#include "views/Table.h"

namespace merovin {

struct HexField {
  std::string name;
  std::uint64_t offset = 0;  // in the file
  std::uint32_t width = 0;
};

struct HexDump {
  std::uint64_t offset = 0;  // of bytes[0] in the file
  std::vector<std::uint8_t> bytes;
  std::vector<HexField> fields;  // in file order, none overlapping
  // The row's bytes in the file past the dump (a payload or a skip cut at
  // the limits below).
  std::uint64_t bytesNotShown = 0;

  // The field that holds the file offset, if any.
  const HexField* FieldAt(std::uint64_t at) const;
};

// At most this many bytes are shown behind a broken row or a chunk's
// payload, so that a damaged size field never makes a dump large.
constexpr std::uint64_t kHexSkipLimit = 4096;
constexpr std::uint64_t kHexPayloadBytes = 64;

// How far the record of a contents row reaches in the file: the record
// itself; a chunk node through its payloads; a broken row up to the next
// row's start (or the end of the file).
std::uint64_t RowExtent(ViewKind view, const Table& contents, std::size_t row, std::uint64_t fileSize);

// The bytes of contents row `row` of the file at path: the record (a chunk
// node with its stream infos and the first bytes of its payload; for a
// broken row the bytes that the walk skipped up to the next node). None when
// the row is outside the list or the file cannot be read.
std::optional<HexDump> ContentsRowBytes(ViewKind view, const std::string& path, const Table& contents,
                                        std::size_t row);

// The fixed header's bytes, the field of each header-list row named. None
// when the view has no header or the file cannot be opened.
std::optional<HexDump> HeaderBytes(ViewKind view, const std::string& path);
// The field of a header-list row, if the row shows one.
std::optional<HexField> HeaderRowField(ViewKind view, std::size_t headerRow);

// The header-list row or contents column whose field holds the file offset
// (a click on a byte); -1 when none does.
int HeaderRowOfOffset(ViewKind view, std::uint64_t at);
int ContentsColumnOfOffset(const Table& contents, std::size_t row, std::uint64_t at);
// The span of a contents cell's field, if the column shows a field.
std::optional<HexField> ContentsCellField(const Table& contents, std::size_t row, std::size_t column);

}  // namespace merovin
