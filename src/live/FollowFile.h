#pragma once
// What a window that follows one file needs beside the Follower's events:
// whether the file it shows grew, was written over in place, or was
// replaced or removed since the last look; and the words of the follow's
// status (the block being written, at how many chunks a second).
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "live/Follow.h"
#include "timeline/Timeline.h"

namespace merovin::live {

enum class FileChange : std::uint8_t {
  Same,
  Grown,      // longer, the same file
  Rewritten,  // the same length, written again in place
  Replaced,   // another file under the name, or cut shorter
  Vanished,   // no file under the name any more
};

struct FileStamp {
  bool present = false;
  std::uint64_t size = 0;
  std::optional<std::int64_t> modified;  // microseconds since 1970 UTC
  std::uint64_t identity = 0;            // the file's number on its volume; 0 when not known
  bool operator==(const FileStamp&) const = default;
};

// The host file's stamp now; not present for a missing path and for what is
// not a regular file.
FileStamp StampOf(const std::string& path);
FileChange ChangeOf(const FileStamp& before, const FileStamp& now);

// The newest chunk of each block from a follow's events; a block opened or
// reused starts again. Its memory grows with the block ids only.
void TakeNewestChunks(std::span<const FollowEvent> events, std::map<std::uint32_t, std::int64_t>& newest);
// The schema gives a block being written no more time than its start until
// it closes: each block stretches to its newest chunk, and the stream's
// recorded time and gaps with it.
void StretchToChunks(timeline::StreamTimeline& stream, const std::map<std::uint32_t, std::int64_t>& newest);

// The pace of a follow from the events of its looks.
class FollowPace {
 public:
  // shownFile: the shown file relative to the database's root ("/"
  // separators), as the events name files; its block is the one the status
  // names while it is written.
  void SetShownFile(std::string relative) { shownFile_ = std::move(relative); }
  // One look's events, made at `seconds` on a steady clock.
  void Take(std::span<const FollowEvent> events, double seconds);
  // Chunks a second over the last looks; none before two looks.
  std::optional<double> ChunksPerSecond() const;
  // "following: block 12 of stream {...}:0 being written, 25.0 chunks/s".
  std::string Text() const;

  // How far back the pace is counted.
  static constexpr double kWindowSeconds = 2.0;

 private:
  struct Look {
    double seconds;
    std::uint64_t chunks;
  };
  struct Block {
    std::uint32_t id;
    records::StreamKey stream;
  };
  std::string shownFile_;
  std::deque<Look> looks_;
  std::optional<Block> shown_, last_;
};

}  // namespace merovin::live
