#pragma once
// Chunk nodes whose links or counts do not fit the data walk: one finding
// per kind and data file, naming the first such node and how many more.
#include <cstdint>
#include <optional>
#include <string>

#include "check/Reporter.h"
#include "database/ChunkFit.h"
#include "views/ChunkWalk.h"

namespace merovin::check {

class NodeFitTally {
 public:
  NodeFitTally(std::uint64_t fileSize, std::int32_t lastNodeOffset)
      : fileSize_(fileSize), lastNodeOffset_(lastNodeOffset) {}
  // Takes a whole node of the walk.
  void Take(const WalkedNode& node);
  void Report(Reporter& r, const std::string& path, std::uint32_t blockId) const;

 private:
  struct Tally {
    std::uint64_t nodes = 0;
    std::optional<db::ChunkMisfit> first;
  };
  std::uint64_t fileSize_;
  std::int32_t lastNodeOffset_;
  Tally links_, counts_;
};

}  // namespace merovin::check
