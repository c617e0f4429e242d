#pragma once
// The recording timeline of a database: per stream, which time its blocks
// cover, where recording stopped (gaps), where two of its blocks claim the
// same time (overlaps), and, read from the block files when asked, its
// events and its damaged time.
//
// The overview comes from the schema file alone, so a database of many
// thousand blocks opens at the cost of one file. A block whose end lies
// before its start is taken as the instant at its start: it adds no length
// to the recorded time, still marks that instant as recorded, and is counted
// in reversedBlocks.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/LargeMemory.h"
#include "database/DataDamage.h"
#include "database/Database.h"
#include "records/Field.h"
#include "timeline/Range.h"

namespace merovin::timeline {

struct Options {
  std::int64_t minGap = 1000000;  // a space longer than this is a gap; shorter ones count as recorded
  TimeRange window = kAllTime;    // only what lies within it
  std::string stream;             // only streams whose text holds this (letter case ignored); empty: all
};

struct BlockSpan {
  std::uint32_t id = records::kNoBlockId;
  std::uint32_t schemaIndex = 0;  // into Database::Blocks()
  TimeRange time;
  std::uint32_t recType = 0;
  bool reversed = false;  // the schema gives an end before the start
};

// A timeline-file entry of a kind other than plain recording: motion, alarm
// or a kind this tool does not know (recType keeps the raw value). Entries
// of one kind that follow each other within the minimum gap make one event.
// A stream's blocks: a stream of many blocks takes megabytes, whose huge
// pages cost less to touch.
using BlockSpans = std::vector<BlockSpan, Tovi::LargeAllocator<BlockSpan, Tovi::kHugePage / 2>>;

struct Event {
  TimeRange time;
  std::uint32_t recType = 0;
  std::uint32_t blockId = records::kNoBlockId;  // the block of its first entry
};

using db::DamageReason;

// Time whose recording cannot be read back, as the one damage model of the
// data files gives it (database/DataDamage.h): the time a damaged range
// hides, clipped to the window. A range that hides no time (torn bytes
// between two chunks in step) is listed as the instant where it lies.
struct DamagedTime {
  TimeRange time;
  DamageReason reason = DamageReason::BrokenNodes;
  std::uint32_t blockId = records::kNoBlockId;
  std::string file;          // the data file, relative to the database root
  std::uint64_t offset = 0;  // the first damaged byte, 0 for a file that holds nothing usable
  std::uint64_t bytes = 0;   // the bytes that could not be read
};


struct StreamTimeline {
  records::StreamKey key;
  std::string text;                // as the views show a StreamId
  int type = 0;                    // the database type 1 to 4 whose schema lists it; 0 when unknown
  BlockSpans blocks;               // chain order: by nOrder, then schema position; those within the window
  std::vector<TimeRange> recorded; // merged, sorted, within the window
  std::vector<TimeRange> gaps;
  std::vector<TimeRange> overlaps;
  std::size_t reversedBlocks = 0;
  // Filled by ReadEvents and ReadDamage only.
  std::vector<Event> events;
  std::vector<DamagedTime> damaged;
  std::vector<std::string> missingTimelineFiles;  // relative to the root

  bool Empty() const { return recorded.empty(); }
  std::int64_t First() const { return recorded.empty() ? 0 : recorded.front().start; }
  std::int64_t Last() const { return recorded.empty() ? 0 : recorded.back().end; }
};

struct Timeline {
  std::vector<StreamTimeline> streams;  // in the order of their texts
};

// What the damage of a timeline's streams adds up to.
struct DamageTotals {
  std::uint64_t bytesLost = 0;
  std::int64_t timeLost = 0;  // microseconds, saturating
};
DamageTotals TotalDamage(const std::vector<StreamTimeline>& streams);

// The overview: the schema's records only.
Timeline BuildOverview(const db::Database& database, const Options& options);
// The overview of every type of a tree, type after type, each stream
// carrying its type. A type that cannot be read (its schema file not opened
// or cut short) gives no stream; `unread` names it, and it counts as
// damage. A stream's block files lie in tree.Type(stream.type).
struct TreeOverview {
  Timeline timeline;
  std::vector<db::Tree::Unread> unread;
};
TreeOverview BuildTreeOverview(const db::Tree& tree, const Options& options);
StreamTimeline BuildStream(const db::Database& database, const db::Database::Stream& stream, const Options& options);

// How a caller follows a read of block files and stops it: onBlock after
// each block; a set cancel ends the read behind the block being read, with
// what was read so far.
struct ReadControl {
  const std::atomic<bool>* cancel = nullptr;
  std::function<void()> onBlock;  // on the caller's thread
  // Blocks read at once on worker threads; 0: one per core. What is read
  // is the same whatever the number.
  unsigned jobs = 0;
};

// Reads the stream's timeline files (events) or data files (damage).
void ReadEvents(const db::Database& database, StreamTimeline& stream, const Options& options,
                const ReadControl& control = {});
void ReadDamage(const db::Database& database, StreamTimeline& stream, const Options& options,
                const ReadControl& control = {});

// The timeline of every type of a tree, type after type, each stream with
// its damage and, when asked, its events: what the timeline command prints
// and the Python module hands out. A type that cannot be read (its schema
// file unopened or cut short) lists nothing and is named in unread. A set
// cancel ends the read with the streams read so far.
struct TreeTimeline {
  Timeline timeline;
  std::vector<db::Tree::Unread> unread;
};
TreeTimeline BuildTreeTimeline(const db::Tree& tree, const Options& options, bool events,
                               const ReadControl& control = {});

// The position of the whole chunk node of a blob data file whose time lies
// nearest to `time` (the first of equally near ones); none when the file
// cannot be opened or holds no whole node.
std::optional<std::uint64_t> NearestChunk(const std::string& dataPath, std::int64_t time);

// "normal", "motion", "alarm", or the raw value as 0x%08x.
std::string KindText(std::uint32_t recType);
// The kinds of a set of kind bits, as a block's nRecType holds them:
// "normal + motion"; bits of no known kind as their raw value.
std::string KindsText(std::uint32_t recType);
const char* ReasonText(DamageReason reason);

}  // namespace merovin::timeline
