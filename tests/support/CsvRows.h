#pragma once
// The lines of a CSV file the tests read back (an export's or a recovery's
// manifest), each split into its fields.
#include <string>
#include <vector>

namespace merovin::test {

// Fields split at commas outside quotes; quotes dropped.
std::vector<std::vector<std::string>> ReadCsvRows(const std::string& path);

}  // namespace merovin::test
