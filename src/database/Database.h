#pragma once
// A database as a whole: where its files lie, the blocks its schema file
// lists, each block's three files and the chains the block headers link.
// The whole-database check, the timeline and the footage export build on
// this; the file views do not need it. It only reads.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/LargeMemory.h"
#include "database/Location.h"
#include "records/Field.h"
#include "records/Layouts.h"
#include "views/BlockHeader.h"

namespace merovin::db {

// One block record of the schema file, as much of it as the whole-database
// features use.
struct SchemaEntry {
  std::uint32_t id = records::kNoBlockId;
  records::StreamKey stream;
  std::uint32_t recType = 0;
  std::int64_t startTime = 0, endTime = 0;
  std::uint32_t order = 0;
  std::uint32_t flags = 0;
  std::uint64_t offset = 0;  // the record's position in the schema file

  static SchemaEntry FromRecord(const std::uint8_t* record, std::uint64_t offset);
};

// A million blocks take 64 MB: large memory, whose pages cost less to touch.
using SchemaEntries = std::vector<SchemaEntry, Tovi::LargeAllocator<SchemaEntry>>;

// The schema file as the schema view walks it: the header (zeros behind a
// short file's end), then the records of the grid, at most BlockCount, and
// none that the file does not hold in full.
struct SchemaFile {
  bool opened = false;
  std::uint64_t size = 0;  // the file's size in bytes
  std::array<std::uint8_t, records::SchemaHeader::kSize> header{};
  SchemaEntries blocks;  // in file order

  std::uint32_t HeaderU32(const records::Field& field) const;
  std::uint64_t claimed = 0;  // records the header claims: BlockCount, at most the grid's slots

  // The file holds its whole header and, when it claims records, at least
  // one of them whole. A schema cut shorter lists nothing to read: the
  // timeline and the export find no database in it (the check says what is
  // wrong).
  bool Usable() const { return size >= records::SchemaHeader::kSize && (claimed == 0 || !blocks.empty()); }
};
inline constexpr const char* kSchemaCut = "the schema file is cut short: it holds no whole header or no whole block record";

// Reads the schema file; a file that cannot be opened gives opened false.
// Memory grows with the records the file holds, never with a count it
// claims.
SchemaFile ReadSchemaFile(const std::string& path);

// A block file's header as the views read it (preset ids where the file is
// short), with the file's size; none when the file cannot be opened.
struct BlockFileHeader {
  BlockHeader header;
  std::uint64_t size = 0;
};
std::optional<BlockFileHeader> ReadBlockFileHeader(const std::string& path);

// A stream's blocks in the order of a chain. The chain follows links from a
// block with no previous block (or whose previous block is unknown); a
// block reached twice ends it, so that a cycle never loops.
struct ChainLink {
  std::uint32_t id = records::kNoBlockId;
  std::uint32_t prev = records::kNoBlockId;
  std::uint32_t next = records::kNoBlockId;
};
struct Chain {
  std::vector<std::uint32_t> blocks;
  bool cycle = false;  // the last block links back into the chain
};
// Chains over the given links (one per block id; later duplicates are
// ignored). Every block lies in exactly one chain: blocks that no start
// reaches (a closed cycle) form chains of their own, starting at the
// smallest id.
std::vector<Chain> FollowChains(const std::vector<ChainLink>& links);

class Database {
 public:
  // Locates the database of any path inside it and reads its schema file.
  // None when no database is found there.
  static std::optional<Database> Open(const std::string& path);
  // Reads the schema file of a located type; none when it cannot be opened.
  static std::optional<Database> Open(Location location);

  const Location& Where() const { return location_; }
  const SchemaFile& Schema() const { return schema_; }
  const SchemaEntries& Blocks() const { return schema_.blocks; }

  // The first schema record of the block; nullptr when the schema has none.
  const SchemaEntry* FindBlock(std::uint32_t id) const;
  std::string BlockFilePath(std::uint32_t id, kinds::FileKind kind) const {
    return location_.BlockFilePath(id, kind);
  }
  std::string Relative(const std::string& path) const { return location_.Relative(path); }

  // The streams of the schema in the order of their texts, each with the
  // indexes (into Blocks()) of its records in file order.
  struct Stream {
    records::StreamKey key;
    std::vector<std::size_t> blocks;
  };
  std::vector<Stream> Streams() const;

 private:
  Location location_;
  SchemaFile schema_;
  // Block indexes sorted by id, then by file order.
  std::vector<std::uint32_t, Tovi::LargeAllocator<std::uint32_t>> byId_;
};

// A database tree as the whole-database commands read it: every type that
// LocateTypes finds at a path, each one Database, in the order of the types.
struct Tree {
  std::string root;             // the folder above "Database"
  std::vector<Database> types;  // at least one
  // The type folders whose schema file is missing or cannot be opened: no
  // command can read them, and each says so.
  std::vector<Location> unopened;

  // Several type folders: what each type gives says which type it is.
  bool SeveralTypes() const { return types.size() + unopened.size() > 1; }
  // The type read, by its number (0 for a type folder of another name);
  // nullptr for a type the tree does not read.
  const Database* Type(int type) const;

  // A type that the timeline and the export cannot read: its schema file
  // was not opened, or is cut short (the check reads a cut schema and says
  // what is wrong in it).
  struct Unread {
    const Location* where;
    const char* why;  // kSchemaUnopened or kSchemaCut
  };
  // In the order of the types.
  std::vector<Unread> Unreadable() const;

  // None when no type's schema file can be opened there.
  static std::optional<Tree> Open(const std::string& path);
};
inline constexpr const char* kSchemaUnopened =
    "the schema file of this type folder is missing or cannot be opened: the type is not read";

// "type 2": a type's name in texts; "type ?" for a type folder of another
// name.
std::string TypeText(int type);

}  // namespace merovin::db
