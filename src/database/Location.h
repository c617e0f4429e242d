#pragma once
// Where a database's files lie, found from any path inside it: a file of the
// tree, the type folder or its Schema or Data folder, the Database folder, or
// the root folder above it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kinds/FileKinds.h"

namespace merovin::db {

// A block's three files, in the order that per-block arrays keep them.
inline constexpr kinds::FileKind kBlockFileKinds[] = {kinds::FileKind::BlobIndex, kinds::FileKind::BlobData,
                                                      kinds::FileKind::BlobTimeline};
// A block file kind's place in kBlockFileKinds (0 to 2).
constexpr std::size_t BlockFileSlot(kinds::FileKind kind) {
  return static_cast<std::size_t>(kind) - static_cast<std::size_t>(kinds::FileKind::BlobIndex);
}

struct Location {
  std::string root;        // the folder above "Database" (what paths are relative to)
  std::string typeFolder;  // root/Database/{type GUID}
  std::string schemaFile;  // typeFolder/Schema/Database.scm
  std::string lastWriteBlockFile;
  // 1 to 4 when the type folder is named after that type's GUID; 0 for a
  // type folder of another name.
  int type = 0;

  // typeFolder/Data/F/B plus the kind's extension.
  std::string BlockFilePath(std::uint32_t blockId, kinds::FileKind kind) const;
  // The path relative to the root, with "/" between components; a path
  // outside the root comes back whole.
  std::string Relative(const std::string& path) const;
};

// The database of a path: for a database folder or root, the first type
// whose schema file exists (the drop's decision); for a path inside a type
// folder, that type. None when no schema file exists there.
std::optional<Location> LocateDatabase(const std::string& path);

// Every type of the database tree of a path, in the order of the types 1
// to 4. A path that names the root or the Database folder (or any folder of
// the tree that is no type folder) gives each type whose schema file or type
// folder exists, so that a type folder whose schema file is missing is not
// passed over without a word (Tree::Open tells it apart); a path inside a
// type folder (a file, the type folder itself, its Schema or Data folder)
// gives that type alone, as LocateDatabase does. Empty when no schema file
// exists there.
std::vector<Location> LocateTypes(const std::string& path);

// Whether path lies in folder or is it, component by component, after both
// are made absolute and their links resolved as far as they exist. What is
// written never goes there when folder is a database's.
bool IsWithin(const std::string& path, const std::string& folder);

}  // namespace merovin::db
