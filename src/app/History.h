#pragma once
// Back and Forward between the files shown, each with the row that was
// selected when the user left it, as a browser keeps its pages.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace merovin {

struct HistoryEntry {
  std::string path;
  int row = -1;  // the selection mark when the file was left
};

class History {
 public:
  // A file was shown by any road but Back and Forward: it becomes the
  // newest entry and the entries ahead of the present one are dropped. The
  // same path as the present entry (Refresh, F5) adds nothing.
  void Visit(const std::string& path);
  // The row selected in the present entry's file.
  void SetRow(int row);

  bool CanGoBack() const { return index_ > 0; }
  bool CanGoForward() const { return index_ + 1 < entries_.size(); }
  // Steps back or forward and returns the entry to show; none at the end.
  std::optional<HistoryEntry> Back();
  std::optional<HistoryEntry> Forward();

  const std::vector<HistoryEntry>& Entries() const { return entries_; }
  std::size_t Index() const { return index_; }

  // The oldest entries go once there are more.
  static constexpr std::size_t kMaxEntries = 100;

 private:
  std::vector<HistoryEntry> entries_;
  std::size_t index_ = 0;
};

}  // namespace merovin
