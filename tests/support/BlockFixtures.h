#pragma once
// Builders for block files (.bdx, .bdt, .btl) with named fields, so that a
// fixture reads as "a blob data file whose second node's size field is 76".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Guid.h"

namespace merovin::test {

struct BlockHeaderSpec {
  std::uint32_t structSize = 89, version = 1, oemId = 0;
  Tovi::Guid streamGuid{};
  std::uint8_t streamIndex = 0;
  std::uint32_t blockId = 0x00020001;  // low half 1, high half 2
  std::uint32_t blockType = 1;
  std::uint32_t prevBlockId = 0xFFFFFFFF, nextBlockId = 0xFFFFFFFF;
  // Defaults: where the file builders put the first and the last record
  // (89 both for a header alone).
  std::optional<std::int32_t> firstNodeOffset, lastNodeOffset;
  std::int64_t startTime = 0, endTime = 0;
  std::uint32_t startOverlapId = 0, endOverlapId = 0, lastOverlapId = 0, flags = 0;

  std::vector<std::uint8_t> Bytes() const;
};

struct BlobIndexEntrySpec {
  std::int64_t startTime = 0, endTime = 0;
  std::uint32_t overlapId = 0;
  std::int32_t chunkNodeOffset = 0;
  std::uint32_t chunkNodeCount = 0;
  std::uint32_t flags = 0;
};

struct BlobTimelineEntrySpec {
  std::int64_t startTime = 0, endTime = 0;
  std::uint32_t overlapId = 0;
  std::uint32_t recType = 0;
  std::int32_t chunkNodeOffset = 0;
  std::uint32_t flags = 0;
};

// Entries follow the header back to back.
struct BlobIndexFileSpec {
  BlockHeaderSpec header;
  std::vector<BlobIndexEntrySpec> entries;
  std::vector<std::uint8_t> Bytes() const;
};

struct BlobTimelineFileSpec {
  BlockHeaderSpec header;
  std::vector<BlobTimelineEntrySpec> entries;
  std::vector<std::uint8_t> Bytes() const;
};

struct StreamInfoSpec {
  std::uint32_t sizeField = 42;
  std::int32_t width = 1920, height = 1080;
  Tovi::Guid codecId{};
  std::uint16_t encType = 2;
};

struct ChunkNodeSpec {
  // Bytes that belong to no chunk, written in front of this node.
  std::vector<std::uint8_t> strayBytesBefore;
  std::uint32_t sizeField = 77;
  Tovi::Guid avId{};
  std::int64_t time = 0;
  std::uint32_t overlapId = 0, recType = 0;
  std::vector<StreamInfoSpec> streamInfos;
  std::optional<std::uint32_t> videoDataSize;     // default: the stream infos' bytes
  std::optional<std::uint32_t> videoStreamCount;  // default: streamInfos.size()
  std::uint32_t audioDataSize = 0, audioStreamCount = 0, metaDataSize = 0, metaItemCount = 0;
  std::int32_t prevNodeOffset = 0, nextNodeOffset = 0;
  std::uint32_t flags = 0;
  // Payload bytes written behind the node (the stream infos as far as the
  // video payload holds them, then filler); default: as its sizes say.
  std::optional<std::uint64_t> payloadBytesWritten;
};

struct BlobDataFileSpec {
  BlockHeaderSpec header;
  std::vector<ChunkNodeSpec> nodes;
  std::vector<std::uint8_t> Bytes() const;
  // The file position of each node.
  std::vector<std::uint64_t> NodeStarts() const;
};

std::vector<std::uint8_t> ChunkNodeBytes(const ChunkNodeSpec& node);
std::vector<std::uint8_t> StreamInfoBytes(const StreamInfoSpec& info);

// Writes bytes at a position of an existing file, which grows (sparsely) as
// needed: for positions beyond 4 GiB without writing gigabytes.
void WriteAt(const std::string& path, std::uint64_t position, const std::vector<std::uint8_t>& bytes);

}  // namespace merovin::test
