#pragma once
// Builders for schema and last-write-block files with named fields.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/Guid.h"

namespace merovin::test {

struct SchemaBlockSpec {
  std::uint32_t blockId = 0x00020001;  // low half 1, high half 2
  Tovi::Guid streamGuid{};
  std::uint8_t streamIndex = 0;
  std::uint32_t mountRecType = 0;
  std::uint32_t recType = 0;
  std::int64_t startTime = 0;
  std::int64_t endTime = 0;
  std::uint32_t startOverlapId = 0, endOverlapId = 0, lastOverlapId = 0, order = 0;
  std::uint32_t flags = 0;
  std::uint32_t recSize = 0, normalRecSize = 0, motionRecSize = 0, alarmRecSize = 0;
  std::uint32_t addonRecSize = 0, etcRecSize = 0, dummyRecSize = 0;
};

struct SchemaSpec {
  std::uint32_t structSize = 65;
  std::uint32_t version = 1;
  std::uint32_t oemId = 0;
  std::uint32_t pdbType = 1;
  Tovi::Guid volumeId{};
  std::uint32_t mountState = 1;
  std::uint8_t nowWriting = 0;
  std::int64_t size = 0;
  std::uint32_t recType = 0;
  std::optional<std::uint32_t> blockCount;  // default: blocks.size()
  std::uint32_t allocColSize = 16;
  std::uint32_t allocRowSize = 16;
  std::vector<SchemaBlockSpec> blocks;
  std::uint32_t trailerSize = 8;
  // The stored checksum; default: the correct CRC-32 of the covered bytes.
  std::optional<std::vector<std::uint8_t>> storedChecksum;
  std::optional<std::uint32_t> storedLength;  // default: storedChecksum's size

  std::vector<std::uint8_t> Bytes() const;
  // A schema whose block records carry these ids, in this order.
  static SchemaSpec WithBlockIds(const std::vector<std::uint32_t>& ids);
};

std::vector<std::uint8_t> SchemaBlockBytes(const SchemaBlockSpec& b);

struct LastWriteEntrySpec {
  Tovi::Guid streamGuid{};
  std::uint8_t streamIndex = 0;
  std::uint32_t lastBlockId = 0x00020001;
  std::int32_t lastBlobIndexOffset = 0, lastBlobDataOffset = 0;
  std::uint32_t lastPrevChunkSize = 0;
  std::int32_t lastTimelineOffset = 0;
};

struct LastWriteSpec {
  std::uint32_t structSize = 24, version = 1, oemId = 0, pdbType = 1;
  std::optional<std::uint32_t> streamCount;  // default: entries.size()
  std::vector<LastWriteEntrySpec> entries;

  std::vector<std::uint8_t> Bytes() const;
};

}  // namespace merovin::test
