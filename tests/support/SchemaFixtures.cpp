/*
 * Serialises plain structs into byte images of schema and last-write files, field by field in a
 * fixed order. Counts, checksum and length are derived unless a spec overrides them, so a test can
 * make one field disagree with the rest.
 */
#include "support/SchemaFixtures.h"

#include "support/ByteWriter.h"

namespace merovin::test {

std::vector<std::uint8_t> SchemaBlockBytes(const SchemaBlockSpec& b) {
  ByteWriter w;
  w.U32(0).U32(b.blockId).Guid(b.streamGuid).U8(b.streamIndex).U32(b.mountRecType).U32(b.recType);
  w.S64(b.startTime).S64(b.endTime).U32(b.startOverlapId).U32(b.endOverlapId).U32(b.lastOverlapId);
  w.U32(b.order).U32(b.flags).U32(b.recSize).U32(b.normalRecSize).U32(b.motionRecSize);
  w.U32(b.alarmRecSize).U32(b.addonRecSize).U32(b.etcRecSize).U32(b.dummyRecSize).U32(0);
  return w.Data();
}

std::vector<std::uint8_t> SchemaSpec::Bytes() const {
  ByteWriter w;
  const std::uint32_t count = blockCount.value_or(static_cast<std::uint32_t>(blocks.size()));
  w.U32(structSize).U32(version).U32(oemId).U32(pdbType).Guid(volumeId).U32(mountState);
  w.U8(nowWriting).S64(size).U32(recType).U32(count).U32(allocColSize).U32(allocRowSize).U32(0);
  for (const auto& b : blocks) w.Bytes(SchemaBlockBytes(b));
  // The header's declared size plus 101 bytes for each record SchemaBlockBytes() writes: two
  // blocks give 65 + 202 = 267. An overridden blockCount does not change this range.
  std::size_t covered = structSize + 101u * blocks.size();
  // The argument of value_or is evaluated even when a checksum is stored, so the size check must
  // stay. A structSize above 65 makes covered exceed what was written, and the default checksum is
  // then empty.
  std::vector<std::uint8_t> checksum =
      storedChecksum.value_or(covered <= w.Size() ? Crc32Bytes(w.Data(), covered) : std::vector<std::uint8_t>{});
  w.U32(trailerSize).U32(storedLength.value_or(static_cast<std::uint32_t>(checksum.size())));
  w.Bytes(checksum);
  return w.Data();
}

std::vector<std::uint8_t> LastWriteSpec::Bytes() const {
  ByteWriter w;
  w.U32(structSize).U32(version).U32(oemId).U32(pdbType);
  w.U32(streamCount.value_or(static_cast<std::uint32_t>(entries.size()))).U32(0);
  for (const auto& e : entries) {
    w.U32(0).Guid(e.streamGuid).U8(e.streamIndex).U32(e.lastBlockId).S32(e.lastBlobIndexOffset);
    w.S32(e.lastBlobDataOffset).U32(e.lastPrevChunkSize).S32(e.lastTimelineOffset).U32(0);
  }
  return w.Data();
}

SchemaSpec SchemaSpec::WithBlockIds(const std::vector<std::uint32_t>& ids) {
  SchemaSpec spec;
  for (std::uint32_t id : ids) {
    SchemaBlockSpec block;
    block.blockId = id;
    spec.blocks.push_back(block);
  }
  return spec;
}

}  // namespace merovin::test
