#pragma once
// The damage of one blob data file as the chunk walk meets it: each broken
// node with the bytes the walk skipped behind it and the recording time lost
// there, and where the walk ended. The check reports it, the timeline draws
// it and the export skips it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "views/BlockHeader.h"
#include "views/ChunkWalk.h"

namespace merovin::db {

struct DamagedRange {
  std::uint64_t start = 0;  // the broken node's position
  std::uint64_t end = 0;    // where the walk went on, or the file's end when it could not
  bool resumed = false;     // a node was found behind it
  bool cutShort = false;    // the file ended within the node's stream infos
  // The time of the last whole node before the damage and of the first one
  // after it; the time between them is lost. None at either end of the file.
  std::optional<std::int64_t> timeBefore, timeAfter;

  std::uint64_t Bytes() const { return end - start; }
  // Microseconds lost, when both sides are known and in order; else 0.
  std::int64_t TimeLost() const;
};

// Collects the damage of a walk and hands every node on to an inner visitor
// (when there is one), so that a caller that walks the nodes for its own
// reasons learns the damage in the same pass.
class DamageCollector : public ChunkVisitor {
 public:
  explicit DamageCollector(ChunkVisitor* inner = nullptr) : inner_(inner) {}
  bool OnNode(const WalkedNode& node) override;
  // Call once the walk has ended: closes a range that no node followed.
  void Finish(const WalkResult& result, std::uint64_t fileSize);

  const std::vector<DamagedRange>& Ranges() const { return ranges_; }
  std::uint64_t WholeNodes() const { return wholeNodes_; }

 private:
  ChunkVisitor* inner_;
  std::vector<DamagedRange> ranges_;
  std::optional<std::int64_t> lastTime_;
  std::uint64_t wholeNodes_ = 0;
  bool open_ = false;  // the last range waits for the next whole node's time
};

// Walks a blob data file and returns its damage; none when it cannot be
// opened.
struct DataFileDamage {
  BlockHeader header;
  std::uint64_t size = 0;
  WalkResult walk;
  std::uint64_t wholeNodes = 0;
  std::vector<DamagedRange> ranges;
};
std::optional<DataFileDamage> WalkDataFileDamage(const std::string& path);

}  // namespace merovin::db
