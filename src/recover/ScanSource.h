#pragma once
// What a recovery scans: a file (on the host or inside a disk image), or a
// disk image's volume: every byte of it, or, where its filesystem opens,
// the deleted files it still names and the blocks it does not use.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Reader.h"

namespace merovin::recover {

// A piece of a source's bytes that are [at, at + length) of the piece and
// [source, source + length) of the source.
struct AreaExtent {
  std::uint64_t at = 0;
  std::uint64_t source = 0;
  std::uint64_t length = 0;
};

// A part of a volume carved on its own: a deleted file's content where it
// still lies, or a run of unallocated blocks. Nothing is glued across two
// areas, nor across a gap between an area's extents.
struct ScanArea {
  std::shared_ptr<const Tovi::Reader> reader;  // the area's bytes, from 0; none between its extents
  std::vector<AreaExtent> extents;             // in area order, apart
  std::string deletedFile;                     // the deleted file's path in its filesystem; empty for free space

  // Where the area's byte lies in the volume; the byte behind the last
  // extent when it lies in none.
  std::uint64_t SourceOffset(std::uint64_t at) const;
};

// The areas of a volume whose filesystem opened, the deleted files first.
class VolumeAreas {
 public:
  virtual ~VolumeAreas() = default;
  // The next area (false when there is none left); deleted files, then,
  // when unallocated is given, the runs of free blocks.
  virtual bool Next(ScanArea& area, bool unallocated) = 0;
  // Whether the volume's byte lies in a block the filesystem says is in use.
  virtual bool Allocated(std::uint64_t offset) const = 0;
};

struct ScanSource {
  std::shared_ptr<Tovi::Reader> reader;  // null when the path cannot be scanned (why in error)
  bool volume = false;                   // a disk image's volume ("evidence.E01/p2")
  std::unique_ptr<VolumeAreas> areas;    // a volume whose filesystem opened
  std::string filesystem;                // its name ("ext4")
  std::string error;
};

ScanSource OpenScanSource(const std::string& path);

// The source's bytes within the extents only: a read stops where an extent
// ends and the next does not follow on.
std::shared_ptr<const Tovi::Reader> ExtentReader(std::shared_ptr<const Tovi::Reader> source,
                                                 std::vector<AreaExtent> extents);

}  // namespace merovin::recover
