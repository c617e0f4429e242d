#pragma once
// Large block files for the benchmarks, written once into the temporary
// folder and reused while their size is right.
#include <cstdint>
#include <string>

namespace merovin::bench {

// Each chunk: the node, a video payload opening with one stream info, audio
// and meta payloads.
constexpr std::uint32_t kVideoBytes = 400, kAudioBytes = 100, kMetaBytes = 20;

// A blob data file of `nodes` whole chunks, each with `videoBytes` of
// video payload.
std::string BlobDataFile(std::uint32_t nodes, std::uint32_t videoBytes = kVideoBytes);
// A blob index or timeline file (the walk reads both alike) of `entries`
// 40-byte entries.
std::string BlobEntryFile(const std::string& extension, std::uint32_t entries);
// A schema file of `records` block records with a correct stored CRC-32;
// the records' times advance a minute per record.
std::string SchemaFile(std::uint32_t records);
// A file of `bytes` zero bytes, sparse where the file system allows: no
// position holds a node size field.
std::string ZeroFile(std::uint64_t bytes);

}  // namespace merovin::bench
