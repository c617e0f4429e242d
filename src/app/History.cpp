/*
 * Keeps a list of shown files and a cursor; stepping moves the cursor, and a visit cuts the list
 * after it.
 */
#include "app/History.h"

namespace merovin {

void History::Visit(const std::string& path) {
  if (!entries_.empty() && entries_[index_].path == path) return;
  if (!entries_.empty()) entries_.resize(index_ + 1);
  entries_.push_back({path, -1});
  // The 101st entry drops the oldest, so the index is set only after the erase.
  if (entries_.size() > kMaxEntries) entries_.erase(entries_.begin());
  index_ = entries_.size() - 1;
}

void History::SetRow(int row) {
  if (!entries_.empty()) entries_[index_].row = row;
}

std::optional<HistoryEntry> History::Back() {
  if (!CanGoBack()) return std::nullopt;
  return entries_[--index_];
}

std::optional<HistoryEntry> History::Forward() {
  if (!CanGoForward()) return std::nullopt;
  return entries_[++index_];
}

}  // namespace merovin
