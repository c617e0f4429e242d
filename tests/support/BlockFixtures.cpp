/*
 * Turns the fixture specs into raw block file bytes. The file builders write an 89-byte header,
 * then their records back to back, and derive any record bound the caller left unset from that
 * layout. Index and timeline files share one 40-byte entry routine, while the data file needs
 * NodeStarts first, because its nodes vary in length.
 */
#include "support/BlockFixtures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "support/ByteWriter.h"

namespace merovin::test {
namespace {

constexpr std::int32_t kHeaderSize = 89;
constexpr std::int32_t kEntrySize = 40;
// Payload filler: never 0x4D, so it never looks like a node size field.
constexpr std::uint8_t kFiller = 0xEE;

// The header with the record bounds filled in where the caller left them unset.
BlockHeaderSpec WithBounds(BlockHeaderSpec header, std::int32_t first, std::int32_t last) {
  // Tests whether a bound was given, not its value, so an explicit 0 stays.
  if (!header.firstNodeOffset) header.firstNodeOffset = first;
  if (!header.lastNodeOffset) header.lastNodeOffset = last;
  return header;
}

// The count turns signed before the subtraction: three entries give 89 + 40 * 2 = 169, none give
// 49, which lies before the first bound.
std::int32_t LastEntryStart(std::size_t count) {
  return kHeaderSize + kEntrySize * (static_cast<std::int32_t>(count) - 1);
}

// Index and timeline entries differ only in the two fields at 24 and 28,
// which middle gives.
template <class Entry, class Middle>
std::vector<std::uint8_t> EntryFileBytes(const BlockHeaderSpec& header, const std::vector<Entry>& entries,
                                         Middle middle) {
  ByteWriter w;
  w.Bytes(WithBounds(header, kHeaderSize, LastEntryStart(entries.size())).Bytes());
  for (const auto& e : entries) {
    const auto [at24, at28] = middle(e);
    // The first four fields take 4 + 8 + 8 + 4 = 24 bytes and the whole entry 40; LastEntryStart
    // relies on that total.
    w.U32(0).S64(e.startTime).S64(e.endTime).U32(e.overlapId).U32(at24).U32(at28).U32(e.flags).U32(0);
  }
  return w.Data();
}

}  // namespace

// Has to come to kHeaderSize bytes, since the builders place the first record there; structSize is
// just a value written and changes no length.
std::vector<std::uint8_t> BlockHeaderSpec::Bytes() const {
  ByteWriter w;
  w.U32(structSize).U32(version).U32(oemId).Guid(streamGuid).U8(streamIndex);
  w.U32(blockId).U32(blockType).U32(prevBlockId).U32(nextBlockId);
  w.S32(firstNodeOffset.value_or(kHeaderSize)).S32(lastNodeOffset.value_or(kHeaderSize));
  w.S64(startTime).S64(endTime).U32(startOverlapId).U32(endOverlapId).U32(lastOverlapId).U32(flags).U32(0);
  return w.Data();
}

std::vector<std::uint8_t> BlobIndexFileSpec::Bytes() const {
  return EntryFileBytes(header, entries, [](const BlobIndexEntrySpec& e) {
    return std::pair{static_cast<std::uint32_t>(e.chunkNodeOffset), e.chunkNodeCount};
  });
}

std::vector<std::uint8_t> BlobTimelineFileSpec::Bytes() const {
  return EntryFileBytes(header, entries, [](const BlobTimelineEntrySpec& e) {
    return std::pair{e.recType, static_cast<std::uint32_t>(e.chunkNodeOffset)};
  });
}

std::vector<std::uint8_t> StreamInfoBytes(const StreamInfoSpec& info) {
  ByteWriter w;
  w.U32(info.sizeField).Zeros(8).S32(info.width).S32(info.height).Guid(info.codecId).U16(info.encType).U32(0);
  return w.Data();
}

std::vector<std::uint8_t> ChunkNodeBytes(const ChunkNodeSpec& n) {
  const std::uint32_t infoBytes = static_cast<std::uint32_t>(42 * n.streamInfos.size());
  const std::uint64_t video = n.videoDataSize.value_or(infoBytes);
  ByteWriter w;
  w.Bytes(n.strayBytesBefore);
  w.U32(n.sizeField).Guid(n.avId).U8(0).S64(n.time).U32(n.overlapId).U32(n.recType);
  w.U32(static_cast<std::uint32_t>(video));
  w.U32(n.videoStreamCount.value_or(static_cast<std::uint32_t>(n.streamInfos.size())));
  w.U32(n.audioDataSize).U32(n.audioStreamCount).U32(n.metaDataSize).U32(n.metaItemCount);
  w.S32(n.prevNodeOffset).S32(n.nextNodeOffset).U32(n.flags).U32(0);

  // Sizes are checked before anything is allocated, so that a node whose
  // sizes say gigabytes can be written with a few bytes of payload.
  const std::uint64_t length = n.payloadBytesWritten.value_or(video + n.audioDataSize + n.metaDataSize);
  ByteWriter infos;
  for (const auto& info : n.streamInfos) infos.Bytes(StreamInfoBytes(info));
  std::vector<std::uint8_t> payload = infos.Data();
  // The first resize cuts or pads the stream infos to the video size, the second fills up to
  // length. One info with videoDataSize 50 and audioDataSize 10 gives 42 info bytes, then 8 and 10
  // of filler.
  payload.resize(static_cast<std::size_t>(std::min(video, length)), kFiller);
  payload.resize(static_cast<std::size_t>(length), kFiller);
  w.Bytes(payload);
  return w.Data();
}

std::vector<std::uint64_t> BlobDataFileSpec::NodeStarts() const {
  std::vector<std::uint64_t> starts;
  std::uint64_t at = kHeaderSize;
  for (const auto& n : nodes) {
    // ChunkNodeBytes includes the stray bytes, so the node starts behind them while the running
    // position passes both. Two default nodes, the second with 5 stray bytes, start at 89 and 89 +
    // 77 + 5 = 171.
    starts.push_back(at + n.strayBytesBefore.size());
    at += ChunkNodeBytes(n).size();
  }
  return starts;
}

std::vector<std::uint8_t> BlobDataFileSpec::Bytes() const {
  const std::vector<std::uint64_t> starts = NodeStarts();
  const auto first = static_cast<std::int32_t>(starts.empty() ? kHeaderSize : starts.front());
  const auto last = static_cast<std::int32_t>(starts.empty() ? kHeaderSize - 1 : starts.back());
  ByteWriter w;
  w.Bytes(WithBounds(header, first, last).Bytes());
  for (const auto& n : nodes) w.Bytes(ChunkNodeBytes(n));
  return w.Data();
}

void WriteAt(const std::string& path, std::uint64_t position, const std::vector<std::uint8_t>& bytes) {
  const std::uint64_t end = position + bytes.size();
  if (std::filesystem::file_size(path) < end) std::filesystem::resize_file(path, end);
  // Opening for input as well as output keeps the existing contents; output alone would truncate
  // the file.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(position));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace merovin::test
