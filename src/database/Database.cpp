/*
 * Reads the schema file of a database into block records and answers lookups over them by id, by
 * stream and by type folder. Opening goes from a path through the located folder to
 * ReadSchemaFile, then builds an id-sorted index beside the records, which stay in file order.
 * That index and the stream lists hold positions in the record list, so the list must not be
 * reordered once they exist. FollowChains stands apart and works only on the links its caller
 * passes in.
 */
#include "database/Database.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "base/FileIo.h"
#include "kinds/SchemaKind.h"
#include "records/Access.h"

namespace merovin::db {

using records::SchemaBlock;
using records::SchemaHeader;

// No length is passed, so r must point at a whole block record.
SchemaEntry SchemaEntry::FromRecord(const std::uint8_t* r, std::uint64_t offset) {
  SchemaEntry e;
  e.id = records::GetU32(r, SchemaBlock::BlockId);
  e.stream = records::GetStream(r, SchemaBlock::StreamId);
  e.recType = records::GetU32(r, SchemaBlock::RecType);
  e.startTime = records::GetS64(r, SchemaBlock::StartTime);
  e.endTime = records::GetS64(r, SchemaBlock::EndTime);
  e.order = records::GetU32(r, SchemaBlock::Order);
  e.flags = records::GetU32(r, SchemaBlock::Flags);
  e.offset = offset;
  return e;
}

std::uint32_t SchemaFile::HeaderU32(const records::Field& field) const { return records::GetU32(header.data(), field); }

SchemaFile ReadSchemaFile(const std::string& path) {
  SchemaFile schema;
  Tovi::FileIo file;
  if (!file.Open(path)) return schema;
  schema.opened = true;
  schema.size = file.Size();
  file.Read(schema.header.data(), schema.header.size());

  // The grid is worked out from the header bytes, so the header has to be read first.
  const kinds::SchemaGrid grid = kinds::SchemaGridOf(schema.header.data(), schema.size);
  schema.claimed = grid.claimed;
  // Reserves by the records the file holds, not by the claimed count, so a damaged header cannot
  // ask for huge memory.
  schema.blocks.reserve(static_cast<std::size_t>(grid.held));
  grid.Walk(file, [&](std::uint64_t at, const auto& record) {
    schema.blocks.push_back(SchemaEntry::FromRecord(record.data(), at));
  });
  return schema;
}

std::optional<BlockFileHeader> ReadBlockFileHeader(const std::string& path) {
  Tovi::FileIo file;
  if (!file.Open(path)) return std::nullopt;
  return BlockFileHeader{ReadBlockHeader(file), file.Size()};
}

// Both maps below keep pointers into links, which must stay unchanged during the call. Example: 1,
// 2 and 3 linked in a ring have no start, so the second pass begins at 1 and gives the chain 1, 2,
// 3 with cycle set.
std::vector<Chain> FollowChains(const std::vector<ChainLink>& links) {
  std::unordered_map<std::uint32_t, const ChainLink*> byId;
  byId.reserve(links.size());
  std::vector<const ChainLink*> unique;
  for (const ChainLink& link : links)
    if (byId.emplace(link.id, &link).second) unique.push_back(&link);

  std::unordered_set<std::uint32_t> placed;
  std::vector<Chain> chains;
  auto follow = [&](const ChainLink* from) {
    Chain chain;
    for (const ChainLink* at = from; at;) {
      // The set is shared by all chains and filled before a block is added, which keeps a block
      // out of a second chain and ends the loop on a ring.
      if (!placed.insert(at->id).second) {
        chain.cycle = true;
        break;
      }
      chain.blocks.push_back(at->id);
      const auto next = byId.find(at->next);
      // A next id that the links do not hold ends the chain just as no next block does, without
      // marking a cycle.
      at = at->next == records::kNoBlockId || next == byId.end() ? nullptr : next->second;
    }
    chains.push_back(std::move(chain));
  };
  // Starts: no previous block, or one the links do not hold.
  for (const ChainLink* link : unique)
    if (link->prev == records::kNoBlockId || !byId.contains(link->prev)) follow(link);
  // What is left lies on closed cycles (or behind one); smallest id first.
  std::sort(unique.begin(), unique.end(), [](const ChainLink* a, const ChainLink* b) { return a->id < b->id; });
  // Each follow marks its blocks as placed, so a ring is walked from its smallest id and its other
  // members are then passed over.
  for (const ChainLink* link : unique)
    if (!placed.contains(link->id)) follow(link);
  return chains;
}

std::optional<Database> Database::Open(const std::string& path) {
  std::optional<Location> location = LocateDatabase(path);
  if (!location) return std::nullopt;
  return Open(std::move(*location));
}

std::optional<Database> Database::Open(Location location) {
  Database database;
  database.location_ = std::move(location);
  database.schema_ = ReadSchemaFile(database.location_.schemaFile);
  // Only a file that did not open fails here. A cut schema still gives a Database, and
  // Schema().Usable() tells the two apart.
  if (!database.schema_.opened) return std::nullopt;
  const auto& blocks = database.schema_.blocks;
  database.byId_.resize(blocks.size());
  for (std::uint32_t i = 0; i < blocks.size(); ++i) database.byId_[i] = i;
  // Recorders mostly list blocks by id: sort only when they do not.
  auto byId = [&](std::uint32_t a, std::uint32_t b) { return blocks[a].id < blocks[b].id; };
  // Records with equal ids must keep their file order, which FindBlock relies on to return the
  // first one; an unstable sort would break that.
  if (!std::is_sorted(database.byId_.begin(), database.byId_.end(), byId))
    std::stable_sort(database.byId_.begin(), database.byId_.end(), byId);
  return database;
}

std::optional<Tree> Tree::Open(const std::string& path) {
  Tree tree;
  for (Location& location : LocateTypes(path)) {
    // Passes a copy of the location, so that it is still intact to be moved into unopened when the
    // schema file does not open.
    if (std::optional<Database> database = Database::Open(location))
      tree.types.push_back(std::move(*database));
    else
      tree.unopened.push_back(std::move(location));
  }
  if (tree.types.empty()) return std::nullopt;
  tree.root = tree.types.front().Where().root;
  return tree;
}

const Database* Tree::Type(int type) const {
  for (const Database& database : types)
    if (database.Where().type == type) return &database;
  return nullptr;
}

// The entries point into this tree's own vectors and hold only while those are left unchanged.
std::vector<Tree::Unread> Tree::Unreadable() const {
  std::vector<Unread> unread;
  for (const Location& where : unopened) unread.push_back({&where, kSchemaUnopened});
  for (const Database& database : types)
    if (!database.Schema().Usable()) unread.push_back({&database.Where(), kSchemaCut});
  std::stable_sort(unread.begin(), unread.end(),
                   [](const Unread& a, const Unread& b) { return a.where->type < b.where->type; });
  return unread;
}

std::string TypeText(int type) { return type >= 1 ? "type " + std::to_string(type) : std::string("type ?"); }

// Binary search over the sorted index. With ids 7, 3, 7 in the file, byId_ is 1, 0, 2, and a
// search for 7 stops at index 0, the earlier record.
const SchemaEntry* Database::FindBlock(std::uint32_t id) const {
  const auto& blocks = schema_.blocks;
  auto at = std::lower_bound(byId_.begin(), byId_.end(), id,
                             [&](std::uint32_t index, std::uint32_t key) { return blocks[index].id < key; });
  return at != byId_.end() && blocks[*at].id == id ? &blocks[*at] : nullptr;
}

namespace {

// A stream key as plain numbers, cheap to hash and compare.
struct PackedKey {
  std::uint64_t high = 0, low = 0;
  std::uint8_t index = 0;
  bool operator==(const PackedKey&) const = default;
};

// Data1, Data2 and Data3 fill separate bits of high, and Data4 goes into low with its first byte
// highest, so different GUIDs never pack alike.
PackedKey Pack(const records::StreamKey& key) {
  const Tovi::Guid& g = key.guid;
  std::uint64_t low = 0;
  for (std::uint8_t b : g.Data4) low = low << 8 | b;
  return {std::uint64_t{g.Data1} << 32 | std::uint64_t{g.Data2} << 16 | g.Data3, low, key.index};
}

struct PackedKeyHash {
  std::size_t operator()(const PackedKey& k) const {
    // A collision costs only time, since the map settles equality with PackedKey's own comparison,
    // which includes index.
    return std::hash<std::uint64_t>()(k.high * 0x9E3779B97F4A7C15u ^ k.low ^ (std::uint64_t{k.index} << 56));
  }
};

}  // namespace

// Two passes: the first gives each block a slot and counts per slot, the second fills the lists.
// Blocks of streams A, B, A get slots 0, 1, 0 and counts 2, 1, so A lists blocks 0 and 2 and B
// lists block 1.
std::vector<Database::Stream> Database::Streams() const {
  // Blocks of a few streams, interleaved: each block finds its stream by
  // one hash lookup, and each stream's list is made at its final size.
  const SchemaEntries& blocks = schema_.blocks;
  std::unordered_map<PackedKey, std::uint32_t, PackedKeyHash> slotOf;
  std::vector<Stream> streams;
  std::vector<std::size_t> counts;
  std::vector<std::uint32_t> slots(blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // The slot offered is the size before the push below, so a new key's number is the index its
    // stream is about to take.
    const auto [at, added] = slotOf.try_emplace(Pack(blocks[i].stream), static_cast<std::uint32_t>(streams.size()));
    if (added) {
      streams.push_back({blocks[i].stream, {}});
      counts.push_back(0);
    }
    slots[i] = at->second;
    ++counts[at->second];
  }
  for (std::size_t s = 0; s < streams.size(); ++s) streams[s].blocks.reserve(counts[s]);
  for (std::size_t i = 0; i < blocks.size(); ++i) streams[slots[i]].blocks.push_back(i);
  // Sorting must come last: slots number the streams by first appearance and no longer match once
  // these move.
  std::sort(streams.begin(), streams.end(), [](const Stream& a, const Stream& b) { return a.key < b.key; });
  return streams;
}

}  // namespace merovin::db
