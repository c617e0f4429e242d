/*
 * Holds the fixed table of findings a check can report and looks rows up by id. A check passes
 * only an id; Emit in Checker.cpp fetches the row through FindCheck and takes the finding's
 * severity from it, so this table decides what counts as an error, a warning or an info. The table
 * is constant and lives as long as the program, so the pointers and spans handed out stay valid.
 */
#include "check/Checks.h"

namespace merovin::check {
namespace {

constexpr Severity E = Severity::Error, W = Severity::Warning, I = Severity::Info;

// An id that a check reports needs a row with exactly the same spelling, because Emit reads the
// severity from the row it finds. Ids must stay unique, since the first match wins. Severity also
// steers CheckDatabase: while a recorder is writing, findings that are all Info never cause
// another read, but one Warning or Error can.
constexpr CheckInfo kChecks[] = {
    {"schema.unopened", E, "a type folder's schema file is missing or cannot be opened, so that type is not read"},
    {"schema.struct-size", W, "uStructSize is not 65, so the checksum covers another length of header"},
    {"schema.checksum", E, "the stored checksum does not match the header and block records"},
    {"schema.trailer-size", E, "the checksum trailer's size field is not 8"},
    {"schema.file-size", E, "the schema file is shorter or longer than its header and trailer say"},
    {"schema.block-count", E, "BlockCount is larger than the grid (AllocColSize x AllocRowSize)"},
    {"schema.duplicate-block", E, "a block id appears in more than one block record"},
    {"block.file-missing", E, "a block file of a schema record does not exist"},
    {"block.file-unreadable", E, "a block file exists but cannot be read (a folder, no rights)"},
    {"block.header-short", E, "a block file is shorter than its 89-byte header"},
    {"block.id-mismatch", E, "a block file's uBlockId is not its schema record's"},
    {"block.stream-mismatch", E, "a block file's StreamId is not its schema record's"},
    {"block.type-mismatch", E, "a block file's uBlockType does not fit its extension"},
    {"block.time-mismatch", W, "a block file's header times differ from its schema record's"},
    {"block.first-offset", E, "a block file's nFirstNodeOffset points into its header"},
    {"chain.header-disagree", E, "the index or timeline header links other blocks than the data header"},
    {"chain.unknown-block", E, "uPrevBlockId or uNextBlockId names a block the schema does not hold"},
    {"chain.link-mismatch", E, "A names B as next (previous) but B does not name A as previous (next)"},
    {"chain.cross-stream", E, "a block links a block of another stream"},
    {"chain.cycle", E, "following uNextBlockId comes back to a block already passed"},
    {"chain.multiple-starts", E, "a stream has more than one block without a previous block"},
    {"data.broken-node", E, "a chunk node is broken; the walk skipped bytes and the time between"},
    {"data.file-cut", E, "the data file ends inside the chain, before nLastNodeOffset's node ends"},
    {"data.time-range", W, "chunk times lie outside the block header's time range"},
    {"data.time-backwards", W, "a chunk's time is earlier than the chunk before it"},
    {"data.next-link", E, 
     "a chunk node's nNextNodeOffset names itself, an earlier place, its own payloads, or no node where more follow"},
    {"data.stream-count", E, "a chunk node's uVideoStreamCount stream infos (42 bytes each) do not fit its uVideoDataSize"},
    {"index.file-cut", E, "the index file ends before nLastNodeOffset's entry ends"},
    {"index.node-missing", E, "an index entry's nChunkNodeOffset is not a node the data walk found"},
    {"index.time-backwards", W, "an index entry starts earlier than the entry before it"},
    {"index.node-count", W, "uChunkNodeCount differs from the nodes between the entry and the next"},
    {"timeline.file-cut", E, "the timeline file ends before nLastNodeOffset's entry ends"},
    {"timeline.node-missing", E, "a timeline entry's nChunkNodeOffset is not a node the data walk found"},
    {"timeline.time-backwards", W, "a timeline entry starts earlier than the entry before it"},
    {"lastwrite.file-missing", E, "the last-write-block file does not exist or cannot be read"},
    {"lastwrite.file-size", E, "the last-write-block file is shorter or longer than uStreamCount says"},
    {"lastwrite.unknown-block", E, "an entry's uLastBlockId is not in the schema"},
    {"lastwrite.stream-mismatch", E, "an entry's uLastBlockId belongs to another stream"},
    {"lastwrite.offset-past-end", E, "an entry's last offsets lie past the end of that block's files"},
    {"block.unreferenced", W, "block files in the Data folder that no schema record names"},
    {"recording.in-progress", I,
     "the block is being written: bytes behind its last node, entries or times ahead of what the other files "
     "say yet; no damage"},
};

}  // namespace

// The names are string literals, so the returned view never dangles.
std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Info: return "info";
  }
  // Reached only by a value outside the three enumerators, such as one made by a cast.
  return "?";
}

// The span takes its length from the array, so a new row is included without a count to update, in
// table order.
std::span<const CheckInfo> AllChecks() { return kChecks; }

// Compares whole ids, case included: "chain.cycle" finds its row, "chain" gives null. The caller
// gets a pointer into the table and must not free it.
const CheckInfo* FindCheck(std::string_view id) {
  // The loop variable has to be a reference: with a copy, the returned address would dangle once
  // the loop ends.
  for (const CheckInfo& info : kChecks)
    if (info.id == id) return &info;
  return nullptr;
}

}  // namespace merovin::check
