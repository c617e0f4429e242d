// Moves within and between the files shown: history, go to a row or a file
// offset, find, and the broken rows.
#include "app/Controller.h"
#include "app/RowSearch.h"
#include "base/FileIo.h"

namespace merovin {

void Controller::GoToHistoryEntry(const std::optional<HistoryEntry>& entry) {
  if (!entry) return;
  SetPathBox(entry->path);
  ShowFileKeepingHistory(entry->path, false);
  GoToRow(entry->row);
}

void Controller::OnBack() {
  history_.SetRow(host_.SelectionMark());
  GoToHistoryEntry(history_.Back());
}

void Controller::OnForward() {
  history_.SetRow(host_.SelectionMark());
  GoToHistoryEntry(history_.Forward());
}

bool Controller::GoToRow(std::int64_t row) {
  if (row < 0 || static_cast<std::uint64_t>(row) >= contents_.RowCount()) return false;
  host_.SelectRow(static_cast<int>(row));
  return true;
}

bool Controller::GoToOffset(std::uint64_t offset) {
  Tovi::FileIo file;
  const std::uint64_t size = file.Open(currentPath_) ? file.Size() : 0;
  const std::optional<std::size_t> row = RowAtOffset(viewKind_, contents_, offset, size);
  host_.SelectRow(row ? static_cast<int>(*row) : -1);
  return row.has_value();
}

bool Controller::ShowFileAtOffset(const std::string& path, std::uint64_t offset) {
  Navigate(path);
  return GoToOffset(offset);
}

void Controller::SelectFound(const std::optional<std::size_t>& row) {
  if (row) host_.SelectRow(static_cast<int>(*row));
}

bool Controller::FindNext(const std::string& text, bool forward, const FindOptions& options, bool markFirst) {
  const int mark = host_.SelectionMark();
  // One step back (forward) from the mark makes the mark the first row tried.
  const int from = !markFirst || mark < 0 ? mark : forward ? mark - 1 : mark + 1;
  const std::optional<std::size_t> row = FindRow(contents_, text, from, forward, options);
  SelectFound(row);
  return row.has_value();
}

void Controller::OnNextBrokenRow() { SelectFound(NextBrokenRow(contents_, host_.SelectionMark(), true)); }

void Controller::OnPrevBrokenRow() { SelectFound(NextBrokenRow(contents_, host_.SelectionMark(), false)); }

}  // namespace merovin
