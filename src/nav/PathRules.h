#pragma once
// Where a database's files lie: the folder tree under a root R,
//   R/Database/{type GUID}/Schema/Database.scm and Database.lbk,
//   R/Database/{type GUID}/Data/F/B.bdx, .bdt, .btl,
// B being the block id text and F its first half alone. The separator is the
// platform's (kSeparator).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/Guid.h"

namespace merovin {

// Database types 1 to 4, each with the GUID that names its type folder.
constexpr int kDatabaseTypeCount = 4;
// The GUID of type 1 to 4; nullptr for any other type.
const Tovi::Guid* DatabaseTypeGuid(int type);

// R, a separator unless R already ends with one, then "Database"; none for
// an empty root.
std::optional<std::string> DatabaseFolderPath(const std::string& root);
// The database folder, a separator and the type's GUID text; none for an
// empty root or a type outside 1 to 4.
std::optional<std::string> TypeFolderPath(const std::string& root, int type);
// The type folder, then "Schema" and "Database.scm".
std::optional<std::string> SchemaFilePath(const std::string& root, int type);

// The block's folder (its first half, "%04u"), a separator and its file name
// without extension (FormatBlockId): "0012/00120345".
std::string FormatBlockPath(std::uint32_t id);

// The path to show for a dropped folder. The root is what lies in front of
// the last component named exactly "Database"; the result is the schema file
// of the first type 1 to 4 that exists under it, else the type-4 schema path.
// A path without such a component, or with nothing in front of it, comes
// back unchanged.
std::string ResolveDroppedFolder(const std::string& path);

}  // namespace merovin
