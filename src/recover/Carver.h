#pragma once
// Footage recovered from raw bytes: a scan of any byte source (a raw device
// copy, a disk image's volume, a damaged data file) for block headers of data
// files and for chunk nodes whose fields hold together. The source is read
// from start to end in large pieces; memory stays the same whatever its size.
//
// A chunk is taken only when its node, its stream infos and its payloads lie
// in the source as one run of bytes and it is vouched for: the node behind its
// payloads is a chunk node whose link names it (nPrevNodeOffset and
// nNextNodeOffset agree with its size), or it says itself that it is the last
// of its block (nNextNodeOffset 0 or -1). Chunks that follow one another so
// form a run; a run starting where a data file's header says its first node
// lies belongs to that block.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "base/Reader.h"
#include "records/Field.h"
#include "records/Layouts.h"
#include "views/ChunkWalk.h"

namespace merovin::recover {

// A chunk larger than this (node and payloads) is taken as damage: no
// recorder writes one frame of that size.
inline constexpr std::uint64_t kMaxChunkBytes = std::uint64_t{64} << 20;
// A node naming more video stream infos than this is taken as damage.
inline constexpr std::uint32_t kMaxStreamInfos = 16;
// The scan's piece: read, searched and passed on, never more at once.
inline constexpr std::size_t kScanPiece = std::size_t{256} << 10;

enum class FoundBy : std::uint8_t {
  CarvedBlock,  // a data file's block header led to the run
  CarvedChunk,  // the chunk was found without a header
  DeletedFile,  // it lay in a deleted file that the filesystem still names
};
// "carved-block", "carved-chunk", "deleted-file".
std::string_view FoundByText(FoundBy how);

struct CarvedChunk {
  std::uint64_t offset = 0;  // the node's first byte in the source
  std::uint64_t end = 0;     // the byte behind its payloads
  std::uint64_t run = 0;     // the run it belongs to, counted from 0 in source order
  FoundBy foundBy = FoundBy::CarvedChunk;
  // The block header's stream for a chunk of a found block; otherwise the
  // node's AvId (of the run's first chunk holding video), whose stream index
  // is not known.
  records::StreamKey stream;
  bool indexKnown = false;
  std::optional<std::uint32_t> block;  // the found header's uBlockId
  std::uint32_t prevBlock = records::kNoBlockId;  // and its uPrevBlockId
  std::uint64_t blockOffset = 0;       // where that header lies in the source
  ChunkRow row{};                      // the node and its first stream info
  bool hasStreamInfo = false;

  // The chunk as the chunk walk would give it, for the export's field reader.
  WalkedNode AsWalked() const { return {row, offset, NodeState::Whole, hasStreamInfo, std::nullopt, end}; }
};

class CarveSink {
 public:
  virtual ~CarveSink() = default;
  // Each recovered chunk holding payload bytes, in source order.
  virtual void OnChunk(const CarvedChunk& chunk) = 0;
};

struct CarveProgress {
  std::uint64_t done = 0;   // bytes scanned so far
  std::uint64_t total = 0;  // bytes of the source
};
using CarveProgressFn = std::function<void(const CarveProgress&)>;

struct CarveResult {
  std::uint64_t scanned = 0;  // bytes of the source read through
  std::uint64_t chunks = 0;   // given to the sink
  std::uint64_t runs = 0;     // runs holding at least one of them
  std::uint64_t blocks = 0;   // block headers that led to a run
  std::uint64_t unreadable = 0;  // bytes the source would not give
  bool cancelled = false;
};

// Scans the whole source once, from start to end. The progress function is
// called now and then; the cancel flag is read between pieces.
CarveResult Carve(const Tovi::Reader& source, CarveSink& sink, const CarveProgressFn& progress = {},
                  const std::atomic<bool>* cancel = nullptr);

}  // namespace merovin::recover

namespace merovin::recover {

// Bytes in memory read as a source (a fuzz input, a test's made-up disk).
class SpanReader final : public Tovi::Reader {
 public:
  SpanReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace merovin::recover
