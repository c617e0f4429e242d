#include "mkdb/SchemaFiles.h"

#include <algorithm>
#include <memory>

#include "base/Crypto.h"

namespace merovin::mkdb {
namespace {

Record SchemaHeader(const Plan& plan, const std::vector<BlockSummary>& summaries) {
  using namespace schemafile;
  std::uint64_t size = 0;
  std::uint32_t recTypes = 0;
  for (const BlockSummary& s : summaries) {
    size += s.fileBytes;
    recTypes |= s.recType;
  }
  Record h(kHeaderSize);
  h.U32(kStructSize, kHeaderSize).U32(kVersion, 1).U32(kOemId, 0);
  h.U32(kPdbType, static_cast<std::uint32_t>(plan.options.type)).Guid(kVolumeId, plan.volumeId);
  // Mounted and recording: each chain's last block is still being written.
  h.U32(kMountState, 1).U8(kNowWriting, 1).S64(kSize, static_cast<std::int64_t>(size)).U32(kRecType, recTypes);
  h.U32(kBlockCount, static_cast<std::uint32_t>(plan.blocks.size()));
  h.U32(kAllocColSize, plan.allocCols).U32(kAllocRowSize, plan.allocRows);
  return h;
}

Record SchemaBlockRecord(const Plan& plan, const BlockPlan& block, const BlockSummary& s) {
  using namespace schemafile;
  const StreamPlan& stream = plan.streams[block.stream];
  const std::uint64_t total = s.normalBytes + s.motionBytes + s.alarmBytes;
  Record r(kBlockSize);
  r.U32(kBlockId, block.id).StreamId(kStreamId, stream.guid, stream.index);
  r.U32(kMountRecType, s.recType).U32(kBlockRecType, s.recType);
  r.S64(kStartTime, s.startTime).S64(kEndTime, s.endTime);
  r.U32(kStartOverlapId, 0).U32(kEndOverlapId, 0).U32(kLastOverlapId, 0).U32(kOrder, block.order);
  r.U32(kFlags, block.nextId == kNoBlockId ? 1 : 0);  // 1: open for writing
  r.U32(kRecSize, static_cast<std::uint32_t>(total));
  r.U32(kNormalRecSize, static_cast<std::uint32_t>(s.normalBytes));
  r.U32(kMotionRecSize, static_cast<std::uint32_t>(s.motionBytes));
  r.U32(kAlarmRecSize, static_cast<std::uint32_t>(s.alarmBytes));
  r.U32(kAddonRecSize, 0).U32(kEtcRecSize, 0).U32(kDummyRecSize, 0);
  return r;
}

std::vector<std::uint8_t> Crc32(const Bytes& bytes) {
  std::unique_ptr<Tovi::Crypto, void (*)(Tovi::Crypto*)> engine(Tovi::CreateCrypto(1), Tovi::DestroyCrypto);
  return engine->Update(bytes.data(), bytes.size());
}

bool Damaged(const Plan& plan, DamageKind kind) {
  return std::any_of(plan.damage.begin(), plan.damage.end(), [&](const DamagePlan& d) { return d.kind == kind; });
}

}  // namespace

std::uint64_t SchemaChecksumOffset(const Plan& plan) {
  using namespace schemafile;
  return kHeaderSize + std::uint64_t{kBlockSize} * plan.blocks.size() + kTrailerSize;
}

Bytes BuildSchemaFile(const Plan& plan, const std::vector<BlockSummary>& summaries) {
  Bytes bytes;
  SchemaHeader(plan, summaries).AppendTo(bytes);
  for (std::size_t b = 0; b < plan.blocks.size(); ++b)
    SchemaBlockRecord(plan, plan.blocks[b], summaries[b]).AppendTo(bytes);
  std::vector<std::uint8_t> crc = Crc32(bytes);
  if (Damaged(plan, DamageKind::SchemaChecksum)) crc.back() ^= 0x5A;
  Record trailer(schemafile::kTrailerSize);
  trailer.U32(0, schemafile::kTrailerSize).U32(4, static_cast<std::uint32_t>(crc.size())).AppendTo(bytes);
  bytes.insert(bytes.end(), crc.begin(), crc.end());
  return bytes;
}

Bytes BuildLastWriteFile(const Plan& plan, const std::vector<BlockSummary>& summaries) {
  using namespace lastwritefile;
  Bytes bytes;
  Record h(kHeaderSize);
  h.U32(kStructSize, kHeaderSize).U32(kVersion, 1).U32(kOemId, 0);
  h.U32(kPdbType, static_cast<std::uint32_t>(plan.options.type));
  h.U32(kStreamCount, static_cast<std::uint32_t>(plan.streams.size())).AppendTo(bytes);
  for (std::size_t b = 0; b < plan.blocks.size(); ++b) {
    const BlockPlan& block = plan.blocks[b];
    if (block.nextId != kNoBlockId) continue;  // only each chain's last block
    const StreamPlan& stream = plan.streams[block.stream];
    const BlockSummary& s = summaries[b];
    Record e(kEntrySize);
    e.StreamId(kStreamId, stream.guid, stream.index).U32(kLastBlockId, block.id);
    e.S32(kLastBlobIndexOffset, s.lastIndexOffset).S32(kLastBlobDataOffset, s.lastNodeOffset);
    e.U32(kLastPrevChunkSize, s.lastPrevChunkSize).S32(kLastTimelineOffset, s.lastTimelineOffset);
    e.AppendTo(bytes);
  }
  return bytes;
}

}  // namespace merovin::mkdb
