#pragma once
// Finding rows of the contents list: by text, by a file offset, and the
// broken rows. Searches wrap around the list's ends, as a find bar does.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/ViewKind.h"
#include "views/Table.h"

namespace merovin {

// The first row after `from` (before it, backwards) with a cell holding the
// text, letter case of A to Z ignored; wraps around, `from` itself last.
// from = -1 starts at the first (last) row.
std::optional<std::size_t> FindRow(const Table& contents, const std::string& text, int from, bool forward);

// The next (previous) broken row from `from`, wrapping around.
std::optional<std::size_t> NextBrokenRow(const Table& contents, int from, bool forward);

// The row whose record holds the file offset; none when the offset lies in
// the header or between records.
std::optional<std::size_t> RowAtOffset(ViewKind view, const Table& contents, std::uint64_t offset,
                                       std::uint64_t fileSize);

}  // namespace merovin
