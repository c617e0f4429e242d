#pragma once
// A table as RFC 4180 CSV, the same from the command line and from the
// window's Export Table.
#include <ostream>
#include <string>
#include <string_view>

#include "views/Table.h"

namespace merovin {

// One table as RFC 4180 CSV: the column titles as the first record, records
// ending in CRLF. A table without columns prints nothing.
void PrintCsv(const Table& table, std::ostream& out);
// A field as CSV writes it: quoted, with quotes doubled, when it holds a
// comma, a quote, CR or LF.
std::string CsvField(std::string_view text);
// The same field appended to a line being formed.
void AppendCsvField(std::string& line, std::string_view text);

}  // namespace merovin
