/*
 * Compares two states of a database and turns what differs into a list of Change records. Blocks
 * are paired by id first: an id on one side only is reported from its schema record, while a pair
 * has both data files opened, walked into chunk lists and compared chunk by chunk. The schema and
 * last-write-block files follow, compared as plain bytes. Differ holds both databases and appends
 * to the caller's vector, so the order in which Run visits things is the order of the result.
 */
#include "live/DatabaseDiff.h"

#include <algorithm>
#include <array>
#include <map>

#include "base/FileIo.h"
#include "records/Access.h"
#include "records/ValueForms.h"
#include "views/BlockHeader.h"
#include "views/ChunkWalk.h"

namespace merovin::live {
namespace {

using Node = records::ChunkNode;
// Bytes compared at a time: memory does not grow with a chunk's size.
constexpr std::size_t kPiece = 64 * 1024;

std::string Grouped(std::uint64_t v) { return FormatGroupedNumber(static_cast<std::int64_t>(v)); }
std::string StreamText(const records::StreamKey& s) { return FormatStreamId(s.guid, s.index); }
std::string BlockText(std::uint32_t id) { return FormatBlockId(id); }

// The byte range of one chunk in its data file, end exclusive, and the time stored in its node.
struct Chunk {
  std::uint64_t start = 0, end = 0;
  std::int64_t time = 0;
};

// A block's data file in one state: its header and the whole chunks of its
// walk, in file order.
struct BlockState {
  // Stays open after Load, because ChunksDiffer reads the chunk bytes later through the offsets
  // kept in chunks.
  Tovi::FileIo file;
  bool whole = false;  // it opened and holds a whole header
  BlockHeader header;
  std::vector<Chunk> chunks;

  // Keeps the whole nodes only. Returning true for the others as well means that a broken node
  // does not make the visitor end the walk.
  class Collect : public ChunkVisitor {
   public:
    explicit Collect(std::vector<Chunk>& chunks) : chunks_(chunks) {}
    bool OnNode(const WalkedNode& node) override {
      if (node.state == NodeState::Whole)
        chunks_.push_back({node.start, node.end, records::GetS64(node.row.data(), Node::Time)});
      return true;
    }

   private:
    std::vector<Chunk>& chunks_;
  };

  // On a file that does not open, or is shorter than a header, chunks stays empty and whole false;
  // Block then falls back on the schema record.
  void Load(const std::string& path) {
    if (!file.Open(path)) return;
    // The header is assigned before the size is checked, so its values count only where whole is
    // true.
    header = ReadBlockHeader(file);
    whole = file.Size() >= kBlockHeaderSize;
    if (!whole) return;
    Collect collect(chunks);
    WalkChunks(file, header, collect, /*sizesMustFit=*/true);
  }
};

// Reads length bytes at offset; a short read leaves the rest zero.
void ReadAt(Tovi::FileIo& file, std::uint64_t offset, std::uint8_t* to, std::size_t length) {
  // The caller uses the same buffer for piece after piece: without the fill, a short read would
  // leave bytes of the previous piece to be compared.
  std::fill(to, to + length, 0);
  if (file.SeekFromBegin(static_cast<std::int64_t>(offset))) file.Read(to, length);
}

// Whether two chunks hold other bytes. The node's link to the next node
// is left out: a recorder writes it when the next chunk comes.
bool ChunksDiffer(BlockState& a, const Chunk& ca, BlockState& b, const Chunk& cb) {
  // Chunks of unequal length differ without a read, and the loop below can then use one length for
  // both.
  if (ca.end - ca.start != cb.end - cb.start) return true;
  std::vector<std::uint8_t> pa(kPiece), pb(kPiece);
  for (std::uint64_t done = 0; done < ca.end - ca.start;) {
    // A chunk of 150,000 bytes is read as 65,536, 65,536 and 18,928.
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, ca.end - ca.start - done));
    ReadAt(a.file, ca.start + done, pa.data(), n);
    ReadAt(b.file, cb.start + done, pb.data(), n);
    // The node lies at the chunk's start, so its link can only be in the first piece. It is zeroed
    // in both buffers, and only where the piece is long enough to hold the field.
    if (done == 0) {
      for (std::vector<std::uint8_t>* p : {&pa, &pb})
        if (n >= Node::NextNodeOffset.End()) records::PutS32(p->data(), Node::NextNodeOffset, 0);
    }
    // Only the first n bytes belong to this piece; behind them a shorter last piece still has
    // bytes of the one before.
    if (!std::equal(pa.begin(), pa.begin() + static_cast<std::ptrdiff_t>(n), pb.begin())) return true;
    done += n;
  }
  return false;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> ReadWhole(const std::string& path) {
  Tovi::FileIo file;
  std::vector<std::uint8_t> bytes;
  if (!file.Open(path)) return bytes;
  // The schema and last-write-block files are read whole; they hold one
  // record per block or stream.
  std::array<std::uint8_t, kPiece> piece{};
  for (std::size_t n; (n = file.Read(piece.data(), piece.size())) > 0;) bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
  return bytes;
}

// The index of the first unequal byte, or none when both are equal. Where one is a prefix of the
// other, it is the shorter length: {1, 2, 3} against {1, 2} gives 2.
std::optional<std::uint64_t> FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (ia == a.end() && ib == b.end()) return std::nullopt;
  return static_cast<std::uint64_t>(ia - a.begin());
}

class Differ {
 public:
  Differ(const db::Database& before, const db::Database& after, std::vector<Change>& out)
      : before_(before), after_(after), out_(out) {}

  void Run() {
    // Each id maps to its record before and after, null where that state lacks it. The map's
    // sorting gives the order by block id, and an id recorded twice is still compared once.
    std::map<std::uint32_t, std::pair<const db::SchemaEntry*, const db::SchemaEntry*>> ids;
    for (const db::SchemaEntry& e : before_.Blocks()) ids[e.id].first = before_.FindBlock(e.id);
    for (const db::SchemaEntry& e : after_.Blocks()) ids[e.id].second = after_.FindBlock(e.id);
    for (const auto& [id, pair] : ids) {
      if (!pair.first)
        Add(ChangeKind::Added, *pair.second, after_, "block added: stream " + StreamText(pair.second->stream));
      else if (!pair.second)
        Add(ChangeKind::Removed, *pair.first, before_, "block removed: it held stream " + StreamText(pair.first->stream));
      else
        Block(*pair.first, *pair.second);
    }
    Schema();
    LastWrite();
  }

 private:
  Change Make(ChangeKind kind, const std::string& path, std::optional<std::uint32_t> id) const {
    Change c;
    c.kind = kind;
    c.type = after_.Where().type;
    c.blockId = id;
    c.file = after_.Relative(path);
    return c;
  }

  void Add(ChangeKind kind, const db::SchemaEntry& e, const db::Database& in, std::string message) {
    Change c = Make(kind, in.BlockFilePath(e.id, kinds::FileKind::BlobData), e.id);
    // Make names the file relative to the new state; a removed block's path comes from the old
    // one, so it is set again from the database that holds the block.
    c.file = in.Relative(in.BlockFilePath(e.id, kinds::FileKind::BlobData));
    (kind == ChangeKind::Added ? c.newStart : c.oldStart) = e.startTime;
    (kind == ChangeKind::Added ? c.newEnd : c.oldEnd) = e.endTime;
    c.message = std::move(message) + ", " + FormatTime(e.startTime) + " - " + FormatTime(e.endTime);
    out_.push_back(std::move(c));
  }

  void Block(const db::SchemaEntry& eb, const db::SchemaEntry& ea) {
    const std::string pathB = before_.BlockFilePath(eb.id, kinds::FileKind::BlobData);
    const std::string pathA = after_.BlockFilePath(ea.id, kinds::FileKind::BlobData);
    BlockState b, a;
    b.Load(pathB);
    a.Load(pathA);
    // A data file's own header goes before the schema record, separately for each state.
    const records::StreamKey streamB = b.whole ? b.header.Stream() : eb.stream;
    const records::StreamKey streamA = a.whole ? a.header.Stream() : ea.stream;
    const std::int64_t startB = b.whole ? b.header.StartTime() : eb.startTime;
    const std::int64_t startA = a.whole ? a.header.StartTime() : ea.startTime;
    // Starts as Reused and serves as the template for the other kinds below, which replace the
    // kind, the offsets and the message.
    Change c = Make(ChangeKind::Reused, pathA, ea.id);
    c.oldStart = startB, c.newStart = startA;
    c.oldEnd = b.whole ? b.header.EndTime() : eb.endTime;
    c.newEnd = a.whole ? a.header.EndTime() : ea.endTime;
    // Other footage ends the comparison here: its chunks have no counterparts in the old state.
    if (!(streamB == streamA) || startB != startA) {
      c.message = "the slot holds other footage: stream " + StreamText(streamB) + " from " + FormatTime(startB) +
                  ", now stream " + StreamText(streamA) + " from " + FormatTime(startA);
      out_.push_back(std::move(c));
      return;
    }
    // With 10 chunks before and 12 after, the first 10 are compared in pairs and the last 2 are
    // reported as appended.
    const std::size_t common = std::min(b.chunks.size(), a.chunks.size());
    std::size_t differing = 0;
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < common; ++i) {
      // A chunk that starts elsewhere counts as differing without its bytes being read.
      if (b.chunks[i].start == a.chunks[i].start && !ChunksDiffer(b, b.chunks[i], a, a.chunks[i])) continue;
      ++differing;
      if (!first) first = i;
    }
    if (first) {
      // A copy, since c is still needed below: one block can give both a Changed and a Grown
      // record.
      Change d = c;
      d.kind = ChangeKind::Changed;
      d.offset = a.chunks[*first].start;
      d.endOffset = a.chunks[*first].end;
      d.message = Grouped(differing) + " of the " + Grouped(common) + " chunks both hold differ; the first at " +
                  Grouped(*d.offset) + " (" + FormatTime(a.chunks[*first].time) + ")";
      out_.push_back(std::move(d));
    }
    if (a.chunks.size() > common) {
      c.kind = ChangeKind::Grown;
      c.offset = a.chunks[common].start;
      c.endOffset = a.chunks.back().end;
      // For growth the ends are the times of the last chunks in each state, not the header's end
      // times; there is no old end if the old state had no chunks.
      c.oldEnd = common > 0 ? std::optional(b.chunks.back().time) : std::nullopt;
      c.newEnd = a.chunks.back().time;
      c.message = Grouped(a.chunks.size() - common) + " chunks appended (" + Grouped(common) + " -> " +
                  Grouped(a.chunks.size()) + "), up to " + FormatTime(a.chunks.back().time);
      out_.push_back(std::move(c));
    } else if (b.chunks.size() > common) {
      // The new state has no such chunks, so the offsets are those of the old data file.
      c.kind = ChangeKind::Changed;
      c.offset = b.chunks[common].start;
      c.endOffset = b.chunks.back().end;
      c.message = Grouped(b.chunks.size() - common) + " chunks are gone (" + Grouped(b.chunks.size()) + " -> " +
                  Grouped(common) + ") from " + FormatTime(b.chunks[common].time);
      out_.push_back(std::move(c));
    }
  }

  // A whole file's bytes; describe says what differs in words.
  template <typename Describe>
  void WholeFile(ChangeKind kind, const std::string& pathB, const std::string& pathA, Describe describe) {
    const std::vector<std::uint8_t> b = ReadWhole(pathB), a = ReadWhole(pathA);
    const std::optional<std::uint64_t> at = FirstDifference(b, a);
    if (!at) return;
    Change c = Make(kind, pathA, std::nullopt);
    c.offset = *at;
    // The range runs to the end of the longer file. For 100 bytes grown to 120 with the first 100
    // equal, it is 100 to 120.
    c.endOffset = std::max(a.size(), b.size());
    c.message = "bytes differ from " + Grouped(*at) + " (" + Grouped(b.size()) + " -> " + Grouped(a.size()) +
                " bytes)" + describe(b, a);
    out_.push_back(std::move(c));
  }

  void Schema() {
    WholeFile(ChangeKind::Schema, before_.Where().schemaFile, after_.Where().schemaFile,
              [&](const std::vector<std::uint8_t>&, const std::vector<std::uint8_t>&) {
                return "; " + Grouped(before_.Blocks().size()) + " -> " + Grouped(after_.Blocks().size()) +
                       " block records";
              });
  }

  void LastWrite() {
    using H = records::LastWriteBlockHeader;
    using E = records::LastWriteBlockEntry;
    WholeFile(ChangeKind::LastWrite, before_.Where().lastWriteBlockFile, after_.Where().lastWriteBlockFile,
              [](const std::vector<std::uint8_t>& b, const std::vector<std::uint8_t>& a) {
                std::string text;
                // Runs over the longer file, so an entry that only one state holds is compared
                // with "none". An incomplete entry at the end is left out.
                for (std::uint64_t at = H::kSize; at + E::kSize <= std::max(a.size(), b.size()); at += E::kSize) {
                  auto block = [&](const std::vector<std::uint8_t>& f) {
                    return at + E::kSize <= f.size() ? BlockText(records::GetU32(f.data() + at, E::LastBlockId))
                                                     : std::string("none");
                  };
                  if (block(b) != block(a)) text += "; last block " + block(b) + " -> " + block(a);
                }
                return text;
              });
  }

  const db::Database& before_;
  const db::Database& after_;
  std::vector<Change>& out_;
};

}  // namespace

std::string_view ChangeName(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Added: return "added";
    case ChangeKind::Removed: return "removed";
    case ChangeKind::Reused: return "reused";
    case ChangeKind::Grown: return "grown";
    case ChangeKind::Changed: return "changed";
    case ChangeKind::Schema: return "schema";
    case ChangeKind::LastWrite: return "lastwrite";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

std::vector<Change> DiffDatabases(const db::Database& before, const db::Database& after) {
  std::vector<Change> changes;
  Differ(before, after, changes).Run();
  return changes;
}

// Goes through the new tree's types and compares those the old tree has too; a type found in just
// one of them adds no changes.
std::vector<Change> DiffTrees(const db::Tree& before, const db::Tree& after) {
  std::vector<Change> changes;
  for (const db::Database& a : after.types) {
    const db::Database* b = before.Type(a.Where().type);
    if (!b) continue;
    std::vector<Change> part = DiffDatabases(*b, a);
    changes.insert(changes.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  }
  return changes;
}

}  // namespace merovin::live
