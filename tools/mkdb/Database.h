#pragma once
// Writes a whole demo database: the schema and last-write-block files and
// the three files of every block.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mkdb/CheckDamage.h"
#include "mkdb/Gaps.h"
#include "mkdb/Options.h"
#include "mkdb/Plan.h"
#include "mkdb/Record.h"

namespace merovin::mkdb {

// One damage as a reader meets it. Offsets are file positions.
struct DamageNote {
  DamageKind kind;
  std::string file;          // relative to the output folder
  std::uint32_t node = 0;    // index of the chunk in its block, counted from 0
  std::uint64_t offset = 0;  // the broken node, the first torn-write byte, the last node
                             // (truncation) or the changed checksum byte
  std::uint64_t resume = 0;  // where a reader's resynchronising scan starts
  std::uint64_t resync = 0;  // where that scan finds 77: the next real node
  std::uint64_t length = 0;  // torn-write bytes; for the truncation the file's size
  std::uint32_t block = kNoBlockId;  // the damaged block; none for the schema file
  std::string Describe() const;
};

struct DatabaseSummary {
  std::string schemaFile, lastWriteFile;  // relative to the output folder
  std::size_t blockFiles = 0;
  std::vector<DamageNote> damage;
  CheckDamage checkDamage;  // of --damage-kind
  std::vector<TimelineNote> timeline;  // with --gaps: the gaps and the overlap written
};

// Receives each file, its path relative to the output folder; false stops.
using FileSink = std::function<bool(const std::string& relative, const Bytes& bytes)>;

// Builds every file of the database and hands it to sink. False when the
// sink failed.
bool BuildDatabase(const Options& options, const FileSink& sink, DatabaseSummary& summary);

// Writes the database under out, which may exist; refuses (false, error set)
// when out already holds a Database folder or file, and writes nothing then.
bool WriteDatabaseTree(const std::string& out, const Options& options, DatabaseSummary& summary,
                       std::string& error);

}  // namespace merovin::mkdb
