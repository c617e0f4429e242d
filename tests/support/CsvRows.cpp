/*
 * Reads a whole CSV file and splits it first into lines, then into fields; a file that cannot be
 * opened gives no rows.
 */
#include "support/CsvRows.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace merovin::test {

std::vector<std::vector<std::string>> ReadCsvRows(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::istringstream in(std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    // A quote only toggles the state, so a,"b,c" yields the two fields a and b,c.
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      else if (c == ',' && !quoted) fields.emplace_back();
      else fields.back() += c;
    }
    rows.push_back(fields);
  }
  return rows;
}

}  // namespace merovin::test
