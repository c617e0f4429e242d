#pragma once
// The footage export: the payloads of a stream, a block, a time range or
// chosen chunks, read in chain order and written per stream (the video
// frames, the audio and the meta payloads, each concatenated), with a
// manifest of every chunk, a report of the damage skipped and of every source
// file read, and SHA256SUMS over every file written. It only ever reads the
// database, and writes only into an output folder outside it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/Container.h"
#include "base/EvidenceTime.h"

namespace merovin::footage {

// A chunk by its block and the file position of its node.
struct ChunkRef {
  std::uint32_t block = 0;
  std::uint64_t offset = 0;
  bool operator==(const ChunkRef&) const = default;
};

struct ExportRequest {
  std::string source;  // any path inside the database
  std::string outDir;
  // Empty: every stream. Otherwise a stream's GUID (every index) or its
  // GUID and index ("{GUID}, 0", "GUID:0", "GUID,0").
  std::string stream;
  std::optional<std::uint32_t> block;      // only this block
  std::optional<std::int64_t> from, to;    // chunk times, both ends included
  std::vector<ChunkRef> chunks;            // when given: only these chunks
  bool force = false;                      // overwrite files in a folder that is not empty
  // When the caller compared the disk image holding the source with the
  // hash it stores: the outcome, and which hashes ("MD5 and SHA-1"). The
  // report and manifest say so; without it they say it was not verified.
  std::optional<bool> imageVerified;
  std::string imageHashes;
  // Source files hashed at once ahead of the walk, on worker threads; 0: one
  // per core. The walk and the writing stay in chain order, so the output is
  // the same whatever the number.
  unsigned jobs = 0;
  // Each stream's video also into a container file beside the raw one.
  std::optional<ContainerKind> container;
  // How the manifest and the report write times: ISO 8601 local or UTC, and
  // with the recorder clock's offset a corrected time beside each recorder
  // time.
  EvidenceClock clock;
};

struct ExportProgress {
  std::uint64_t done = 0;   // bytes of the data files walked so far
  std::uint64_t total = 0;  // bytes of all the data files to walk
  std::uint32_t block = 0;  // the block being walked
};
using ProgressFn = std::function<void(const ExportProgress&)>;

enum class ExportStatus : std::uint8_t {
  Done,            // the selection was walked; see the counts for what was skipped
  Cancelled,       // the cancel flag was raised; what was written so far is listed and hashed
  NoDatabase,      // no database at the source path
  NothingMatches,  // no stream, block or chunk matches the request
  OutputExists,    // the output folder holds files and force was not given
  OutputInvalid,   // the output lies inside the database, or is no folder
  WriteFailed,     // an output file could not be written
};

struct ExportSummary {
  ExportStatus status = ExportStatus::Done;
  std::string message;  // why, when the status is not Done
  std::uint64_t chunksExported = 0, chunksSkipped = 0;
  // Of the chunks exported, those before the first one asked for, added so
  // that each stream starts at a key frame.
  std::uint64_t chunksBeforeRange = 0;
  std::uint64_t bytesExported = 0;  // payload bytes written
  std::uint64_t damagedRanges = 0, damagedBytes = 0;
  std::int64_t timeLost = 0;        // microseconds
  std::uint64_t problems = 0;       // chain loops, unreadable files, bad sizes
  std::vector<std::string> files;   // the files written, in the output folder
  // Said to the user beside the summary: each stream whose footage starts
  // without a key frame, with its time (they are problems too).
  std::vector<std::string> notices;

  // Something asked for was not exported, or a problem was found.
  bool Incomplete() const { return chunksSkipped > 0 || damagedRanges > 0 || problems > 0; }
};

inline constexpr const char* kManifestName = "manifest.csv";
inline constexpr const char* kReportName = "report.txt";
inline constexpr const char* kSumsName = "SHA256SUMS";

// Runs the export. The progress function (when given) is called from the
// calling thread now and then; the cancel flag (when given) is read between
// chunks.
ExportSummary ExportFootage(const ExportRequest& request, const ProgressFn& progress = {},
                            const std::atomic<bool>* cancel = nullptr);

}  // namespace merovin::footage
