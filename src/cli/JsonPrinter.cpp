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

// {"offset": N, "bytes": "0a1b..", "fields": [{"name", "offset", "width"}]},
// or null when no row was selected.
Json HexJson(const HexDump* hex) {
  if (!hex) return nullptr;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string bytes;
  for (std::uint8_t b : hex->bytes) {
    bytes += kDigits[b >> 4];
    bytes += kDigits[b & 15];
  }
  Json fields = Json::array();
  for (const HexField& f : hex->fields)
    fields.push_back({{"name", f.name}, {"offset", f.offset}, {"width", f.width}});
  return {{"offset", hex->offset}, {"bytes", bytes}, {"fields", fields}};
}

}  // namespace

void PrintJson(const ShownState& state, std::ostream& out) {
  out << "{\"pathBox\":" << Dump(state.pathBox) << ",\n\"currentPath\":" << Dump(state.currentPath)
      << ",\n\"view\":" << Dump(ViewKindName(state.view)) << ",\n\"header\":";
  PrintTable(state.header, out);
  out << ",\n\"contents\":";
  PrintTable(state.contents, out);
  out << ",\n\"messages\":" << Dump(state.messages);
  if (state.hexAsked) out << ",\n\"hex\":" << Dump(HexJson(state.hex));
  out << "}\n";
}

}  // namespace merovin
