#pragma once
// The bench files, warmed into the page cache, and the bare loops that read
// them as the walks do but make no rows: the yardsticks of the benchmarks.
#include <benchmark/benchmark.h>

#include <string>

namespace merovin::bench {

// Reads a file once before it is measured, so that every benchmark meets it
// in the page cache: the figures compare the code, not the disk (or, for a
// sparse file, the kernel's filling of new zero pages).
std::string Warm(const std::string& path);

std::string DataFile();      // .bdt, 200,000 chunks of 597 bytes (120 MB)
std::string BigDataFile();   // .bdt, 200,000 chunks of 9,597 bytes (1.9 GB)
std::string IndexFile();     // .bdx, 1,000,000 entries
std::string TimelineFile();  // .btl, 1,000,000 entries

// The entry walk's reads, entry by entry.
void BareEntryLoop(benchmark::State& state, std::string (*file)());
// The chunk walk's reads: node, first stream info, seek behind the payloads.
void BareChunkLoop(benchmark::State& state, std::string (*file)());

}  // namespace merovin::bench
