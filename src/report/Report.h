#pragma once
// The report of a whole database for handing on: who asked and why (the
// case fields), what read it (tool, version, command line), every file read
// with its size, modification time and SHA-256, the database's streams and
// blocks, the check's findings, per stream the recorded, missing and damaged
// time, and an export's manifest and SHA256SUMS when one is named. It is
// gathered here once, free of any toolkit, and the writers (HTML, the
// timeline's SVG) only print it. Gathering only reads.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/EvidenceTime.h"
#include "check/Checker.h"
#include "database/Database.h"
#include "timeline/Lanes.h"
#include "timeline/Timeline.h"

namespace merovin::report {

struct CaseFields {
  std::string caseText;  // the case's name or number, as given
  std::string examiner;
  std::string notes;     // free text, as the notes file holds it
};

// One file read, as its source gives it.
struct FileEntry {
  std::string path;                       // relative to the database root ("/" separators), or the host path of an image
  std::uint64_t size = 0;
  std::optional<std::int64_t> modified;   // microseconds since 1970 UTC, when the source knows
  std::string sha256;                     // empty when the file could not be read (error says why)
  std::string error;
  bool deleted = false;                   // its filesystem lists it as deleted (inside an image)
};

// Where the database lies: a host folder, or a folder inside a disk image.
struct SourceInfo {
  std::string root;                 // the folder above "Database", as the commands name it
  bool inImage = false;
  std::string imageFormat;          // "raw", "split-raw", "ewf"
  std::uint64_t mediaSize = 0;      // bytes of the media the image holds
  std::optional<bool> imageVerified;  // the image's stored hashes matched its media; none: not checked
  std::string imageHashes;          // which stored hashes were compared
  std::string volume;               // "p2", "fs"
  std::string inside;               // the root's path within the volume
  std::optional<FileEntry> image;   // the image file itself (its first segment)
  std::vector<FileEntry> segments;  // every file of the image, the first first (one for an image in one file)
  std::vector<FileEntry> files;     // every file under the root's Database folder, by path
  bool filesCut = false;            // more files than kMaxFiles, or a folder too large to list whole
};
inline constexpr std::size_t kMaxFiles = 1000000;

// One row of the per-stream time table.
struct StreamTimes {
  std::string text;  // as the views show a StreamId
  int type = 0;
  std::size_t blocks = 0;
  std::optional<std::int64_t> first, last;  // none for a stream with no recorded time
  std::int64_t recorded = 0, missing = 0, damaged = 0;  // microseconds, saturating
};

// What an export folder holds, as its own files say.
struct ExportInfo {
  std::string folder;
  bool manifestRead = false;
  std::uint64_t chunksExported = 0, chunksSkipped = 0;  // manifest rows by status
  std::vector<std::string> files;       // as SHA256SUMS lists them
  bool sumsRead = false;
  std::string sumsSha256;               // of the SHA256SUMS file itself
  std::vector<std::string> mismatches;  // files whose hash differs from SHA256SUMS, or that cannot be read
  bool Verified() const { return sumsRead && !files.empty() && mismatches.empty(); }
};

// Findings past this many are counted in the summary but not listed.
inline constexpr std::size_t kMaxListedFindings = 100000;

struct Report {
  CaseFields caseFields;
  std::string tool;         // "merovin-cli"
  std::string version;
  std::string commandLine;  // as given, each argument quoted where it needs it
  std::int64_t madeAt = 0;  // when gathered, microseconds since 1970 UTC
  EvidenceClock clock;

  SourceInfo source;
  std::vector<const db::Database*> types;  // into the tree the report was gathered from
  std::vector<std::string> unreadTypes;    // types no command can read, and why
  std::vector<check::Finding> findings;    // at most kMaxListedFindings
  check::CheckSummary check;
  std::vector<StreamTimes> streams;
  std::vector<timeline::Lane> lanes;       // the timeline picture's lanes, one per stream
  std::optional<ExportInfo> exported;
};

// How far gathering is: files hashed, blocks checked, blocks read for the
// timeline (total 0 where not known yet).
struct GatherProgress {
  enum class Step { Hashing, Checking, Timeline };
  Step step = Step::Hashing;
  std::uint64_t done = 0, total = 0;
};

struct GatherOptions {
  CaseFields caseFields;
  std::string tool, version, commandLine;
  EvidenceClock clock;
  std::optional<std::string> exportFolder;
  unsigned jobs = 0;  // blocks read at once; 0: one per core
  const std::atomic<bool>* cancel = nullptr;
  // On the caller's thread, now and then (optional).
  std::function<void(const GatherProgress&)> progress;
};

// Reads everything the report tells of the tree; cancelled, it stops soon
// with what it has (the caller writes nothing of it). The tree must outlive the
// report (the report points at its databases).
Report Gather(const db::Tree& tree, const GatherOptions& options);

// Each step of gathering on its own, for the tests and for callers that
// need one part.
SourceInfo DescribeSource(const std::string& root, const GatherOptions& options = {});
ExportInfo ReadExport(const std::string& folder, const std::atomic<bool>* cancel = nullptr);
StreamTimes TimesOf(const timeline::StreamTimeline& stream);

// "merovin-cli report 'a b' x.html": arguments joined by spaces, each one
// holding a space, quote or other special character put in single quotes.
std::string QuoteCommandLine(const std::vector<std::string>& args);

}  // namespace merovin::report
