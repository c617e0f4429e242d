#pragma once
// What the export takes of a whole chunk node: its fields, as the manifest
// lists them, and where its payloads lie. The payloads follow the node one
// behind the other: the stream infos and frames (uVideoDataSize), the audio,
// the meta data; the manifest's SHA-256 is of these bytes.
#include <cstdint>
#include <optional>
#include <string>

#include "views/ChunkWalk.h"

namespace merovin::footage {

struct ChunkFields {
  std::int64_t time = 0;
  std::uint32_t videoSize = 0, audioSize = 0, metaSize = 0, streamCount = 0;
  // From the first stream info, when the node has one; empty otherwise.
  std::string codec, frameKind;
  std::int32_t width = 0, height = 0;
  std::string extension = "bin";  // of the frames' output file
  std::uint64_t infoBytes = 0;    // the stream infos in front of the frames
  std::uint64_t payloadStart = 0, payloadEnd = 0;

  std::uint64_t FrameBytes() const { return videoSize - infoBytes; }
  std::uint64_t PayloadBytes() const { return payloadEnd - payloadStart; }
};

ChunkFields ReadChunkFields(const WalkedNode& node);

// Whether a chunk of this time lies between from and to, both included.
bool TimeChosen(std::optional<std::int64_t> from, std::optional<std::int64_t> to, std::int64_t time);

}  // namespace merovin::footage
