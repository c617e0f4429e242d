/*
 * Writes a table as CSV, a record of column titles and then one per row, quoting only the fields
 * that need it; CsvField offers the same quoting for a single text.
 */
#include <sstream>

#include "cli/OutputBuffer.h"
#include "cli/Printers.h"

namespace merovin {
namespace {

constexpr std::string_view kRecordEnd = "\r\n";

bool NeedsQuotes(std::string_view text) {
  for (char ch : text)
    if (ch == ',' || ch == '"' || ch == '\r' || ch == '\n') return true;
  return false;
}

void WriteField(std::string_view text, OutputBuffer& out) {
  if (!NeedsQuotes(text)) return out.Write(text);
  out.Put('"');
  // Each pass writes up to and including a quote, adds a second one and drops that part, so a"b
  // comes out as "a""b".
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1)) {
    out.Write(text.substr(0, quote + 1));
    out.Put('"');
  }
  out.Write(text);
  out.Put('"');
}

template <typename TextOf>
void PrintRecord(std::size_t fields, TextOf textOf, OutputBuffer& out) {
  // A record of one empty field would be an empty line, which readers take
  // for no record at all.
  if (fields == 1 && textOf(0).empty()) {
    out.Write("\"\"");
    out.Write(kRecordEnd);
    return;
  }
  for (std::size_t f = 0; f < fields; ++f) {
    if (f > 0) out.Put(',');
    WriteField(textOf(f), out);
  }
  out.Write(kRecordEnd);
}

}  // namespace

std::string CsvField(std::string_view text) {
  std::ostringstream field;
  {
    // The inner scope destroys the buffer before field.str() is read.
    OutputBuffer out(field);
    WriteField(text, out);
  }
  return field.str();
}

void PrintCsv(const Table& table, std::ostream& stream) {
  const std::size_t columns = table.ColumnCount();
  if (columns == 0) return;
  OutputBuffer out(stream);
  PrintRecord(
      columns, [&](std::size_t c) -> std::string_view { return table.GetColumn(c).title; }, out);
  // Reused for every cell: each text is written out before the next is fetched.
  CellBuffer cell;
  for (std::size_t r = 0; r < table.RowCount(); ++r)
    PrintRecord(
        columns, [&](std::size_t c) { return table.Cell(r, c, cell); }, out);
}

}  // namespace merovin
