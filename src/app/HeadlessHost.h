#pragma once
// A window-less host: it keeps the contents list's mark, selection and focus
// as a list view would, and collects message boxes in order. The command line
// and the tests use it.
#include <set>
#include <string>
#include <vector>

#include "app/ControllerHost.h"

namespace merovin {

class HeadlessHost : public ControllerHost {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  int SelectionMark() const override { return mark; }
  bool IsSelectedAndFocused(int row) const override {
    return row >= 0 && row == focus && selected.count(row) != 0;
  }
  void TablesAboutToChange() override { ClearSelection(); }
  void RowsReordered(const std::vector<std::size_t>& oldRowOfNewRow) override;
  void SelectRow(int row) override { ClickRow(row, row < 0 ? 0 : static_cast<std::size_t>(row) + 1); }

  // A click on a row: it becomes the marked, selected and focused row, the
  // only one selected. A row outside 0..rowCount-1 clears selection and mark.
  void ClickRow(int row, std::size_t rowCount);
  void ClearSelection();

  std::vector<std::string> messages;
  int mark = -1;
  int focus = -1;
  std::set<int> selected;
};

// The window-less host of one path shown (merovin-cli show, the Python
// module's show): each shown file starts a fresh list of messages, so that
// what is reported belongs to the file the run ended on (a "Broken!!!" of a
// file left behind is no message of the next).
class ShowHost : public HeadlessHost {
 public:
  void TablesAboutToChange() override {
    HeadlessHost::TablesAboutToChange();
    messages.clear();
  }
};

}  // namespace merovin
