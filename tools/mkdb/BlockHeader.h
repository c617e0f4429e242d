#pragma once
// The 89-byte header that opens each of a block's three files.
#include <cstdint>

#include "mkdb/Plan.h"
#include "mkdb/Record.h"

namespace merovin::mkdb {

struct BlockSpan {
  std::uint32_t blockType = 0;
  std::int32_t firstNodeOffset = records::BlockHeader::kSize;
  std::int32_t lastNodeOffset = 0;  // start of the file's last record
  std::int64_t startTime = 0, endTime = 0;
};

Record BlockHeaderRecord(const Plan& plan, const BlockPlan& block, const BlockSpan& span);

}  // namespace merovin::mkdb
