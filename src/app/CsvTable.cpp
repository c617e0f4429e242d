#include "app/CsvTable.h"

namespace merovin {
namespace {

constexpr std::string_view kRecordEnd = "\r\n";

template <typename TextOf>
void PrintRecord(std::size_t fields, TextOf textOf, std::ostream& out) {
  // A record of one empty field would be an empty line, which readers take
  // for no record at all.
  if (fields == 1 && textOf(0).empty()) {
    out << "\"\"" << kRecordEnd;
    return;
  }
  for (std::size_t f = 0; f < fields; ++f) out << (f == 0 ? "" : ",") << CsvField(textOf(f));
  out << kRecordEnd;
}

}  // namespace

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char ch : text) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  quoted += '"';
  return quoted;
}

void PrintCsv(const Table& table, std::ostream& out) {
  const std::size_t columns = table.ColumnCount();
  if (columns == 0) return;
  PrintRecord(
      columns, [&](std::size_t c) { return table.GetColumn(c).title; }, out);
  for (std::size_t r = 0; r < table.RowCount(); ++r)
    PrintRecord(
        columns, [&](std::size_t c) { return table.CellText(r, c); }, out);
}

}  // namespace merovin
