#pragma once
// The databases that lie anywhere below a folder (a filesystem inside a
// disk image, a copied drive): each is found by its tree, a "Database"
// folder holding a type folder with its schema file, never by a name it was
// given.
#include <cstddef>
#include <string>
#include <vector>

namespace merovin::db {

struct FoundDatabase {
  std::string root;      // the folder above "Database": the path every command takes
  bool deleted = false;  // its Database folder is listed as deleted
};

struct FindLimits {
  std::size_t maxDepth = 64;        // folders below the start
  std::size_t maxFolders = 100000;  // folders listed in all
};

// A folder the walk met that could not be listed (a filesystem loop, a
// damaged folder), and why.
struct UnlistedFolder {
  std::string folder;
  std::string error;
};
// No more unlisted folders are told than this.
inline constexpr std::size_t kMaxUnlistedTold = 100;

// In the order of a walk by sorted names; the walk never goes below a
// database it found, nor past the limits (a filesystem loop ends there).
// unlisted, when given, gets the folders that could not be listed.
std::vector<FoundDatabase> FindDatabases(const std::string& folder, const FindLimits& limits = {},
                                         std::vector<UnlistedFolder>* unlisted = nullptr);

}  // namespace merovin::db
