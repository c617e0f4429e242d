#pragma once
// Footage recovered from any byte source into a folder, as the export writes
// it: per stream the video frames, the audio and the meta payloads, a
// manifest of every recovered chunk (with where in the source it was found
// and how), a report and SHA256SUMS. Each run of H.264 or H.265 chunks is
// written from its first key frame, so that the footage decodes.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/EvidenceTime.h"
#include "recover/Carver.h"

namespace merovin::recover {

// What of a disk image's volume is scanned: by default its unallocated
// space (and the deleted files its filesystem still names), every byte with
// All. A file is always scanned whole.
enum class ScanScope : std::uint8_t { Default, Unallocated, All };

struct RecoverRequest {
  std::string source;  // a file (on the host or inside a disk image)
  std::string outDir;
  std::string stream;  // empty: every stream; else as the export's --stream
  std::optional<std::int64_t> from, to;  // chunk times, both ends included
  bool force = false;
  ScanScope scan = ScanScope::Default;
  EvidenceClock clock;
};

enum class RecoverStatus : std::uint8_t {
  Done,
  Cancelled,
  SourceUnreadable,  // the source is no file that opens
  BadStream,         // the stream text names no stream
  BadScan,           // the scope asked means nothing for the source
  OutputExists,      // the output folder holds files and force was not given
  OutputInvalid,     // the output lies inside the source, or is no folder
  WriteFailed,       // an output file could not be written
};

struct StreamTally {
  std::string stream;
  std::uint64_t chunks = 0;  // written
  std::int64_t first = 0, last = 0;  // the earliest and latest chunk time written
};

// Chunks written one after the other from one stream's run, found the same
// way: what a picture of the timeline draws in the stream's lane.
struct RecoveredRun {
  records::StreamKey stream;
  bool indexKnown = false;  // else only the stream's GUID is known
  std::string streamText;   // as the manifest names it
  FoundBy foundBy = FoundBy::CarvedChunk;
  std::int64_t first = 0, last = 0;  // the earliest and latest chunk time
  std::uint64_t chunks = 0;
  std::uint64_t sourceOffset = 0;  // the first chunk's node in the source
};

struct RecoverSummary {
  RecoverStatus status = RecoverStatus::Done;
  std::string message;
  std::uint64_t chunks = 0;   // written
  std::uint64_t skipped = 0;  // found, not written (listed in the manifest with the reason)
  std::uint64_t bytes = 0;    // payload bytes written
  std::uint64_t blocks = 0;   // block headers that led to chunks
  std::uint64_t scanned = 0;  // bytes of the source scanned
  std::uint64_t unreadable = 0;
  std::uint64_t deletedFiles = 0;  // deleted files whose content was scanned
  std::uint64_t freeRuns = 0;      // runs of unallocated blocks scanned
  std::uint64_t leftOut = 0;       // chunks left out: they lie in blocks a live file uses
  std::uint64_t duplicates = 0;    // chunks found again in free space, taken once as deleted-file
  std::vector<StreamTally> streams;  // in stream text order
  std::vector<std::string> files;    // written, in the output folder
  std::vector<RecoveredRun> runs;    // by stream, each stream's earliest first
};

// "manifest.csv" columns the export has not: the node's place in the source
// and how the chunk was found.
inline constexpr const char* kRecoverColumns = ",sourceOffset,foundBy";

RecoverSummary RecoverFootage(const RecoverRequest& request, const CarveProgressFn& progress = {},
                              const std::atomic<bool>* cancel = nullptr);

// The summary's lines as the command line prints them.
std::string RecoverSummaryText(const RecoverSummary& summary, const std::string& outDir);

}  // namespace merovin::recover
