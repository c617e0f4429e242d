#pragma once
// A block's three files and what the schema and the last-write-block file
// say about it.
#include <array>
#include <cstdint>

#include "mkdb/DataFile.h"
#include "mkdb/Plan.h"
#include "mkdb/Record.h"

namespace merovin::mkdb {

struct BlockSummary {
  std::int64_t startTime = 0, endTime = 0;
  std::uint32_t recType = 0;       // union of its chunks' record types
  std::uint64_t normalBytes = 0, motionBytes = 0, alarmBytes = 0;  // chunk bytes by record type
  std::uint64_t fileBytes = 0;     // of the three files, as written whole
  std::int32_t lastIndexOffset = 0, lastNodeOffset = 0, lastTimelineOffset = 0;
  std::uint32_t lastPrevChunkSize = 0;  // the chunk before the last one
};

struct BlockImages {
  Bytes index, timeline;
  DataImage data;
  BlockSummary summary;
};

// A data block's uBlockType: only normal recording, only events, or both.
std::uint32_t DataBlockType(std::uint32_t recTypes);

// Builds block b of the plan, damage included except the truncation, which
// the caller applies when it writes the data file.
BlockImages BuildBlock(const Plan& plan, std::uint32_t b);

}  // namespace merovin::mkdb
