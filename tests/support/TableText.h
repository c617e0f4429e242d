#pragma once
// Tables as plain texts, for comparing whole rows in tests.
#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/HeadlessHost.h"
#include "views/Table.h"

namespace merovin::test {

using Rows = std::vector<std::vector<std::string>>;

Rows RowTexts(const Table& table);
std::vector<std::string> ColumnTitles(const Table& table);
std::vector<int> ColumnWidths(const Table& table);
// The "Contents" cell of the header row labelled item, or "<missing>".
std::string HeaderValue(const Table& header, const std::string& item);

// A controller with a window-less host, showing one path.
struct Shown {
  HeadlessHost host;
  Controller controller{host};
  explicit Shown(const std::string& path) { controller.ShowFile(path); }
  const Table& header() const { return controller.HeaderList(); }
  const Table& contents() const { return controller.ContentsList(); }
};

}  // namespace merovin::test
