#pragma once
// What changed between two states of one database: two copies taken at
// different times, or a copy and the live tree. Blocks are matched by id in
// each type; a block's chunks are matched by their place in the data file.
// It only reads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/Database.h"

namespace merovin::live {

enum class ChangeKind : std::uint8_t {
  Added,      // a schema record of a block id the old state did not have
  Removed,    // a block id the new state no longer has
  Reused,     // the same id (the same slot) holds other footage: another stream or start time
  Grown,      // chunks appended behind the old state's last chunk
  Changed,    // a chunk both states hold differs: a sign of tampering or a fault
  Schema,     // the schema file's bytes
  LastWrite,  // the last-write-block file's bytes
};
std::string_view ChangeName(ChangeKind kind);  // "added", "removed", ...

struct Change {
  ChangeKind kind = ChangeKind::Added;
  int type = 0;                          // the database type of its file
  std::optional<std::uint32_t> blockId;  // none for the schema and last-write-block files
  std::string file;                      // relative to the root, "/" separators
  // The bytes concerned: the appended chunks, the first chunk that differs,
  // the first byte that differs; none for a block added or removed.
  std::optional<std::uint64_t> offset, endOffset;
  // The block's times in each state, where it has one.
  std::optional<std::int64_t> oldStart, oldEnd, newStart, newEnd;
  std::string message;  // one line
};

// In the order of the types, then of the block ids, then schema and
// last-write-block files.
std::vector<Change> DiffTrees(const db::Tree& before, const db::Tree& after);
std::vector<Change> DiffDatabases(const db::Database& before, const db::Database& after);

}  // namespace merovin::live
