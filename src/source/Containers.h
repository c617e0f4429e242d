#pragma once
// Files that hold a tree of their own (a disk image): a path that runs
// through such a file, "evidence.E01/p2/Recorder/Database/...", is read
// inside it, by every command alike. The sources that know such files
// register an opener here; the first path that runs through a file one of
// them recognises mounts that file's source at the file's path, for the rest
// of the process. Nothing above the source layer knows about it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "source/Source.h"

namespace merovin::source {

// Where a path inside a container comes from, as a report of what was read
// names it.
struct Origin {
  std::string container;  // the host file (the first segment of a split image)
  std::string format;     // "raw", "split-raw", "ewf"
  std::uint64_t size = 0; // bytes of the media the container holds
  // Whether the container's stored hash was found to match its media; null
  // when it was not checked (or the container stores none).
  std::optional<bool> verified;
  std::string hashes;     // the stored hashes compared ("MD5 and SHA-1"), when verified is set
  std::string volume;     // "p1", "fs", ...; empty for the container itself
  std::string inside;     // the path within the volume, "/"-separated, from its root ("/" for the root)
  std::vector<std::string> segments;  // every host file of the container, the first first
};

// A source reading inside a container file, that also tells where each of
// its paths lies in the container.
class ContainerSource : public Source {
 public:
  // The path as this source names it (below the container's own path).
  virtual Origin OriginOf(const std::string& path) const = 0;
};

// Looks at a host file (by its own bytes, never by its name alone) and gives
// a source reading inside it, or null when it is no container it knows. It
// must read the host file directly, never through Stat/List/Open: it runs
// while a path is being answered.
using ContainerOpener = std::function<std::shared_ptr<const ContainerSource>(const std::string& hostFile)>;

// Adds an opener; a second one under the same name is ignored, so that
// callers may register at every start.
void RegisterContainerOpener(const std::string& name, ContainerOpener opener);

// For the source layer: when the path names a host file or runs through one
// (the nearest existing prefix is a regular file) and an opener recognises
// that file, mounts its source there and says true. Each file is looked at
// once as long as its size and last write stay.
bool MountContainerOf(const std::string& path);

// Drops every container mounted so far and what was seen of host files, for
// a caller that writes one container file over and over (a fuzz target):
// the next path through one looks at it afresh.
void ForgetContainers();

// Where the path comes from when it lies inside a container file (mounting
// that file as every other question would); null when no container claims it,
// as for every path on the host's own folders.
std::optional<Origin> OriginOf(const std::string& path);

}  // namespace merovin::source
