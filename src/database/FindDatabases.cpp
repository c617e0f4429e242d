/*
 * Walks a folder tree depth first and collects each folder that has a Database subfolder and for
 * which LocateTypes finds at least one type. One Walk object carries the limits, the count and the
 * results through the whole recursion, so maxFolders bounds the tree as a whole and not each
 * branch.
 */
#include "database/FindDatabases.h"

#include "base/Separator.h"
#include "database/Location.h"
#include "source/Source.h"

namespace merovin::db {
namespace {

// The folder name that holds a database's type folders.
constexpr const char* kDatabaseFolder = "Database";

struct Walk {
  const FindLimits& limits;
  std::size_t listed = 0;
  std::vector<FoundDatabase> found;
  std::vector<UnlistedFolder>* unlisted;

  void Visit(const std::string& folder, std::size_t depth) {
    // The start has depth 0. A folder cut off here is not added to unlisted, which holds failed
    // listings only.
    if (depth > limits.maxDepth || listed >= limits.maxFolders) return;
    ++listed;
    const source::Listing listing = source::List(folder);
    if (!listing.listed && unlisted != nullptr && unlisted->size() < kMaxUnlistedTold)
      unlisted->push_back({folder, listing.error});
    bool isRoot = false;
    for (const source::FolderEntry& entry : listing.entries) {
      if (entry.kind == source::EntryKind::Folder && entry.name == kDatabaseFolder &&
          !LocateTypes(folder).empty()) {
        found.push_back({folder, entry.deleted});
        isRoot = true;
      }
    }
    // Below a database's own tree lies no other database; beside it may.
    for (const source::FolderEntry& entry : listing.entries)
      if (entry.kind == source::EntryKind::Folder && !(isRoot && entry.name == kDatabaseFolder))
        Visit(JoinPath(folder, entry.name), depth + 1);
  }
};

}  // namespace

std::vector<FoundDatabase> FindDatabases(const std::string& folder, const FindLimits& limits,
                                         std::vector<UnlistedFolder>* unlisted) {
  Walk walk{limits, 0, {}, unlisted};
  walk.Visit(folder, 0);
  // A member of a local is not moved on return by itself: without std::move the vector would be
  // copied.
  return std::move(walk.found);
}

}  // namespace merovin::db
