#pragma once
// Files that hold a tree of their own (a disk image): a path that runs
// through such a file, "evidence.E01/p2/Recorder/Database/...", is read
// inside it, by every command alike. The sources that know such files
// register an opener here; the first path that runs through a file one of
// them recognises mounts that file's source at the file's path, for the rest
// of the process. Nothing above the source layer knows about it.
#include <functional>
#include <memory>
#include <string>

#include "source/Source.h"

namespace merovin::source {

// Looks at a host file (by its own bytes, never by its name alone) and gives
// a source reading inside it, or null when it is no container it knows. It
// must read the host file directly, never through Stat/List/Open: it runs
// while a path is being answered.
using ContainerOpener = std::function<std::shared_ptr<const Source>(const std::string& hostFile)>;

// Adds an opener; a second one under the same name is ignored, so that
// callers may register at every start.
void RegisterContainerOpener(const std::string& name, ContainerOpener opener);

// For the source layer: when the path names a host file or runs through one
// (the nearest existing prefix is a regular file) and an opener recognises
// that file, mounts its source there and says true. Each file is looked at
// once as long as its size and last write stay.
bool MountContainerOf(const std::string& path);

}  // namespace merovin::source
