#pragma once
// What the controller needs of the window around it: message boxes and the
// contents list's mark, selection and focus. The desktop window, the command
// line and the tests each supply one.
#include <cstddef>
#include <string>
#include <vector>

#include "views/ViewTarget.h"

namespace merovin {

class ControllerHost : public MessageSink {
 public:
  // The contents list's selection mark (the row at which the latest
  // selection started), or -1.
  virtual int SelectionMark() const = 0;
  // Whether the row is selected and is the row that has the focus.
  virtual bool IsSelectedAndFocused(int row) const = 0;

  // ShowFile is about to empty and refill the tables (wait cursor, drawing
  // suspended); selection and mark are dropped.
  virtual void TablesAboutToChange() {}
  // ShowFile has filled the tables.
  virtual void TablesChanged() {}
  // The contents rows were sorted: for each new row, the row it was before.
  virtual void RowsReordered(const std::vector<std::size_t>& /*oldRowOfNewRow*/) {}
  // The row becomes the marked, selected and focused row, the only one
  // selected, and is scrolled into view; -1 clears selection and mark.
  virtual void SelectRow(int /*row*/) {}
  // The path box's text changed.
  virtual void PathBoxChanged(const std::string& /*text*/) {}
};

}  // namespace merovin
