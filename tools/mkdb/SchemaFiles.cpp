/*
 * Builds the bytes of two database files in memory from a plan and its per-block summaries. The
 * schema file grows front to back: header, one record for each planned block, then trailer and
 * CRC, so the checksum must be taken before the trailer is appended. The last-write file holds a
 * header and one entry for each block without a successor. Both builders pair blocks with
 * summaries by index, so summaries needs an element for each block, in the same order.
 */
#include "mkdb/SchemaFiles.h"

#include <algorithm>
#include <memory>

#include "base/Crypto.h"

namespace merovin::mkdb {
namespace {

Record SchemaHeader(const Plan& plan, const std::vector<BlockSummary>& summaries) {
  using F = records::SchemaHeader;
  std::uint64_t size = 0;
  std::uint32_t recTypes = 0;
  for (const BlockSummary& s : summaries) {
    size += s.fileBytes;
    // The header carries the union of the blocks' type bits: blocks with types 1 and 4 give 5.
    recTypes |= s.recType;
  }
  Record h(F::kSize);
  h.U32(F::StructSize, F::kSize).U32(F::Version, 1).U32(F::OemId, 0);
  h.U32(F::PdbType, static_cast<std::uint32_t>(plan.options.type)).Guid(F::VolumeId, plan.volumeId);
  // Mounted and recording: each chain's last block is still being written.
  h.U32(F::MountState, 1).U8(F::NowWriting, 1).S64(F::Size, static_cast<std::int64_t>(size));
  h.U32(F::RecType, recTypes).U32(F::BlockCount, static_cast<std::uint32_t>(plan.blocks.size()));
  h.U32(F::AllocColSize, plan.allocCols).U32(F::AllocRowSize, plan.allocRows);
  return h;
}

Record SchemaBlockRecord(const Plan& plan, const BlockPlan& block, const BlockSummary& s) {
  using F = records::SchemaBlock;
  const StreamPlan& stream = plan.streams[block.stream];
  const std::uint64_t total = s.normalBytes + s.motionBytes + s.alarmBytes;
  Record r(F::kSize);
  r.U32(F::BlockId, block.id).StreamId(F::StreamId, stream.guid, stream.index);
  r.U32(F::MountRecType, s.recType).U32(F::RecType, s.recType);
  r.S64(F::StartTime, s.startTime).S64(F::EndTime, s.endTime);
  r.U32(F::StartOverlapId, 0).U32(F::EndOverlapId, 0).U32(F::LastOverlapId, 0).U32(F::Order, block.order);
  // BuildLastWriteFile picks its entries by the same test, so both files agree on which blocks are
  // open.
  r.U32(F::Flags, block.nextId == kNoBlockId ? 1 : 0);  // 1: open for writing
  // The size fields have 32 bits, so a block's total must stay below 4 GiB: 4294967297 bytes would
  // be stored as 1.
  r.U32(F::RecSize, static_cast<std::uint32_t>(total));
  r.U32(F::NormalRecSize, static_cast<std::uint32_t>(s.normalBytes));
  r.U32(F::MotionRecSize, static_cast<std::uint32_t>(s.motionBytes));
  r.U32(F::AlarmRecSize, static_cast<std::uint32_t>(s.alarmBytes));
  r.U32(F::AddonRecSize, 0).U32(F::EtcRecSize, 0).U32(F::DummyRecSize, 0);
  return r;
}

bool Damaged(const Plan& plan, DamageKind kind) {
  return std::any_of(plan.damage.begin(), plan.damage.end(), [&](const DamagePlan& d) { return d.kind == kind; });
}

}  // namespace

std::vector<std::uint8_t> SchemaCrc32(const Bytes& bytes) {
  std::unique_ptr<Tovi::Crypto, void (*)(Tovi::Crypto*)> engine(Tovi::CreateCrypto(1), Tovi::DestroyCrypto);
  return engine->Update(bytes.data(), bytes.size());
}

void AppendChecksumTrailer(Bytes& bytes, const std::vector<std::uint8_t>& crc) {
  using T = records::ChecksumTrailer;
  Record trailer(T::kSize);
  // Length counts the checksum bytes that follow, not the bytes the checksum covers.
  trailer.U32(T::TrailerSize, T::kSize).U32(T::Length, static_cast<std::uint32_t>(crc.size())).AppendTo(bytes);
  bytes.insert(bytes.end(), crc.begin(), crc.end());
}

std::uint64_t SchemaChecksumOffset(const Plan& plan) {
  // Mirrors the order in which BuildSchemaFile appends its parts, so the two must change together.
  // The block count is multiplied in 64 bits.
  return records::SchemaHeader::kSize + std::uint64_t{records::SchemaBlock::kSize} * plan.blocks.size() +
         records::ChecksumTrailer::kSize;
}

Bytes BuildSchemaFile(const Plan& plan, const std::vector<BlockSummary>& summaries) {
  Bytes bytes;
  SchemaHeader(plan, summaries).AppendTo(bytes);
  for (std::size_t b = 0; b < plan.blocks.size(); ++b)
    SchemaBlockRecord(plan, plan.blocks[b], summaries[b]).AppendTo(bytes);
  std::vector<std::uint8_t> crc = SchemaCrc32(bytes);
  // XOR with a nonzero value always changes the byte, for example 0x00 to 0x5A, while the
  // checksum's length and position stay as they were.
  if (Damaged(plan, DamageKind::SchemaChecksum)) crc.back() ^= 0x5A;
  AppendChecksumTrailer(bytes, crc);
  return bytes;
}

Bytes BuildLastWriteFile(const Plan& plan, const std::vector<BlockSummary>& summaries) {
  using H = records::LastWriteBlockHeader;
  using E = records::LastWriteBlockEntry;
  Bytes bytes;
  Record h(H::kSize);
  h.U32(H::StructSize, H::kSize).U32(H::Version, 1).U32(H::OemId, 0);
  h.U32(H::PdbType, static_cast<std::uint32_t>(plan.options.type));
  // This count comes from the streams but the entries below come from the blocks; they match as
  // long as each stream has exactly one block without a successor.
  h.U32(H::StreamCount, static_cast<std::uint32_t>(plan.streams.size())).AppendTo(bytes);
  for (std::size_t b = 0; b < plan.blocks.size(); ++b) {
    const BlockPlan& block = plan.blocks[b];
    // In a chain 3, 7, 9 only block 9 gets an entry.
    if (block.nextId != kNoBlockId) continue;  // only each chain's last block
    const StreamPlan& stream = plan.streams[block.stream];
    const BlockSummary& s = summaries[b];
    Record e(E::kSize);
    e.StreamId(E::StreamId, stream.guid, stream.index).U32(E::LastBlockId, block.id);
    e.S32(E::LastBlobIndexOffset, s.lastIndexOffset).S32(E::LastBlobDataOffset, s.lastNodeOffset);
    e.U32(E::LastPrevChunkSize, s.lastPrevChunkSize).S32(E::LastTimelineOffset, s.lastTimelineOffset);
    e.AppendTo(bytes);
  }
  return bytes;
}

}  // namespace merovin::mkdb
