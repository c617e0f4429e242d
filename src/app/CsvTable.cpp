#include "app/CsvTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/OutputBuffer.h"

namespace merovin {
namespace {

constexpr std::string_view kRecordEnd = "\r\n";

// Non-zero when a byte of the word equals `ch` (the classic test for a
// zero byte, applied to the word with `ch` taken out).
constexpr std::uint64_t HasByte(std::uint64_t word, char ch) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(ch));
  return (x - kOnes) & ~x & (kOnes << 7);
}

enum class Quoting { None, Quotes, QuotesAndDoubled };

// How a field is written, eight bytes at a time: fields are short, and most
// hold no comma, quote, CR or LF, or only a comma.
Quoting QuotingOf(std::string_view text) {
  std::uint64_t special = 0, quote = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    special |= HasByte(word, ',') | HasByte(word, '\r') | HasByte(word, '\n');
    quote |= HasByte(word, '"');
  }
  for (; i < text.size(); ++i) {
    special |= text[i] == ',' || text[i] == '\r' || text[i] == '\n';
    quote |= text[i] == '"';
  }
  return quote ? Quoting::QuotesAndDoubled : special ? Quoting::Quotes : Quoting::None;
}

// A field, handed to write() in pieces: the text, or its quoted form.
template <class Write>
void FormField(std::string_view text, Write write) {
  const Quoting quoting = QuotingOf(text);
  if (quoting == Quoting::None) return write(text);
  write("\"");
  if (quoting == Quoting::QuotesAndDoubled) {
    for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1)) {
      write(text.substr(0, quote + 1));
      write("\"");
    }
  }
  write(text);
  write("\"");
}

void WriteField(std::string_view text, OutputBuffer& out) {
  FormField(text, [&](std::string_view piece) { out.Write(piece); });
}

// Room that a record of record cells, and the CRLF after it, never
// outgrows: each cell with its comma and quotes.
constexpr std::size_t RecordRoom(std::size_t columns) { return columns * (kCellChars + 3) + kRecordEnd.size(); }

// The record rows, each cell formed straight into the output. A record
// cell holds no quote, CR or LF, so only the columns whose form may hold a
// comma are looked at. Rows from `first` on.
void PrintRecordRows(const Table& table, std::size_t first, OutputBuffer& out) {
  const std::size_t columns = table.ColumnCount();
  std::vector<char> mayHoldComma(columns);
  for (std::size_t c = 0; c < columns; ++c) mayHoldComma[c] = table.RecordCellMayHoldComma(c);
  const std::size_t room = RecordRoom(columns);
  for (std::size_t r = first, rows = table.RowCount(); r < rows; ++r) {
    const RecordRow record = table.Record(r - table.TextRowCount());
    char* const start = out.Room(room);
    char* at = start;
    for (std::size_t c = 0; c < columns; ++c) {
      if (c > 0) *at++ = ',';
      if (!mayHoldComma[c]) {
        at = table.WriteRecordCell(record, c, at);
        continue;
      }
      // Formed one place on, behind room for the opening quote: in a large
      // table most such cells hold a comma (row numbers from 1,000 on).
      char* const text = at + 1;
      char* end = table.WriteRecordCell(record, c, text);
      // Cells are short: a loop beats memchr here. A cell without a comma
      // moves back one place.
      if (std::find(text, end, ',') != end) {
        at[0] = '"';
        *end++ = '"';
        at = end;
      } else {
        at = std::copy(text, end, at);
      }
    }
    // A record of one empty field would be an empty line, which readers
    // take for no record at all.
    if (at == start) at = std::copy_n("\"\"", 2, at);
    out.Commit(std::copy(kRecordEnd.begin(), kRecordEnd.end(), at));
  }
}

}  // namespace

std::string CsvField(std::string_view text) {
  std::string field;
  AppendCsvField(field, text);
  return field;
}

void AppendCsvField(std::string& line, std::string_view text) {
  FormField(text, [&](std::string_view piece) { line += piece; });
}

void PrintCsv(const Table& table, std::ostream& stream) {
  const std::size_t columns = table.ColumnCount();
  if (columns == 0) return;
  OutputBuffer out(stream);
  const auto field = [&](std::size_t c, std::string_view text) {
    if (c > 0) out.Put(',');
    // A record of one empty field would be an empty line, which readers
    // take for no record at all.
    if (columns == 1 && text.empty()) return out.Write("\"\"");
    WriteField(text, out);
  };
  for (std::size_t c = 0; c < columns; ++c) field(c, table.GetColumn(c).title);
  out.Write(kRecordEnd);
  // The text rows cell by cell, as are the record rows of a table too wide
  // for a record to be formed in the output buffer at once.
  const std::size_t formedFrom =
      RecordRoom(columns) <= OutputBuffer::kCapacity ? table.TextRowCount() : table.RowCount();
  CellBuffer cell;
  for (std::size_t r = 0; r < formedFrom; ++r) {
    table.ForEachCell(r, cell, field);
    out.Write(kRecordEnd);
  }
  PrintRecordRows(table, formedFrom, out);
}

}  // namespace merovin
