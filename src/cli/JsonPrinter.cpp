#include <nlohmann/json.hpp>

#include "cli/Printers.h"

namespace merovin {
namespace {

using Json = nlohmann::ordered_json;

std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// {"columns": [{"title": .., "width": ..}, ..], "rows": [[..], ..]}, one row
// per line, each row formed only when it is written.
void PrintTable(const Table& table, std::ostream& out) {
  Json columns = Json::array();
  for (const Column& c : table.Columns()) columns.push_back({{"title", c.title}, {"width", c.width}});
  out << "{\"columns\":" << Dump(columns) << ",\"rows\":[";
  Json row = Json::array();
  for (std::size_t r = 0; r < table.RowCount(); ++r) {
    row.clear();
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) row.push_back(table.CellText(r, c));
    out << (r == 0 ? "\n" : ",\n") << Dump(row);
  }
  out << (table.RowCount() == 0 ? "]}" : "\n]}");
}

}  // namespace

void PrintJson(const ShownState& state, std::ostream& out) {
  out << "{\"pathBox\":" << Dump(state.pathBox) << ",\n\"currentPath\":" << Dump(state.currentPath)
      << ",\n\"view\":" << Dump(ViewKindName(state.view)) << ",\n\"header\":";
  PrintTable(state.header, out);
  out << ",\n\"contents\":";
  PrintTable(state.contents, out);
  out << ",\n\"messages\":" << Dump(state.messages) << "}\n";
}

}  // namespace merovin
