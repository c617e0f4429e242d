/*
 * Turns a chunk node's raw row into the export's fields, and tests chunk times against a range
 * whose ends may be missing.
 */
#include "export/ChunkFields.h"

#include "export/Codec.h"
#include "records/Access.h"

namespace merovin::footage {

ChunkFields ReadChunkFields(const WalkedNode& node) {
  using Node = records::ChunkNode;
  using Info = records::VideoStreamInfo;
  const std::uint8_t* n = node.row.data();
  ChunkFields f;
  f.time = records::GetS64(n, Node::Time);
  f.videoSize = records::GetU32(n, Node::VideoDataSize);
  f.audioSize = records::GetU32(n, Node::AudioDataSize);
  f.metaSize = records::GetU32(n, Node::MetaDataSize);
  f.streamCount = records::GetU32(n, Node::VideoStreamCount);
  if (node.hasStreamInfo) {
    // The first stream info follows the fixed node in the same row, hence the offset;
    // hasStreamInfo must be checked before reading there.
    const Tovi::Guid codec = records::GetGuid(n + kChunkNodeSize, Info::CodecId);
    f.codec = FourCC(codec);
    f.frameKind = FrameKindText(records::GetU16(n + kChunkNodeSize, Info::EncType));
    f.extension = FrameFileExtension(codec);
    f.width = records::GetS32(n + kChunkNodeSize, Info::Width);
    f.height = records::GetS32(n + kChunkNodeSize, Info::Height);
  }
  // The product is taken in 64 bits, as a 32-bit count times the size could overflow. Without
  // video no infos are counted, which keeps FrameBytes at 0.
  f.infoBytes = f.videoSize > 0 ? std::uint64_t{f.streamCount} * Info::kSize : 0;
  f.payloadStart = node.start + kChunkNodeSize;
  f.payloadEnd = node.end;
  return f;
}

bool TimeChosen(std::optional<std::int64_t> from, std::optional<std::int64_t> to, std::int64_t time) {
  return !(from && time < *from) && !(to && time > *to);
}

}  // namespace merovin::footage
