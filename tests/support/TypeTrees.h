#pragma once
// Database trees of several types: each type written by merovin-mkdb's
// builder beside the types already under the root.
#include <filesystem>
#include <fstream>
#include <string>

#include "mkdb/Database.h"
#include "mkdb/Options.h"

namespace merovin::test {

// Writes the type's files under the root; false when one cannot be written.
inline bool WriteTypeInto(const std::string& root, const mkdb::Options& options) {
  mkdb::DatabaseSummary summary;
  return mkdb::BuildDatabase(
      options,
      [&](const std::string& relative, const mkdb::Bytes& bytes) {
        const std::filesystem::path path = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
      },
      summary);
}

}  // namespace merovin::test
