/*
 * Searches the contents rows by text, by broken flag or by file offset. The text and broken-row
 * searches share one wrapping walk and differ only in the test they hand it; counting uses the
 * same row test, so its numbers agree with what a search stops at. The offset lookup scans all
 * rows instead and then checks how far the chosen record reaches.
 */
#include "app/RowSearch.h"

#include <algorithm>

#include "app/HexSpans.h"

namespace merovin {
namespace {

// Folds ASCII letters only, whatever the locale, so the bytes of other letters must be equal.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameChar(char a, char b, bool matchCase) { return matchCase ? a == b : Lower(a) == Lower(b); }

// The first row from `from` in the direction for which the test holds; the
// row `from` comes last.
template <typename Test>
std::optional<std::size_t> Wrapping(std::size_t rows, int from, bool forward, Test test) {
  if (rows == 0) return std::nullopt;
  const std::size_t n = rows;
  std::size_t start = 0;
  if (from < 0 || static_cast<std::size_t>(from) >= n)
    start = forward ? n - 1 : 0;  // so that the first step lands on the first (last) row
  else
    start = static_cast<std::size_t>(from);
  // With five rows and from = 3, forward tries 4, 0, 1, 2, 3 and backward 2, 1, 0, 4, 3. Adding n
  // before subtracting keeps the unsigned sum from falling below zero.
  for (std::size_t step = 1; step <= n; ++step) {
    const std::size_t row = forward ? (start + step) % n : (start + n - step % n) % n;
    if (test(row)) return row;
  }
  return std::nullopt;
}

}  // namespace

bool CellMatches(const std::string& cell, const std::string& text, const FindOptions& options) {
  if (text.empty()) return false;
  const auto same = [&](char a, char b) { return SameChar(a, b, options.matchCase); };
  // This form of equal compares the lengths too, so a longer cell that merely starts with the text
  // is no match.
  if (options.wholeCell) return std::equal(cell.begin(), cell.end(), text.begin(), text.end(), same);
  return std::search(cell.begin(), cell.end(), text.begin(), text.end(), same) != cell.end();
}

bool RowMatches(const Table& contents, std::size_t row, const std::string& text, const FindOptions& options) {
  if (text.empty() || row >= contents.RowCount()) return false;
  if (options.column >= 0) {
    const auto column = static_cast<std::size_t>(options.column);
    // A column that the table does not have matches nothing.
    return column < contents.ColumnCount() && CellMatches(contents.CellText(row, column), text, options);
  }
  for (std::size_t column = 0; column < contents.ColumnCount(); ++column)
    if (CellMatches(contents.CellText(row, column), text, options)) return true;
  return false;
}

std::optional<std::size_t> FindRow(const Table& contents, const std::string& text, int from, bool forward,
                                   const FindOptions& options) {
  if (text.empty()) return std::nullopt;
  return Wrapping(contents.RowCount(), from, forward,
                  [&](std::size_t row) { return RowMatches(contents, row, text, options); });
}

MatchCount CountMatches(const Table& contents, const std::string& text, int row, const FindOptions& options) {
  MatchCount count;
  if (text.empty()) return count;
  for (std::size_t r = 0; r < contents.RowCount(); ++r) {
    if (!RowMatches(contents, r, text, options)) continue;
    ++count.matches;
    // With matches in rows 2, 5 and 9, row 5 gets place 2 of 3.
    if (row >= 0 && r == static_cast<std::size_t>(row)) count.place = count.matches;
  }
  return count;
}

std::optional<std::size_t> NextBrokenRow(const Table& contents, int from, bool forward) {
  return Wrapping(contents.RowCount(), from, forward,
                  [&](std::size_t row) { return (contents.Record(row).flags & kRowBroken) != 0; });
}

std::optional<std::size_t> RowAtOffset(ViewKind view, const Table& contents, std::uint64_t offset,
                                       std::uint64_t fileSize) {
  // The record that starts last at or before the offset, then whether it
  // reaches the offset.
  std::optional<std::size_t> best;
  std::uint64_t bestStart = 0;
  for (std::size_t row = 0; row < contents.RowCount(); ++row) {
    const std::uint64_t start = contents.Record(row).offset;
    // Rows need not be in file order. Without the test of best, a record starting at 0 could not
    // be chosen; of rows with the same start the first stays.
    if (start <= offset && (!best || start > bestStart)) {
      best = row;
      bestStart = start;
    }
  }
  if (!best || !contents.Layout()) return std::nullopt;
  // bestStart is at most offset, so the difference cannot wrap. A record at 100 that reaches 32
  // bytes holds 100 to 131; 132 finds no row.
  if (offset - bestStart >= RowExtent(view, contents, *best, fileSize)) return std::nullopt;
  return best;
}

}  // namespace merovin
