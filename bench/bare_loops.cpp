/*
 * Crosses a block file from its first record to its last with as few FileIo calls as it can. Each
 * benchmark calls the getter it is given once, before timing starts, so creating and warming the
 * file stay out of the figures. BareLoop then does the opening, the header and the end test, while
 * the lambda passed to it does one record's reads and must leave the position at the next record.
 */
#include "bare_loops.h"

#include <array>
#include <vector>

#include "base/FileIo.h"
#include "bench_files.h"
#include "records/Access.h"
#include "records/Layouts.h"
#include "views/BlobDataView.h"
#include "views/BlobEntryViews.h"
#include "views/BlockHeader.h"
#include "views/Bytes.h"
#include "views/ResyncScan.h"

namespace merovin::bench {
namespace {

constexpr std::uint32_t kNodes = 200000;
constexpr std::uint32_t kEntries = 1000000;

std::uint64_t FileSize(const std::string& path) {
  Tovi::FileIo file;
  file.Open(path);
  return file.Size();
}

// A walk without rows or checks: open, header, then `step` (one record's
// reads; false at the end) while the position lies up to nLastNodeOffset.
template <class Step>
void BareLoop(benchmark::State& state, const std::string& path, Step step) {
  std::size_t rows = 0;
  for (auto _ : state) {
    Tovi::FileIo io;
    io.Open(path);
    const BlockHeader header = ReadBlockHeader(io);
    io.SeekFromBegin(header.FirstNodeOffset());
    rows = 0;
    while (WalkPosition(io.Tell()) <= header.LastNodeOffset() && step(io)) ++rows;
  }
  state.counters["rows"] = static_cast<double>(rows);
  // The whole file counts as processed, including payloads that BareChunkLoop only seeks over.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileSize(path)));
}

}  // namespace

std::string Warm(const std::string& path) {
  Tovi::FileIo file;
  file.Open(path);
  std::vector<std::uint8_t> buffer(kLargestScanPiece);
  while (file.Read(buffer.data(), buffer.size()) > 0) {
  }
  return path;
}

std::string DataFile() { return Warm(BlobDataFile(kNodes)); }
// The video payload becomes 9380 bytes, so that video, audio and meta together make 9500.
std::string BigDataFile() { return Warm(BlobDataFile(kNodes, 9500 - kAudioBytes - kMetaBytes)); }
std::string IndexFile() { return Warm(BlobEntryFile(".bdx", kEntries)); }
std::string TimelineFile() { return Warm(BlobEntryFile(".btl", kEntries)); }

void BareEntryLoop(benchmark::State& state, std::string (*file)()) {
  std::array<std::uint8_t, kBlobEntrySize> entry{};
  BareLoop(state, file(), [&](Tovi::FileIo& io) {
    benchmark::DoNotOptimize(entry);
    return io.Read(entry.data(), entry.size()) == entry.size();
  });
}

void BareChunkLoop(benchmark::State& state, std::string (*file)()) {
  std::array<std::uint8_t, kChunkRowSize> row{};
  BareLoop(state, file(), [&](Tovi::FileIo& io) {
    benchmark::DoNotOptimize(row);
    const std::uint64_t start = io.Tell();
    if (io.Read(row.data(), kChunkNodeSize) != kChunkNodeSize) return false;
    if (io.Read(row.data() + kChunkNodeSize, kVideoStreamInfoSize) != kVideoStreamInfoSize) return false;
    using Node = records::ChunkNode;
    // The first operand widens the whole sum to 64 bits, since three 32-bit sizes together can
    // exceed 32 bits.
    const std::uint64_t payload = std::uint64_t{records::GetU32(row.data(), Node::VideoDataSize)} +
                                  records::GetU32(row.data(), Node::AudioDataSize) +
                                  records::GetU32(row.data(), Node::MetaDataSize);
    // Seeks from the node's start because the stream info just read is already part of the video
    // payload. With a 77-byte node at 89 and payloads of 520, the next node is at 686.
    return io.SeekFromBegin(static_cast<std::int64_t>(start + kChunkNodeSize + payload)) != 0;
  });
}

}  // namespace merovin::bench
