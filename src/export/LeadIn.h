#pragma once
// The chunks an export adds in front of the first chunk asked for, so that
// each stream's footage starts at a key frame: back from that chunk, within
// its chain and across the chain's earlier blocks where needed, to the
// nearest frame a decoder can start at. Whether a frame is one is told by
// its NAL units alone (KeyFrame.h).
#include <cstdint>
#include <string>
#include <vector>

#include "database/Database.h"
#include "export/Export.h"
#include "export/Selection.h"

namespace merovin::footage {

// The chunks of a block whose node starts lie in [from, to).
struct LeadInSpan {
  std::uint32_t block = 0;
  std::uint64_t from = 0, to = 0;
  bool Holds(std::uint32_t b, std::uint64_t start) const { return b == block && start >= from && start < to; }
};

struct LeadIn {
  std::vector<LeadInSpan> spans;  // in chain order; empty when the first chunk asked for is a key frame
  // Set when that chunk is no key frame and none lies before it in its
  // chain: what is missing and where, in a sentence.
  std::string missing;
};

// The lead-in of one stream's job. Only a request that starts within a
// stream has one (a time range, a block, chosen chunks); so does only a
// stream whose frames are an H.264 or H.265 byte stream.
LeadIn FindLeadIn(const db::Database& database, const StreamJob& job, const ExportRequest& request);

// The job's blocks with the lead-in's blocks that it lacks put in front of
// the block they lead into.
std::vector<std::uint32_t> BlocksWithLeadIn(const std::vector<std::uint32_t>& blocks, const LeadIn& lead);

}  // namespace merovin::footage
