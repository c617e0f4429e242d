/*
 * Spoils finished file images in chosen ways, so that each check of the database has something to
 * find. The three Damage functions take a block's files, the schema file and the last-write-block
 * file; for each wanted kind they edit the bytes and add a note of where the finding belongs. What
 * bytes cannot express, such as files left out, replaced by folders or added, is gathered in the
 * same CheckDamage for the caller to carry out. Many edits index blocks and nodes without testing
 * that they exist, so CheckDamageNeeds has to accept the options first.
 */
#include "mkdb/CheckDamage.h"

#include <algorithm>
#include <vector>

#include "check/Checks.h"
#include "mkdb/SchemaFiles.h"
#include "records/Access.h"

namespace merovin::mkdb {
namespace {

using H = records::BlockHeader;
using records::BlobIndexEntry;
using records::ChunkNode;
using kinds::FileKind;

// A block id that no demo database holds: its folder number is past kMaxStreams.
constexpr std::uint32_t kForeignId = MakeBlockId(0x7777, 0x7777);
// Added to an end time to get a time that lies clearly outside the block.
constexpr std::int64_t kSecond = 1000000;

// Compares whole names. With no kinds in the options it is false throughout, and the images stay
// as built.
bool Wanted(const Plan& plan, std::string_view kind) {
  const auto& kinds = plan.options.damageKinds;
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The blocks the kinds hit: the first block of the first stream, the one
// behind it, the last of its chain, and the first of a stream whose files
// hold many entries (Motion JPEG, a key frame per chunk, is the third).
std::uint32_t FirstBlock() { return 0; }
// The plan interleaves the streams: all first blocks, then all second ones. With 3 streams of 4
// blocks, the first stream's second block is number 3 and its last is (4 - 1) * 3 = 9.
std::uint32_t SecondBlock(const Plan& plan) { return plan.options.streams; }
std::uint32_t LastBlock(const Plan& plan) { return (plan.options.blocks - 1) * plan.options.streams; }
// With fewer than three streams this falls back to the last one: stream 1 of two, stream 0 of one.
std::uint32_t EntryBlock(const Plan& plan) { return std::min<std::uint32_t>(2, plan.options.streams - 1); }

// Serves index and timeline files alike, which relies on both having entries of one size. With an
// 89-byte header and 40-byte entries, entry 1 is at 129.
std::uint64_t EntryAt(std::size_t k) { return H::kSize + std::uint64_t{BlobIndexEntry::kSize} * k; }
// Counts whole entries: 169 bytes give 80 / 40 = 2, and after 10 bytes are cut, 70 / 40 = 1.
std::size_t EntryCount(const Bytes& file) { return (file.size() - H::kSize) / BlobIndexEntry::kSize; }

// Applies the wanted kinds to one block. It keeps references to the plan, the images and the
// shared damage list, so it must not outlive the call that makes it.
class BlockDamage {
 public:
  BlockDamage(const Plan& plan, std::uint32_t b, BlockImages& images, CheckDamage& damage)
      : plan_(plan), b_(b), id_(plan.blocks[b].id), images_(images), damage_(damage) {}

  // One block can play several parts, so these tests are not exclusive. With one stream of one
  // block, block 0 is the first, the last and the entry block at once.
  void Apply() {
    if (b_ == FirstBlock()) First();
    if (plan_.options.blocks >= 2 && b_ == SecondBlock(plan_)) Second();
    if (b_ == LastBlock(plan_) && Wanted(plan_, "chain.cycle")) {
      // Closes the chain into a ring. A chain of one block then names itself as next.
      AllHeaders(H::NextBlockId, plan_.blocks[FirstBlock()].id);
      Note("chain.cycle", FileKind::BlobData, H::NextBlockId.offset);
    }
    if (b_ == EntryBlock(plan_)) Entries();
    if (b_ == LastBlock(plan_) && Wanted(plan_, "recording.in-progress")) {
      // The recorder has written the first bytes of the next chunk, not yet
      // its header: the block's end is still being written.
      Bytes& data = images_.data.bytes;
      // Taken before the bytes are added, because the finding belongs where the unfinished record
      // begins, which is the old file size.
      const std::uint64_t end = data.size();
      const auto last = static_cast<std::ptrdiff_t>(images_.data.nodeStarts.back());
      data.insert(data.end(), data.begin() + last, data.begin() + last + ChunkNode::kSize / 2);
      Note("recording.in-progress", FileKind::BlobData, end);
    }
  }

 private:
  std::string File(FileKind kind) const { return KindFile(plan_.options.type, kind, id_); }
  // Files the note under this block's own id. Kinds whose finding belongs to another block or name
  // add their note directly.
  void Note(std::string_view check, FileKind kind, std::optional<std::uint64_t> offset) {
    damage_.notes.push_back({std::string(check), File(kind), offset, id_});
  }
  // Gives all three headers the same value, so that they go on agreeing with each other and the
  // link itself is what is wrong.
  void AllHeaders(const records::Field& f, std::uint32_t v) {
    for (Bytes* file : {&images_.index, &images_.data.bytes, &images_.timeline}) records::PutU32(file->data(), f, v);
  }
  // The caller works out lastRecord before the cut: an index of 169 bytes loses 10, and the note
  // points at 129, where the damaged entry starts.
  void CutBy(Bytes& file, std::uint64_t bytes, std::string_view check, FileKind kind, std::uint64_t lastRecord) {
    file.resize(file.size() - bytes);
    Note(check, kind, lastRecord);
  }
  void NodeTime(std::size_t node, std::int64_t time) {
    records::PutS64(images_.data.bytes.data() + images_.data.nodeStarts[node], ChunkNode::Time, time);
  }
  // The first node with a video payload.
  std::size_t VideoNode() const {
    const auto& starts = images_.data.nodeStarts;
    // Node starts come from the image's own list, so the search does not depend on size fields.
    // Without a video payload it settles for node 0.
    for (std::size_t i = 0; i < starts.size(); ++i)
      if (records::GetU32(images_.data.bytes.data() + starts[i], ChunkNode::VideoDataSize) > 0) return i;
    return 0;
  }
  std::int64_t NodeTimeOf(std::size_t node) const {
    return records::GetS64(images_.data.bytes.data() + images_.data.nodeStarts[node], ChunkNode::Time);
  }

  // The order matters: the copies are taken before any edit, fields are changed while the images
  // are whole, and cuts follow. Kinds that write the same field overwrite each other, the later
  // one staying.
  void First() {
    Bytes& index = images_.index;
    Bytes& data = images_.data.bytes;
    Bytes& timeline = images_.timeline;
    const auto& starts = images_.data.nodeStarts;
    // Only the names of the copies carry the foreign id; the headers inside keep this block's own.
    if (Wanted(plan_, "block.unreferenced")) {
      // The block's three files once more, under an id that no schema record names.
      for (const auto& [kind, bytes] : {std::pair{FileKind::BlobIndex, &index}, std::pair{FileKind::BlobData, &data}, std::pair{FileKind::BlobTimeline, &timeline}})
        damage_.extra.emplace_back(KindFile(plan_.options.type, kind, kForeignId), *bytes);
      damage_.notes.push_back({"block.unreferenced", KindFile(plan_.options.type, FileKind::BlobIndex, kForeignId), std::nullopt,
                               kForeignId});
    }
    if (Wanted(plan_, "block.file-missing")) {
      damage_.leftOut.insert(File(FileKind::BlobIndex));
      Note("block.file-missing", FileKind::BlobIndex, std::nullopt);
    }
    if (Wanted(plan_, "block.file-unreadable")) {
      // A folder under the file's name is there to be found but cannot be read as a file.
      damage_.folders.insert(File(FileKind::BlobTimeline));
      Note("block.file-unreadable", FileKind::BlobTimeline, std::nullopt);
    }
    if (Wanted(plan_, "block.id-mismatch")) {
      records::PutU32(data.data(), H::BlockId, kForeignId);
      Note("block.id-mismatch", FileKind::BlobData, H::BlockId.offset);
    }
    if (Wanted(plan_, "block.stream-mismatch")) {
      // Flipping a bit changes the index whatever it was. The note still points at the start of
      // the whole stream id, not at this byte.
      index[H::StreamId.offset + 16] ^= 0x80;  // the stream index behind the GUID
      Note("block.stream-mismatch", FileKind::BlobIndex, H::StreamId.offset);
    }
    if (Wanted(plan_, "block.type-mismatch")) {
      // DataBlockType does not return this type, so it cannot be what the other headers hold.
      records::PutU32(timeline.data(), H::BlockType, H::kTypeIndex);
      Note("block.type-mismatch", FileKind::BlobTimeline, H::BlockType.offset);
    }
    if (Wanted(plan_, "block.time-mismatch")) {
      records::PutS64(index.data(), H::EndTime, records::GetS64(index.data(), H::EndTime) + kSecond);
      Note("block.time-mismatch", FileKind::BlobIndex, H::EndTime.offset);
    }
    if (Wanted(plan_, "block.first-offset")) {
      // Offset 0 lies in the header itself, while the first record starts behind it.
      records::PutS32(timeline.data(), H::FirstNodeOffset, 0);
      Note("block.first-offset", FileKind::BlobTimeline, H::FirstNodeOffset.offset);
    }
    if (Wanted(plan_, "chain.header-disagree")) {
      // Only the timeline changes, so it contradicts the other two files; the next kind changes
      // all three alike.
      records::PutU32(timeline.data(), H::PrevBlockId, kForeignId);
      Note("chain.header-disagree", FileKind::BlobTimeline, H::PrevBlockId.offset);
    }
    if (Wanted(plan_, "chain.unknown-block")) {
      AllHeaders(H::PrevBlockId, kForeignId);
      Note("chain.unknown-block", FileKind::BlobData, H::PrevBlockId.offset);
    }
    if (Wanted(plan_, "chain.cross-stream")) {
      // Block 1 is the second stream's first block only when there are two streams or more.
      AllHeaders(H::NextBlockId, plan_.blocks[1].id);
      Note("chain.cross-stream", FileKind::BlobData, H::NextBlockId.offset);
    }
    if (Wanted(plan_, "data.broken-node")) {
      // One byte less than a node's fixed part, so the walk cannot get from here to the next node.
      // Using the third node needs three of them.
      records::PutU32(data.data() + starts[2], ChunkNode::SizeField, ChunkNode::kSize - 1);
      Note("data.broken-node", FileKind::BlobData, starts[2]);
    }
    if (Wanted(plan_, "data.time-range")) {
      // The limit is read from the data file's own header, which block.time-mismatch leaves alone.
      NodeTime(starts.size() - 1, records::GetS64(data.data(), H::EndTime) + kSecond);
      Note("data.time-range", FileKind::BlobData, starts.back());
    }
    if (Wanted(plan_, "data.time-backwards")) {
      // The third node repeats the first one's time and so falls behind the second.
      NodeTime(2, NodeTimeOf(0));
      Note("data.time-backwards", FileKind::BlobData, starts[2]);
    }
    if (Wanted(plan_, "data.next-link")) {
      records::PutS32(data.data() + starts[2], ChunkNode::NextNodeOffset, 0);  // as if it were the last
      Note("data.next-link", FileKind::BlobData, starts[2]);
    }
    if (Wanted(plan_, "data.stream-count")) {
      // More stream infos than any video payload holds: the walk does not
      // read them, and the node stays whole.
      const std::size_t node = VideoNode();
      records::PutU32(data.data() + starts[node], ChunkNode::VideoStreamCount, 0xFFFFFFFF);
      Note("data.stream-count", FileKind::BlobData, starts[node]);
    }
    // Leaves exactly 30 bytes of the last node: if it starts at 1000 in a file of 5000, 3970 bytes
    // go and 1030 stay.
    if (Wanted(plan_, "data.file-cut")) CutBy(data, data.size() - starts.back() - 30, "data.file-cut", FileKind::BlobData, starts.back());
    if (Wanted(plan_, "index.file-cut")) CutBy(index, 10, "index.file-cut", FileKind::BlobIndex, index.size() - BlobIndexEntry::kSize);
    if (Wanted(plan_, "timeline.file-cut"))
      CutBy(timeline, 10, "timeline.file-cut", FileKind::BlobTimeline, timeline.size() - BlobIndexEntry::kSize);
    // Last, as it leaves no header to change.
    if (Wanted(plan_, "block.header-short")) {
      // Part of the 89-byte header remains, and the finding sits where the file now ends.
      index.resize(50);
      Note("block.header-short", FileKind::BlobIndex, 50);
    }
  }

  void Second() {
    if (Wanted(plan_, "chain.multiple-starts")) {
      // The first block already has no previous one, so the stream now has two blocks that look
      // like its start.
      AllHeaders(H::PrevBlockId, records::kNoBlockId);
      Note("chain.multiple-starts", FileKind::BlobData, H::PrevBlockId.offset);
    }
    if (Wanted(plan_, "chain.link-mismatch")) {
      // The block before names this one as next, but this one names itself
      // as previous: the finding is the block before's.
      AllHeaders(H::PrevBlockId, id_);
      damage_.notes.push_back({"chain.link-mismatch", KindFile(plan_.options.type, FileKind::BlobData, plan_.blocks[FirstBlock()].id),
                               H::NextBlockId.offset, plan_.blocks[FirstBlock()].id});
    }
  }

  // Index and timeline get the same damage through small tables, which name the check, the image
  // and the field to change.
  void Entries() {
    using T = records::BlobTimelineEntry;
    struct EntryKind {
      const char* check;
      Bytes* file;
      FileKind kind;
      // Null in the rows for times, which do not read it.
      const records::Field* offsetField;
    };
    const EntryKind missing[] = {{"index.node-missing", &images_.index, FileKind::BlobIndex, &BlobIndexEntry::ChunkNodeOffset},
                                 {"timeline.node-missing", &images_.timeline, FileKind::BlobTimeline, &T::ChunkNodeOffset}};
    for (const EntryKind& k : missing) {
      if (!Wanted(plan_, k.check)) continue;
      // Takes the second entry, or the only one when there is just one.
      std::uint8_t* e = k.file->data() + EntryAt(std::min<std::size_t>(1, EntryCount(*k.file) - 1));
      // Four bytes on, the offset points inside a node and no longer at the start of one.
      records::PutS32(e, *k.offsetField, records::GetS32(e, *k.offsetField) + 4);
      Note(k.check, k.kind, static_cast<std::uint64_t>(e - k.file->data()));
    }
    const EntryKind backwards[] = {{"index.time-backwards", &images_.index, FileKind::BlobIndex, nullptr},
                                   {"timeline.time-backwards", &images_.timeline, FileKind::BlobTimeline, nullptr}};
    for (const EntryKind& k : backwards) {
      // A single entry has no neighbour to fall behind, so nothing is changed and no finding is
      // noted.
      if (!Wanted(plan_, k.check) || EntryCount(*k.file) < 2) continue;
      const std::int64_t before = records::GetS64(k.file->data() + EntryAt(0), BlobIndexEntry::StartTime);
      // Just below the first entry's start, so the order breaks between entries 0 and 1. The field
      // is the index entry's for both files, which relies on the timeline keeping it at the same
      // place.
      records::PutS64(k.file->data() + EntryAt(1), BlobIndexEntry::StartTime, before - 1000);
      Note(k.check, k.kind, EntryAt(1));
    }
    if (Wanted(plan_, "index.node-count")) {
      std::uint8_t* e = images_.index.data() + EntryAt(0);
      records::PutU32(e, BlobIndexEntry::ChunkNodeCount, records::GetU32(e, BlobIndexEntry::ChunkNodeCount) + 1);
      Note("index.node-count", FileKind::BlobIndex, EntryAt(0));
    }
  }

  const Plan& plan_;
  // b_ is the position in the plan, id_ the number that the files and their names carry.
  std::uint32_t b_, id_;
  BlockImages& images_;
  CheckDamage& damage_;
};

// The CRC of a schema file whose bytes were changed, written again so that
// only the change made is found.
void Reseal(const Plan& plan, Bytes& schema) {
  // This is where the CRC value lies, behind the trailer's fixed part; the bytes covered end
  // before that part. It follows the plan's layout, so it holds only until the trailer is moved.
  const std::uint64_t at = SchemaChecksumOffset(plan);
  const Bytes covered(schema.begin(), schema.begin() + static_cast<std::ptrdiff_t>(at - records::ChecksumTrailer::kSize));
  const std::vector<std::uint8_t> crc = SchemaCrc32(covered);
  std::copy(crc.begin(), crc.end(), schema.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

// Gives text such as "file: index.file-cut at 129", and drops the "at" part when there is no
// offset.
std::string CheckDamageNote::Describe() const {
  std::string text = file + ": " + check;
  if (offset) text += " at " + std::to_string(*offset);
  return text;
}

std::span<const std::string_view> CheckDamageKinds() {
  // One kind per check id, named as the check table names it: the writer
  // damages what every check looks for, and the tests prove each kind finds
  // its check.
  static const std::vector<std::string_view> kinds = [] {
    // Built on the first call and kept until the program ends, so the returned span stays valid.
    std::vector<std::string_view> ids;
    for (const check::CheckInfo& info : check::AllChecks()) ids.push_back(info.id);
    return ids;
  }();
  return kinds;
}

// Reports the first need that is not met. A kind in none of the groups passes with any options;
// chain.cycle, for one, works on a single block.
std::string CheckDamageNeeds(std::string_view kind, const Options& o) {
  const bool chain = kind == "chain.link-mismatch" || kind == "chain.multiple-starts";
  if (chain && o.blocks < 2) return "--damage-kind " + std::string(kind) + " needs --blocks 2 or more";
  const bool streams = kind == "chain.cross-stream" || kind == "lastwrite.stream-mismatch" ||
                       kind == "schema.duplicate-block";
  if (streams && o.streams < 2) return "--damage-kind " + std::string(kind) + " needs --streams 2 or more";
  // The data kinds reach for the third node; whole groups are matched by prefix, so a new kind
  // with such a name takes on the same need.
  const bool nodes = kind.starts_with("data.") || kind.starts_with("index.") || kind.starts_with("timeline.");
  if (nodes && o.nodes < 3) return "--damage-kind " + std::string(kind) + " needs --nodes 3 or more";
  return {};
}

// Meant to be called for every block, as each kind picks its own; a block that none of them hits
// stays as it was.
void DamageBlockFiles(const Plan& plan, std::uint32_t b, BlockImages& images, CheckDamage& damage) {
  BlockDamage(plan, b, images, damage).Apply();
}

// The steps follow the file's layout: contents first, each with a new checksum, then the longer
// header that moves the trailer, then the trailer itself, and bytes behind the end last.
void DamageSchemaFile(const Plan& plan, Bytes& schema, CheckDamage& damage) {
  using S = records::SchemaHeader;
  const std::string file = KindFile(plan.options.type, FileKind::Schema);
  if (Wanted(plan, "schema.unopened")) {
    // The next type's folder beside this one, its schema file a folder:
    // the tree holds a type that cannot be read.
    const std::string other = KindFile(plan.options.type % 4 + 1, FileKind::Schema);
    // The types go round from 1 to 4, so type 2 gives 3 and type 4 gives 1, and the result differs
    // from this database's own type.
    damage.folders.insert(other);
    damage.notes.push_back({"schema.unopened", other, std::nullopt, std::nullopt});
  }
  if (Wanted(plan, "schema.block-count")) {
    // The block count keeps its value, though the finding is expected at its offset.
    records::PutU32(schema.data(), S::AllocRowSize, plan.allocRows - 1);
    Reseal(plan, schema);
    damage.notes.push_back({"schema.block-count", file, S::BlockCount.offset, std::nullopt});
  }
  if (Wanted(plan, "schema.duplicate-block")) {
    // With a 65-byte header and 101-byte records this is 166. The repeat is reported at the second
    // record, which now carries the first one's id.
    const std::uint64_t second = S::kSize + records::SchemaBlock::kSize;
    records::PutU32(schema.data() + second, records::SchemaBlock::BlockId, plan.blocks[0].id);
    Reseal(plan, schema);
    damage.notes.push_back({"schema.duplicate-block", file, second, plan.blocks[0].id});
  }
  // A header one byte longer than this layout's, and a file that the
  // checksum fits as such a header says: the checksum covers one byte more
  // and its trailer moves one byte back. Only the size field is wrong.
  std::uint64_t shift = 0;
  if (Wanted(plan, "schema.struct-size")) {
    shift = 1;
    records::PutU32(schema.data(), S::StructSize, S::kSize + 1);
    const auto covered = static_cast<std::ptrdiff_t>(SchemaChecksumOffset(plan) - records::ChecksumTrailer::kSize);
    // Drops the old trailer, adds the one byte and seals the longer content, so a trailer that
    // began at 368 now begins at 369.
    schema.erase(schema.begin() + covered, schema.end());
    schema.push_back(0);
    AppendChecksumTrailer(schema, SchemaCrc32(schema));
    damage.notes.push_back({"schema.struct-size", file, S::StructSize.offset, std::nullopt});
  }
  // The plan knows nothing of the extra byte, so shift carries it over to the edits below.
  const std::uint64_t trailer = SchemaChecksumOffset(plan) - records::ChecksumTrailer::kSize + shift;
  if (Wanted(plan, "schema.checksum")) {
    // The last byte still belongs to the CRC here; after the bytes added for schema.file-size it
    // would not.
    schema.back() ^= 0x5A;
    damage.notes.push_back({"schema.checksum", file, schema.size() - 1, std::nullopt});
  }
  if (Wanted(plan, "schema.trailer-size")) {
    records::PutU32(schema.data() + trailer, records::ChecksumTrailer::TrailerSize, 9);
    damage.notes.push_back({"schema.trailer-size", file, trailer, std::nullopt});
  }
  if (Wanted(plan, "schema.file-size")) {
    // The size is noted before the file grows, so it points at the first byte too many.
    damage.notes.push_back({"schema.file-size", file, schema.size(), std::nullopt});
    schema.insert(schema.end(), 3, 0);
  }
}

void DamageLastWriteFile(const Plan& plan, Bytes& lastWrite, CheckDamage& damage) {
  using E = records::LastWriteBlockEntry;
  const std::string file = KindFile(plan.options.type, FileKind::LastWriteBlock);
  const std::uint64_t first = records::LastWriteBlockHeader::kSize;
  std::uint8_t* entry = lastWrite.data() + first;
  // Read before any edit, so the offset finding can name the block that the entry was written for.
  // The file must hold at least one entry.
  const std::uint32_t id = records::GetU32(entry, E::LastBlockId);
  if (Wanted(plan, "lastwrite.file-missing")) {
    damage.leftOut.insert(file);
    damage.notes.push_back({"lastwrite.file-missing", file, std::nullopt, std::nullopt});
  }
  if (Wanted(plan, "lastwrite.offset-past-end")) {
    // Still positive as a signed 32-bit number, 255 below the largest, so it reads as a far offset
    // and not as a negative one.
    records::PutS32(entry, E::LastBlobDataOffset, 0x7FFFFF00);
    damage.notes.push_back({"lastwrite.offset-past-end", file, first, id});
  }
  if (Wanted(plan, "lastwrite.stream-mismatch")) {
    // With 3 streams of 4 blocks this is block 9 + 1 = 10. It exists only with two streams or
    // more.
    const std::uint32_t other = plan.blocks[LastBlock(plan) + 1].id;  // the second stream's chain end
    records::PutU32(entry, E::LastBlockId, other);
    damage.notes.push_back({"lastwrite.stream-mismatch", file, first, other});
  }
  if (Wanted(plan, "lastwrite.unknown-block")) {
    records::PutU32(entry, E::LastBlockId, kForeignId);
    damage.notes.push_back({"lastwrite.unknown-block", file, first, kForeignId});
  }
  if (Wanted(plan, "lastwrite.file-size")) {
    // As in the schema file, the old size marks where the surplus starts.
    damage.notes.push_back({"lastwrite.file-size", file, lastWrite.size(), std::nullopt});
    lastWrite.insert(lastWrite.end(), 5, 0);
  }
}

}  // namespace merovin::mkdb
