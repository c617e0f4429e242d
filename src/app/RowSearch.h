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

// How a text is looked for in the cells. The default: in any column, as a
// part of the cell's text, letter case of A to Z ignored.
struct FindOptions {
  bool matchCase = false;
  bool wholeCell = false;  // the cell's whole text, not a part of it
  int column = -1;         // only this column; -1 for every column
};

// Whether the cell's text holds (or, whole cell, is) the text. An empty text
// matches nothing.
bool CellMatches(const std::string& cell, const std::string& text, const FindOptions& options = {});

// Whether a cell of the row (of the column chosen) matches.
bool RowMatches(const Table& contents, std::size_t row, const std::string& text, const FindOptions& options = {});

// The first row after `from` (before it, backwards) with a matching cell;
// wraps around, `from` itself last. from = -1 starts at the first (last)
// row.
std::optional<std::size_t> FindRow(const Table& contents, const std::string& text, int from, bool forward,
                                    const FindOptions& options = {});

// How many rows match, and the place (from 1) of a row among them; place 0
// when that row does not match or is none.
struct MatchCount {
  std::size_t matches = 0;
  std::size_t place = 0;
};
MatchCount CountMatches(const Table& contents, const std::string& text, int row, const FindOptions& options = {});

// The next (previous) broken row from `from`, wrapping around.
std::optional<std::size_t> NextBrokenRow(const Table& contents, int from, bool forward);

// The row whose record holds the file offset; none when the offset lies in
// the header or between records.
std::optional<std::size_t> RowAtOffset(ViewKind view, const Table& contents, std::uint64_t offset,
                                       std::uint64_t fileSize);

}  // namespace merovin
