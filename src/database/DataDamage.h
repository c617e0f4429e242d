#pragma once
// The one damage model of a blob data file. One walk (the chunk walk told to
// test that sizes fit the file) finds the damaged ranges; the check reports
// them, the timeline draws them and the export skips them, so that all three
// give the same bytes and the same time lost.
//
// Time lost is the recorded time the damage hides: from the end of the last
// intact chunk before it (its time plus the file's usual chunk interval) to
// the time of the first intact chunk after it, never negative. Where no
// intact chunk stands on a side, the block's own start or end (from its
// schema record) takes its place. Torn bytes between two chunks that follow
// each other at the usual interval therefore lose bytes but no time. A data
// file that cannot be opened or holds no whole header loses the block's whole
// span. Every time, length and sum saturates at the clock's ends.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/FileIo.h"
#include "views/BlockHeader.h"
#include "views/ChunkWalk.h"

namespace merovin::db {

enum class DamageReason : std::uint8_t {
  BrokenNodes,     // a node with a wrong size field, stream info or sizes; the walk went on behind it
  FileCutShort,    // the file ends inside a chunk that the header still counts
  MissingDataFile, // the data file does not exist
  UnreadableFile,  // it exists but cannot be read as a file (a folder, a FIFO, no rights)
  HeaderCutShort,  // it holds less than a whole block header (an empty file too)
  // Part of a deleted data file lies in blocks that its filesystem has given
  // to another file since (inside a disk image): those bytes are not the
  // file's, and the walk went on behind them.
  ReusedBlocks,
};
// "broken nodes", "data file cut short", "missing data file", ...
const char* DamageReasonText(DamageReason reason);

// A sum that stays at the clock's end instead of wrapping.
std::int64_t AddSaturating(std::int64_t a, std::int64_t b);

struct DamagedRange {
  DamageReason reason = DamageReason::BrokenNodes;
  std::uint64_t start = 0;  // the first damaged byte; 0 for a file that holds nothing usable
  std::uint64_t end = 0;    // where the walk went on, or the file's end when it could not
  bool resumed = false;     // an intact node was found behind it
  bool overruns = false;    // it starts at a node whose payload sizes run past the file's end
  // The last intact chunk's time before the damage and the first one's after
  // it; none where no intact chunk stands on that side.
  std::optional<std::int64_t> timeBefore, timeAfter;
  // The recorded time the damage hides; lostFrom <= lostTo.
  std::int64_t lostFrom = 0, lostTo = 0;

  std::uint64_t Bytes() const { return end - start; }
  std::int64_t TimeLost() const;
  // The part of the lost time within [from, to] (both ends included).
  std::int64_t TimeLostWithin(std::int64_t from, std::int64_t to) const;
  // Whether the damage lies in [from, to]: a range that hides no time lies
  // where it stands; one that hides time and only meets an end of the
  // window from outside does not.
  bool Touches(std::int64_t from, std::int64_t to) const;
};

// Collects the damage of a walk and hands every node on to an inner visitor
// (when there is one), so that a caller that walks the nodes for its own
// reasons learns the damage in the same pass.
class DamageCollector : public ChunkVisitor {
 public:
  // reused: the parts of the file that are no longer its own (Reader::Reused);
  // a node that reaches into one is damage, handed on as a broken node.
  explicit DamageCollector(ChunkVisitor* inner = nullptr, std::vector<Tovi::ByteRange> reused = {})
      : inner_(inner), reused_(std::move(reused)) {}
  bool OnNode(const WalkedNode& node) override;
  // The walk ended at from, where a read met a reused range; it goes on at
  // the node found at to, or nowhere (none).
  void SkipReused(std::uint64_t from, std::optional<std::uint64_t> to);
  // Call once the walk has ended: closes a range that no node followed, adds
  // the cut the walk ended at, and sets each range's lost time from the
  // block's span [blockStart, blockEnd].
  void Finish(const WalkResult& result, std::uint64_t fileSize, std::int64_t blockStart, std::int64_t blockEnd);

  const std::vector<DamagedRange>& Ranges() const { return ranges_; }
  std::uint64_t WholeNodes() const { return wholeNodes_; }
  // The time of the last whole node walked; none before the first.
  std::optional<std::int64_t> LastTime() const { return lastTime_; }
  // The usual time between two chunks that follow each other; 0 when the
  // walk met no such pair.
  std::int64_t UsualInterval() const;

 private:
  void NoteWhole(const WalkedNode& node, std::int64_t time);
  void NoteDamage(const WalkedNode& node, DamageReason reason);
  bool Reused(std::uint64_t start, std::uint64_t end) const;

  ChunkVisitor* inner_;
  std::vector<Tovi::ByteRange> reused_;
  std::vector<DamagedRange> ranges_;
  std::optional<std::int64_t> lastTime_;
  std::uint64_t lastEnd_ = 0;  // where the chunk behind the last whole node starts
  std::uint64_t wholeNodes_ = 0;
  bool open_ = false;  // the last range waits for the next whole node's time
  // A sample of the intervals between chunks that follow each other, and
  // the least interval between any two whole nodes in a row (used when no
  // pair follows directly).
  std::vector<std::int64_t> intervals_;
  std::optional<std::int64_t> leastStep_;
};

// The damage of one block's data file.
struct DataFileDamage {
  bool opened = false;
  BlockHeader header;
  std::uint64_t size = 0;
  WalkResult walk;
  std::uint64_t wholeNodes = 0;
  std::optional<std::int64_t> lastTime;  // of the last whole node
  std::vector<DamagedRange> ranges;

  std::uint64_t BytesLost() const;
  std::int64_t TimeLost() const;
};

// The one walk of a block's data file. `file` is the data file, opened or
// not (opened says which; a file that did not open is told apart as missing
// or unreadable by its path); blockStart and blockEnd come from the block's
// schema record. Every node is handed to inner (when given) as the walk meets
// it. A header that is not whole is damage and nothing is walked.
DataFileDamage WalkDataDamage(const std::string& path, Tovi::FileIo& file, bool opened, std::int64_t blockStart,
                              std::int64_t blockEnd, ChunkVisitor* inner = nullptr);
// Opens the file and walks it.
DataFileDamage ReadDataDamage(const std::string& path, std::int64_t blockStart, std::int64_t blockEnd);

}  // namespace merovin::db
