#pragma once
// What an export read, skipped and found, as its report and manifest tell
// it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/DataDamage.h"
#include "export/Export.h"
#include "export/OutputFolder.h"
#include "source/Containers.h"

namespace merovin::footage {

struct SourceFile {
  std::string path;  // relative to the database root
  std::uint64_t size = 0;
  std::optional<std::int64_t> modified;  // microseconds since 1970, UTC
  std::string sha256;                    // empty when it could not be read
};

struct DamageEntry {
  std::string stream, file;
  std::uint32_t block = 0;
  db::DamagedRange range;
  int type = 0;  // the database type 1 to 4
};

struct ExportLog {
  std::string databaseRoot;
  // Where the database root lies when it is inside a disk image.
  std::optional<source::Origin> origin;
  std::vector<int> types;  // the database types read, when there are several
  std::vector<SourceFile> sources;
  std::vector<DamageEntry> damage;
  std::vector<std::string> problems;  // each a line: where, then what
  bool containers = false;            // the video also went into container files
  std::vector<std::string> containerNotes;  // each a line: a container and what it holds
};

// A source file as it stands now: its size, modification time and hash.
SourceFile DescribeSource(const std::string& path, const std::string& relative, std::string sha256);

// One manifest line per chunk (or per damaged range).
struct ManifestRow {
  std::string stream, file;
  std::uint32_t block = 0;
  std::uint64_t offset = 0;
  std::optional<std::int64_t> time;
  std::optional<std::uint32_t> videoSize, streamCount, audioSize, metaSize;
  std::string codec, frameKind;
  std::optional<std::uint64_t> frameBytes;
  std::string sha256;   // of the payload bytes (video, audio and meta) as the file holds them
  bool exported = false;
  std::string reason;   // why it was skipped
  std::string output;   // the file its frame went into
  bool beforeRange = false;  // added in front of the first chunk asked for, from its key frame
  std::string container;  // the container file its frame went into too
  int type = 0;         // the database type 1 to 4
};
// With types, a first column names each line's database type. With an
// origin (the database root's, inside a disk image), last columns name the
// image, its format, size and stored-hash check, the volume and the file's
// path within the volume. The time's text follows the clock; with its
// offset, correctedTime and correctedTimeText follow timeText. With
// containers, a column after beforeRange names the container file each frame
// went into too.
std::string ManifestHeader(bool types = false, const source::Origin* origin = nullptr, bool containers = false,
                           const EvidenceClock& clock = EvidenceClock{});
std::string ManifestLine(const ManifestRow& row, bool types = false, const source::Origin* origin = nullptr,
                         bool containers = false, const EvidenceClock& clock = EvidenceClock{});

std::string ReportText(const ExportRequest& request, const ExportLog& log, const ExportSummary& summary,
                       const std::vector<OutputFolder::Written>& outputs);

}  // namespace merovin::footage
