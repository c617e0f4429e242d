/*
 * Saves the process-wide current folder, switches to another, and restores the saved one on
 * destruction without throwing.
 */
#include "support/WorkingFolder.h"

namespace merovin::test {

WorkingFolder::WorkingFolder(const std::string& folder) : before_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

WorkingFolder::~WorkingFolder() {
  std::error_code ignored;
  std::filesystem::current_path(before_, ignored);
}

}  // namespace merovin::test
