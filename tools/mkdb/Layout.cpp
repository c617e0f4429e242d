#include "mkdb/Layout.h"

#include "nav/PathRules.h"
#include "base/Separator.h"

namespace merovin::mkdb {

// Paths relative to the output folder: the tree's own rules with an empty
// root.

std::string TypeFolder(int type) {
  return std::string("Database") + kSeparator + merovin::DatabaseTypeGuid(type)->ToString(1);
}

std::string KindFile(int type, kinds::FileKind kind, std::uint32_t blockId) {
  return TypeFolder(type) + kSeparator + kinds::PathInTypeFolder(kind, blockId);
}

}  // namespace merovin::mkdb
