#pragma once
// The value forms and the three printers of merovin-cli as they were before
// they were rebuilt for speed (a string per cell, snprintf, streams, a
// C library time conversion per cell), kept unchanged as the yardstick:
// the printers' output must stay byte for byte what these give. The
// benchmarks run them too, as the "before" figures.
#include <cstdint>
#include <ostream>
#include <string>

#include "cli/Printers.h"
#include "views/Table.h"

namespace merovin::frozen {

std::string FormatField(Form form, const std::uint8_t* bytes);
std::string CellText(const Table& table, std::size_t row, std::size_t column);

void PrintJson(const ShownState& state, std::ostream& out);
void PrintText(const ShownState& state, std::ostream& out);
void PrintCsv(const Table& table, std::ostream& out);

}  // namespace merovin::frozen
