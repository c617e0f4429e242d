#include <nlohmann/json.hpp>

#include "app/OutputBuffer.h"
#include "cli/Printers.h"

namespace merovin {
namespace {

using Json = nlohmann::ordered_json;

std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Printable ASCII other than the quote and the backslash stands in a JSON
// string as it is; every cell a value form makes is such a text.
bool IsPlain(std::string_view text) {
  for (char ch : text)
    if (ch < 0x20 || ch > 0x7E || ch == '"' || ch == '\\') return false;
  return true;
}

// A JSON string as nlohmann's dump writes it, without forming a JSON value
// for the plain texts.
void WriteString(std::string_view text, OutputBuffer& out) {
  if (!IsPlain(text)) return out.Write(Dump(Json(std::string(text))));
  out.Put('"');
  out.Write(text);
  out.Put('"');
}

// {"columns": [{"title": .., "width": ..}, ..], "rows": [[..], ..]}, one row
// per line, each row formed only when it is written.
void PrintTable(const Table& table, OutputBuffer& out) {
  Json columns = Json::array();
  for (const Column& c : table.Columns()) columns.push_back({{"title", c.title}, {"width", c.width}});
  out.Write("{\"columns\":");
  out.Write(Dump(columns));
  out.Write(",\"rows\":[");
  CellBuffer cell;
  for (std::size_t r = 0; r < table.RowCount(); ++r) {
    out.Write(r == 0 ? "\n[" : ",\n[");
    table.ForEachCell(r, cell, [&](std::size_t c, std::string_view text) {
      if (c > 0) out.Put(',');
      WriteString(text, out);
    });
    out.Put(']');
  }
  out.Write(table.RowCount() == 0 ? "]}" : "\n]}");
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

void PrintJson(const ShownState& state, std::ostream& stream) {
  OutputBuffer out(stream);
  out.Write("{\"pathBox\":");
  out.Write(Dump(state.pathBox));
  out.Write(",\n\"currentPath\":");
  out.Write(Dump(state.currentPath));
  out.Write(",\n\"view\":");
  out.Write(Dump(ViewKindName(state.view)));
  out.Write(",\n\"header\":");
  PrintTable(state.header, out);
  out.Write(",\n\"contents\":");
  PrintTable(state.contents, out);
  out.Write(",\n\"messages\":");
  out.Write(Dump(state.messages));
  if (!state.fileProblem.empty()) {
    out.Write(",\n\"fileProblem\":");
    out.Write(Dump(Json(std::string(state.fileProblem))));
  }
  if (state.deleted) out.Write(",\n\"deleted\":true");
  if (!state.reused.empty()) {
    out.Write(",\n\"reused\":");
    out.Write(Dump(Json(std::string(state.reused))));
  }
  if (state.hexAsked) {
    out.Write(",\n\"hex\":");
    out.Write(Dump(HexJson(state.hex)));
  }
  out.Write("}\n");
}

}  // namespace merovin
