// Each schema record's three block files: their headers against the record
// and against one another, the walk of the data file, and the index and
// timeline entries against the nodes that walk found.
#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "base/DiskOrder.h"
#include "base/FileIo.h"
#include "base/OrderedPool.h"
#include "check/EntryChecks.h"
#include "check/NodeFitChecks.h"
#include "check/Reporter.h"
#include "database/DataDamage.h"
#include "records/ValueForms.h"
#include "source/Source.h"

namespace merovin::check {
namespace {

using Fields = records::BlockHeader;

std::string Grouped(std::uint64_t v) { return FormatGroupedNumber(static_cast<std::int64_t>(v)); }
std::string StreamText(const records::StreamKey& s) { return FormatStreamId(s.guid, s.index); }

bool TypeFits(kinds::FileKind kind, std::uint32_t type) {
  switch (kind) {
    case kinds::FileKind::BlobIndex: return type == Fields::kTypeIndex;
    case kinds::FileKind::BlobTimeline: return type == Fields::kTypeTimeline;
    case kinds::FileKind::BlobData:
      return type == Fields::kTypeDataNormal || type == Fields::kTypeDataEvent || type == Fields::kTypeDataAll;
    default: break;  // not a block file
  }
  return false;
}

// One opened block file with its whole header.
struct OpenedFile {
  std::string path;
  Tovi::FileIo file;
  BlockHeader header;
  std::uint64_t size = 0;
  bool opened = false;
  bool whole = false;  // the header was read in full
};

// Opens the file and checks its header against the schema record; whole is
// false when the file holds no whole header.
bool OpenBlockFile(Reporter& r, const db::SchemaEntry& e, kinds::FileKind kind, OpenedFile& f) {
  f.path = r.Database().BlockFilePath(e.id, kind);
  const std::string ext(kinds::Extension(kind));
  if (!f.file.Open(f.path)) {
    if (!source::Stat(f.path).missing)
      r.Report("block.file-unreadable", f.path, std::nullopt, e.id,
               ext + " file: expected a readable file, found one that cannot be opened (a folder, no rights)");
    else
      r.Report("block.file-missing", f.path, std::nullopt, e.id, ext + " file: expected, not found");
    return false;
  }
  f.opened = true;
  if (kind == kinds::FileKind::BlobData) f.file.Advise(Tovi::ReadAdvice::Sequential);
  f.size = f.file.Size();
  r.Read(f.size);
  f.header = ReadBlockHeader(f.file);
  if (f.size < kBlockHeaderSize) {
    r.Report("block.header-short", f.path, f.size, e.id,
             "header: expected " + std::to_string(kBlockHeaderSize) + " bytes, the file holds " + Grouped(f.size));
    return false;
  }
  f.whole = true;
  const BlockHeader& h = f.header;
  if (h.BlockId() != e.id)
    r.Report("block.id-mismatch", f.path, Fields::BlockId.offset, e.id,
             "uBlockId: expected " + BlockText(e.id) + " (schema record), found " + BlockText(h.BlockId()));
  if (!(h.Stream() == e.stream))
    r.Report("block.stream-mismatch", f.path, Fields::StreamId.offset, e.id,
             "StreamId: expected " + StreamText(e.stream) + " (schema record), found " + StreamText(h.Stream()));
  if (!TypeFits(kind, h.BlockType()))
    r.Report("block.type-mismatch", f.path, Fields::BlockType.offset, e.id,
             "uBlockType: expected a type of a " + ext + " file, found " + FormatHex32(h.BlockType()) + " (" +
                 std::string(BlockTypeName(h.BlockType())) + ")");
  if (r.BeingWritten(e) && h.StartTime() == e.startTime && h.EndTime() > e.endTime)
    r.Report("recording.in-progress", f.path, Fields::EndTime.offset, e.id,
             "xEndTime: the block is being written; its header has reached " + FormatTime(h.EndTime()) +
                 ", the schema record still says " + FormatTime(e.endTime));
  else if (h.StartTime() != e.startTime || h.EndTime() != e.endTime)
    r.Report("block.time-mismatch", f.path,
             h.StartTime() != e.startTime ? Fields::StartTime.offset : Fields::EndTime.offset, e.id,
             "times: expected " + r.Time(e.startTime) + " - " + r.Time(e.endTime) + " (schema record), found " +
                 r.Time(h.StartTime()) + " - " + r.Time(h.EndTime()));
  if (h.FirstNodeOffset() < static_cast<std::int32_t>(kBlockHeaderSize))
    r.Report("block.first-offset", f.path, Fields::FirstNodeOffset.offset, e.id,
             "nFirstNodeOffset: expected " + std::to_string(kBlockHeaderSize) + " or more, found " +
                 std::to_string(h.FirstNodeOffset()));
  return true;
}

// The index and timeline headers must link the blocks the data header links.
void CheckHeadersAgree(Reporter& r, std::uint32_t id, const OpenedFile& data, const OpenedFile& other) {
  if (!data.whole || !other.whole) return;
  for (const records::Field* field : {&Fields::PrevBlockId, &Fields::NextBlockId}) {
    const std::uint32_t want = data.header.U32(*field), got = other.header.U32(*field);
    if (want == got) continue;
    // The recorder links a block to the next it opens, and unlinks the
    // block behind a reused one, one file after the other.
    const auto writing = [&](std::uint32_t b) {
      const db::SchemaEntry* entry = r.Database().FindBlock(b);
      return entry && r.BeingWritten(*entry);
    };
    if (writing(id) || writing(want) || writing(got))
      r.Report("recording.in-progress", other.path, field->offset, id,
               std::string(field->name) + ": the link to a block being written is being set; the data file's "
               "header names " + BlockText(want) + ", this one " + BlockText(got) + " yet");
    else
      r.Report("chain.header-disagree", other.path, field->offset, id,
               std::string(field->name) + ": expected " + BlockText(want) + " (as the data file's header), found " +
                   BlockText(got));
  }
}

// Walks the data file: its damage, its node times and the node starts that
// the entries must point at.
class DataWalk : public ChunkVisitor {
 public:
  DataWalk(Reporter& r, const OpenedFile& f, std::uint32_t id)
      : r_(r), f_(f), id_(id), fits_(f.size, f.header.LastNodeOffset()) {}

  bool OnNode(const WalkedNode& node) override {
    if (node.state != NodeState::Whole) return !r_.Cancelled();
    starts_.push_back(node.start);
    fits_.Take(node);
    const std::int64_t time = records::GetS64(node.row.data(), records::ChunkNode::Time);
    if (time < f_.header.StartTime() || time > f_.header.EndTime()) {
      if (outside_++ == 0) firstOutside_ = {node.start, time};
    }
    if (last_ && time < last_->second)
      r_.Report("data.time-backwards", f_.path, node.start, id_,
                "xTime: expected " + r_.Time(last_->second) + " (the node at " + Grouped(last_->first) +
                    ") or later, found " + r_.Time(time));
    last_ = {node.start, time};
    return !r_.Cancelled();
  }

  // Reports what the walk found; returns the starts of the whole nodes.
  std::vector<std::uint64_t> Finish(const db::DataFileDamage& damage) {
    if (outside_ > 0)
      r_.Report("data.time-range", f_.path, firstOutside_.first, id_,
                "xTime: expected within " + r_.Time(f_.header.StartTime()) + " - " +
                    r_.Time(f_.header.EndTime()) + " (header), found " + r_.Time(firstOutside_.second) +
                    (outside_ > 1 ? " and " + std::to_string(outside_ - 1) + " more nodes outside" : ""));
    fits_.Report(r_, f_.path, id_);
    for (const db::DamagedRange& range : damage.ranges) {
      if (range.reason == db::DamageReason::FileCutShort) {
        r_.Report("data.file-cut", f_.path, range.start, id_,
                  "chain: expected nodes up to nLastNodeOffset " + std::to_string(f_.header.LastNodeOffset()) +
                      ", the file ends (" + Grouped(f_.size) + " bytes) inside the node at " + Grouped(range.start) +
                      "; " + LostText(range));
        continue;
      }
      // A deleted file's bytes that another file took are skipped as a
      // broken node's are, and the message says why.
      if (range.reason == db::DamageReason::ReusedBlocks) {
        r_.Report("data.broken-node", f_.path, range.start, id_,
                  "deleted data file: " + Grouped(range.Bytes()) + " bytes from here lie in blocks that its "
                  "filesystem has given to another file since; skipped" +
                      (range.resumed ? " up to the node at " + Grouped(range.end) : " to the end of the file") +
                      ", " + LostText(range));
        continue;
      }
      std::string message = "chunk node: expected size fields 77 and 42 and sizes that fit the file, found a "
                            "broken node; " + Grouped(range.Bytes()) + " bytes skipped";
      message += range.resumed ? " up to the node at " + Grouped(range.end) : " to the end of the file";
      r_.Report("data.broken-node", f_.path, range.start, id_, message + ", " + LostText(range));
    }
    return std::move(starts_);
  }

  std::string LostText(const db::DamagedRange& range) const {
    if (range.TimeLost() == 0) return "no recording time lost";
    return "time lost " + r_.Time(range.lostFrom) + " - " + r_.Time(range.lostTo);
  }

 private:
  Reporter& r_;
  const OpenedFile& f_;
  std::uint32_t id_;
  std::vector<std::uint64_t> starts_;
  std::optional<std::pair<std::uint64_t, std::int64_t>> last_;  // start and time of the last whole node
  std::uint64_t outside_ = 0;
  std::pair<std::uint64_t, std::int64_t> firstOutside_{};
  NodeFitTally fits_;
};

// A block the recorder is opening: the schema names it as being written
// before its files are created, or rewritten for the new footage of a
// reused slot, and before its record holds any recording time. Until the
// data file counts a chunk, a file of it that is missing, shorter than a
// header or still holds the header of the slot's former footage is one the
// recorder is writing now. Says which file and how; none for a block whose
// files are its own or that already counts chunks.
std::optional<std::string> BeingOpened(const Reporter& r, const db::SchemaEntry& e) {
  if (!r.BeingWritten(e) || e.startTime != e.endTime) return std::nullopt;
  std::optional<std::string> what;
  bool counting = false;  // the data file is the block's own and counts a chunk
  for (kinds::FileKind kind : db::kBlockFileKinds) {
    const std::string path = r.Database().BlockFilePath(e.id, kind);
    const std::string ext(kinds::Extension(kind));
    const std::optional<db::BlockFileHeader> f = db::ReadBlockFileHeader(path);
    std::optional<std::string> state;
    if (!f) {
      if (source::Stat(path).missing) state = ext + " file is not created yet";
      else return std::nullopt;  // a file that cannot be read is no write
    } else if (f->size < kBlockHeaderSize) {
      state = ext + " file holds " + Grouped(f->size) + " bytes of its header yet";
    } else if (f->header.BlockId() != e.id || !(f->header.Stream() == e.stream) ||
               f->header.StartTime() != e.startTime) {
      state = ext + " file still holds the header of the footage the slot held before";
    } else if (kind == kinds::FileKind::BlobData) {
      counting = f->header.LastNodeOffset() >= static_cast<std::int32_t>(kBlockHeaderSize);
    }
    if (state && !what) what = state;
  }
  return counting ? std::nullopt : what;
}

BlockLink CheckBlock(Reporter& r, const db::SchemaEntry& e) {
  if (const std::optional<std::string> opening = BeingOpened(r, e)) {
    // Checked once its files are its own; until then nothing of it is damage.
    BlockLink link;
    link.id = e.id;
    r.Report("recording.in-progress", r.Database().BlockFilePath(e.id, kinds::FileKind::BlobData), std::nullopt,
             e.id, "the block is being opened: its " + *opening + "; its files are checked once they are its own");
    return link;
  }
  OpenedFile files[3];
  auto at = [&](kinds::FileKind kind) -> OpenedFile& { return files[db::BlockFileSlot(kind)]; };
  BlockLink link;
  link.id = e.id;
  for (kinds::FileKind kind : db::kBlockFileKinds) {
    if (OpenBlockFile(r, e, kind, at(kind))) link.sizes[db::BlockFileSlot(kind)] = at(kind).size;
  }
  CheckHeadersAgree(r, e.id, at(kinds::FileKind::BlobData), at(kinds::FileKind::BlobIndex));
  CheckHeadersAgree(r, e.id, at(kinds::FileKind::BlobData), at(kinds::FileKind::BlobTimeline));
  for (kinds::FileKind kind : {kinds::FileKind::BlobData, kinds::FileKind::BlobIndex, kinds::FileKind::BlobTimeline}) {
    if (!at(kind).whole) continue;
    const BlockHeader& h = at(kind).header;
    link.stream = h.Stream();
    link.prev = h.PrevBlockId();
    link.next = h.NextBlockId();
    link.linked = true;
    link.from = kind;
    break;
  }

  // The one damage walk: every block's data file adds to the bytes and time
  // lost, a missing or short one its whole span.
  std::optional<std::vector<std::uint64_t>> starts;
  OpenedFile& data = at(kinds::FileKind::BlobData);
  DataWalk walk(r, data, e.id);
  const db::DataFileDamage damage =
      db::WalkDataDamage(data.path, data.file, data.opened, e.startTime, e.endTime, data.whole ? &walk : nullptr);
  if (data.whole) starts = walk.Finish(damage);
  // A chunk behind the last node that the header counts is one the
  // recorder is writing: its header is written last.
  const bool writing = r.BeingWritten(e);
  if (writing && data.whole && damage.walk.end == WalkEnd::PastLast && damage.size > damage.walk.position)
    r.Report("recording.in-progress", data.path, damage.walk.position, e.id,
             "tail: the block is being written; " + Grouped(damage.size - damage.walk.position) +
                 " bytes behind the last node (nLastNodeOffset " + std::to_string(data.header.LastNodeOffset()) +
                 ") are a chunk not yet counted, no damage");
  r.Summary().bytesLost += damage.BytesLost();
  r.Summary().timeLost = db::AddSaturating(r.Summary().timeLost, damage.TimeLost());
  for (kinds::FileKind kind : {kinds::FileKind::BlobIndex, kinds::FileKind::BlobTimeline}) {
    OpenedFile& f = at(kind);
    if (f.whole && f.header.FirstNodeOffset() >= static_cast<std::int32_t>(kBlockHeaderSize))
      CheckEntries(r, {f.path, f.file, f.header, e.id, kind == kinds::FileKind::BlobIndex, writing},
                   starts ? &*starts : nullptr);
  }
  return link;
}

}  // namespace

std::vector<BlockLink> CheckBlocks(Reporter& r) {
  const auto& blocks = r.Database().Blocks();
  std::vector<BlockLink> links;
  links.reserve(blocks.size());
  // A second record of a block id names the same files: schema.duplicate-block
  // reports it, and its files are checked once, at its first record.
  std::vector<bool> first(blocks.size(), false);
  {
    std::unordered_set<std::uint32_t> seen;
    for (std::size_t i = 0; i < blocks.size(); ++i) first[i] = seen.insert(blocks[i].id).second;
  }
  // Each block is checked on its own with a reporter of its own; its findings
  // and counts join the whole in schema order.
  struct Checked {
    std::optional<BlockLink> link;
    std::vector<Finding> findings;
    CheckSummary part;
    bool cancelled = false;  // not checked: the check was cancelled before
  };
  const CheckControl& control = r.Control();
  auto work = [&](std::size_t i) {
    Checked out;
    out.cancelled = r.Cancelled();
    if (!first[i] || out.cancelled) return out;
    CheckControl own;
    own.sink = [&out](const Finding& f) { out.findings.push_back(f); };
    own.cancel = control.cancel;
    own.clock = control.clock;
    Reporter part(r.Database(), own);
    out.link = CheckBlock(part, blocks[i]);
    out.part = part.Summary();
    return out;
  };
  auto take = [&](std::size_t i, Checked&& checked) {
    if (checked.cancelled) return false;
    if (control.sink)
      for (const Finding& f : checked.findings) control.sink(f);
    AddUp(r.Summary(), checked.part);
    if (checked.link) links.push_back(std::move(*checked.link));
    ++r.Summary().blocks;
    r.Progress(i + 1, blocks.size());
    return !r.Cancelled();
  };
  // Several workers read the data files in the order of their places on the
  // disk; the results still join in schema order.
  std::vector<std::size_t> order;
  if (Tovi::WorkerCount(control.jobs) > 1)
    order = Tovi::DiskOrder(blocks.size(), [&](std::size_t i) {
      return r.Database().BlockFilePath(blocks[i].id, kinds::FileKind::BlobData);
    });
  Tovi::RunOrdered(blocks.size(), control.jobs, work, take, order);
  return links;
}

}  // namespace merovin::check
