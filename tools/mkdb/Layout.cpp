#include "mkdb/Layout.h"

#include "nav/PathRules.h"
#include "base/Separator.h"

namespace merovin::mkdb {

// Paths relative to the output folder: the tree's own rules with an empty
// root.

std::string TypeFolder(int type) {
  return std::string("Database") + kSeparator + merovin::DatabaseTypeGuid(type)->ToString(1);
}

std::string SchemaFile(int type, const char* extension) {
  return TypeFolder(type) + kSeparator + "Schema" + kSeparator + "Database" + extension;
}

std::string BlockFile(int type, std::uint32_t blockId, const char* extension) {
  return TypeFolder(type) + kSeparator + "Data" + kSeparator + FormatBlockPath(blockId) + extension;
}

}  // namespace merovin::mkdb
