#include "app/CsvTable.h"

#include <cstdint>
#include <cstring>
#include <sstream>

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

void WriteField(std::string_view text, OutputBuffer& out) {
  const Quoting quoting = QuotingOf(text);
  if (quoting == Quoting::None) return out.Write(text);
  out.Put('"');
  if (quoting == Quoting::QuotesAndDoubled) {
    for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1)) {
      out.Write(text.substr(0, quote + 1));
      out.Put('"');
    }
  }
  out.Write(text);
  out.Put('"');
}

}  // namespace

std::string CsvField(std::string_view text) {
  std::ostringstream field;
  {
    OutputBuffer out(field);
    WriteField(text, out);
  }
  return field.str();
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
  CellBuffer cell;
  for (std::size_t r = 0; r < table.RowCount(); ++r) {
    table.ForEachCell(r, cell, field);
    out.Write(kRecordEnd);
  }
}

}  // namespace merovin
