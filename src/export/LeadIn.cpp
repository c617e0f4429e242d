#include "export/LeadIn.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>
#include <optional>

#include "base/FileIo.h"
#include "database/ChunkFit.h"
#include "export/ChunkFields.h"
#include "export/KeyFrame.h"
#include "records/ValueForms.h"
#include "views/BlockHeader.h"
#include "views/ChunkWalk.h"

namespace merovin::footage {
namespace {

// The parameter sets and the key slice stand at the start of a frame; this
// much of each frame is read to find them.
constexpr std::size_t kFrameHead = std::size_t{16} << 10;
// The video chunks of one block kept for the way back: more than any group
// of pictures holds, few enough that memory stays small in any file.
constexpr std::size_t kKeptChunks = std::size_t{1} << 16;

struct VideoChunk {
  std::uint64_t start = 0;      // the node's file position
  std::uint64_t frameAt = 0;    // where its frame bytes begin
  std::uint64_t frameBytes = 0;
  std::int64_t time = 0;
  FrameCodec codec = FrameCodec::Other;
};

// The whole video chunks of one data file whose payloads can be read, up to
// the first one asked for when it looks for one.
class VideoChunks : public ChunkVisitor {
 public:
  VideoChunks(const ExportRequest* request, std::uint32_t block, std::uint64_t fileSize, std::int32_t lastNode)
      : request_(request), block_(block), fileSize_(fileSize), lastNode_(lastNode) {}

  bool OnNode(const WalkedNode& node) override {
    if (node.state != NodeState::Whole) return true;
    const std::optional<db::ChunkMisfit> misfit = db::FitChunk(node, fileSize_, lastNode_);
    if (misfit && !misfit->PayloadsUsable()) return true;
    const ChunkFields fields = ReadChunkFields(node);
    if (fields.videoSize == 0 || fields.FrameBytes() == 0) return true;
    const VideoChunk chunk{node.start, fields.payloadStart + fields.infoBytes, fields.FrameBytes(), fields.time,
                           CodecOfExtension(fields.extension)};
    if (request_ && Asked(chunk)) {
      asked_ = chunk;
      return false;
    }
    chunks.push_back(chunk);
    if (chunks.size() > kKeptChunks) chunks.pop_front();
    return true;
  }
  const std::optional<VideoChunk>& FirstAsked() const { return asked_; }

  std::deque<VideoChunk> chunks;  // before the first one asked for, in file order

 private:
  // The rule the export chooses its chunks by.
  bool Asked(const VideoChunk& chunk) const {
    if (!TimeChosen(request_->from, request_->to, chunk.time)) return false;
    if (request_->chunks.empty()) return true;
    return std::find(request_->chunks.begin(), request_->chunks.end(), ChunkRef{block_, chunk.start}) !=
           request_->chunks.end();
  }

  const ExportRequest* request_;
  std::uint32_t block_;
  std::uint64_t fileSize_;
  std::int32_t lastNode_;
  std::optional<VideoChunk> asked_;
};

// One block's data file, walked for its video chunks.
struct WalkedBlock {
  Tovi::FileIo file;
  std::optional<VideoChunks> chunks;
};

// None when the data file cannot be opened.
std::unique_ptr<WalkedBlock> Walk(const db::Database& database, std::uint32_t block, const ExportRequest* request) {
  auto walked = std::make_unique<WalkedBlock>();
  if (!walked->file.Open(database.BlockFilePath(block, kinds::FileKind::BlobData))) return nullptr;
  const BlockHeader header = ReadBlockHeader(walked->file);
  walked->chunks.emplace(request, block, walked->file.Size(), header.LastNodeOffset());
  WalkChunks(walked->file, header, *walked->chunks, true);
  return walked;
}

FrameUnits Units(Tovi::FileIo& file, const VideoChunk& chunk, std::vector<std::uint8_t>& buffer) {
  buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(chunk.frameBytes, kFrameHead)));
  file.SeekFromBegin(static_cast<std::int64_t>(chunk.frameAt));
  buffer.resize(file.Read(buffer.data(), buffer.size()));
  return ScanFrameUnits(buffer, chunk.codec);
}

const db::Database::Stream* FindStream(const std::vector<db::Database::Stream>& streams, const records::StreamKey& key) {
  for (const db::Database::Stream& s : streams)
    if (s.key == key) return &s;
  return nullptr;
}

}  // namespace

LeadIn FindLeadIn(const db::Database& database, const StreamJob& job, const ExportRequest& request) {
  LeadIn lead;
  if (!request.from && !request.block && request.chunks.empty()) return lead;
  // The first video chunk asked for, in the job's order.
  std::uint32_t firstBlock = 0;
  std::unique_ptr<WalkedBlock> walked;
  for (std::uint32_t block : job.blocks) {
    walked = Walk(database, block, &request);
    if (walked && walked->chunks->FirstAsked()) {
      firstBlock = block;
      break;
    }
  }
  if (!walked || !walked->chunks->FirstAsked()) return lead;
  const VideoChunk first = *walked->chunks->FirstAsked();
  std::vector<std::uint8_t> buffer;
  FrameUnits next = Units(walked->file, first, buffer);
  if (!next.annexB || IsDecodingStart(next)) return lead;

  // Back through the chunks before it, then through the chain's earlier
  // blocks, to the nearest start.
  const std::vector<db::Database::Stream> streams = database.Streams();
  const db::Database::Stream* stream = FindStream(streams, job.key);
  std::vector<std::uint32_t> chain{firstBlock};
  if (stream)
    for (const db::Chain& c : StreamChains(database, *stream))
      if (auto at = std::find(c.blocks.begin(), c.blocks.end(), firstBlock); at != c.blocks.end())
        chain.assign(c.blocks.begin(), at + 1);
  std::optional<std::pair<std::size_t, std::uint64_t>> start;  // chain index, node start
  for (std::size_t i = chain.size(); i-- > 0 && !start;) {
    if (i + 1 < chain.size() && !(walked = Walk(database, chain[i], nullptr)))
      break;  // a gap in the chain: nothing before it leads on
    const std::deque<VideoChunk>& chunks = walked->chunks->chunks;
    for (auto c = chunks.rbegin(); c != chunks.rend(); ++c) {
      const FrameUnits units = Units(walked->file, *c, buffer);
      if (IsDecodingStart(units) || IsStartBeforeKeySlice(units, next)) {
        start = {i, c->start};
        break;
      }
      next = units;
    }
  }
  if (!start) {
    lead.missing = "no " + KeyFrameText(first.codec) + " lies at or before the first chunk asked for (" +
                   FormatTimeWithValue(first.time) + ", block " + FormatBlockId(firstBlock) + " at " +
                   std::to_string(first.start) + ") in its chain; the footage exported starts without one and may not decode";
    return lead;
  }
  for (std::size_t i = start->first; i < chain.size(); ++i)
    lead.spans.push_back({chain[i], i == start->first ? start->second : 0,
                          i + 1 == chain.size() ? first.start : std::numeric_limits<std::uint64_t>::max()});
  return lead;
}

std::vector<std::uint32_t> BlocksWithLeadIn(const std::vector<std::uint32_t>& blocks, const LeadIn& lead) {
  if (lead.spans.empty()) return blocks;
  std::vector<std::uint32_t> added;
  for (const LeadInSpan& span : lead.spans)
    if (std::find(blocks.begin(), blocks.end(), span.block) == blocks.end()) added.push_back(span.block);
  std::vector<std::uint32_t> result = blocks;
  const auto at = std::find(result.begin(), result.end(), lead.spans.back().block);
  result.insert(at, added.begin(), added.end());
  return result;
}

}  // namespace merovin::footage
