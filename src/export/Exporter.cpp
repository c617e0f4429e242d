#include <algorithm>
#include <climits>
#include <filesystem>
#include <future>
#include <span>

#include "base/DiskOrder.h"
#include "base/FileIo.h"
#include "base/OrderedPool.h"
#include "base/Refusal.h"
#include "database/ChunkFit.h"
#include "database/DataDamage.h"
#include "database/Database.h"
#include "export/ChunkFields.h"
#include "export/Export.h"
#include "export/ExportLog.h"
#include "export/LeadIn.h"
#include "export/OutputFolder.h"
#include "export/Selection.h"
#include "records/Access.h"
#include "records/ValueForms.h"

namespace merovin::footage {
namespace {

using Node = records::ChunkNode;

// Bytes that are hashed but not written (the stream infos) pass through one
// buffer of this size, whatever a size field says; the payloads written pass
// through the output files' pieces, as bounded.
constexpr std::size_t kCopyPiece = std::size_t{1} << 20;
// Progress is told at most once per this many bytes walked.
constexpr std::uint64_t kProgressStep = std::uint64_t{16} << 20;
// A frame goes into the container whole, so it is gathered in memory: one
// larger than this is a bad size field, not a picture, and stays out.
constexpr std::uint64_t kContainerFrameLimit = std::uint64_t{64} << 20;

struct Run {
  Run(const ExportRequest& r, const ProgressFn& p, const std::atomic<bool>* c, bool t, OutputFolder& o)
      : request(r), progress(p), cancel(c), types(t), out(o) {}
  const ExportRequest& request;
  const ProgressFn& progress;
  const std::atomic<bool>* cancel;
  // Several types: the manifest, the report and the output names say each
  // one's type.
  const bool types;
  const db::Database* database = nullptr;  // the type being exported
  OutputFolder& out;
  OutputFile* manifest = nullptr;
  ExportSummary summary;
  ExportLog log;
  std::vector<std::uint8_t> piece = std::vector<std::uint8_t>(kCopyPiece);
  ExportProgress told;
  std::uint64_t walkedBefore = 0;  // bytes of the data files walked before this one
  bool writeFailed = false;
  // The chunks added in front of the current stream's first chunk asked
  // for, and whether the block walked holds only such chunks.
  std::vector<LeadInSpan> leadIn;
  bool leadInOnly = false;
  std::unique_ptr<ContainerWriter> containers;  // when the request asks for them
  std::vector<std::uint8_t> frame;              // the frame being copied, for the container
  std::string streamStem;                       // of the stream being walked

  bool Cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
  void Tell(std::uint64_t done, bool always) {
    if (!progress || (!always && done < told.done + kProgressStep)) return;
    told.done = std::min(done, told.total);
    progress(told);
  }
  void Problem(const std::string& where, const std::string& what) { log.problems.push_back(where + ": " + what); }
  int Type() const { return database->Where().type; }
  // "stream {GUID}, 0", after the type where there are several.
  std::string StreamPlace(const records::StreamKey& key) const {
    return (types ? db::TypeText(Type()) + " " : std::string()) + "stream " + FormatStreamId(key.guid, key.index);
  }
  // The output files' name before their extension: "{GUID}_0", with the
  // type in front where there are several.
  std::string Stem(const records::StreamKey& key) const {
    return (types ? "type" + std::to_string(Type()) + "_" : std::string()) + StreamFileStem(key);
  }
  void Line(ManifestRow row) {
    row.type = Type();
    const std::string line = ManifestLine(row, types, log.origin ? &*log.origin : nullptr, log.containers, request.clock);
    if (!manifest->Write(line.data(), line.size())) writeFailed = true;
  }
};

ManifestRow RowAt(const std::string& stream, const std::string& file, std::uint32_t block, std::uint64_t offset) {
  ManifestRow row;
  row.stream = stream, row.file = file, row.block = block, row.offset = offset;
  return row;
}

// Exports the chosen whole chunks of one data file as the walk meets them.
class BlockExport : public ChunkVisitor {
 public:
  BlockExport(Run& run, Tovi::FileIo& file, std::uint64_t fileSize, std::int32_t lastNodeOffset, std::uint32_t block,
              std::string stream, std::string relative, std::string stem)
      : run_(run), file_(file), fileSize_(fileSize), lastNodeOffset_(lastNodeOffset), block_(block),
        stream_(std::move(stream)),
        relative_(std::move(relative)), stem_(std::move(stem)) {
    for (const ChunkRef& c : run.request.chunks)
      if (c.block == block) wanted_.push_back(c.offset);
    std::sort(wanted_.begin(), wanted_.end());
    wanted_.erase(std::unique(wanted_.begin(), wanted_.end()), wanted_.end());
  }

  bool OnNode(const WalkedNode& node) override {
    if (run_.Cancelled() || run_.writeFailed) return false;
    run_.Tell(run_.walkedBefore + node.start, false);
    if (node.state != NodeState::Whole) return true;
    lastTime_ = records::GetS64(node.row.data(), Node::Time);
    if (!Chosen(node)) return true;
    Export(node);
    return !run_.writeFailed;
  }

  // The chosen chunks that no whole node stood at.
  std::vector<std::uint64_t> Missing() const {
    std::vector<std::uint64_t> missing;
    std::set_difference(wanted_.begin(), wanted_.end(), found_.begin(), found_.end(), std::back_inserter(missing));
    return missing;
  }
  std::optional<std::int64_t> LastTime() const { return lastTime_; }

 private:
  bool Chosen(const WalkedNode& node) {
    beforeRange_ = false;
    if (!run_.leadInOnly && Asked(node)) return true;
    beforeRange_ = std::any_of(run_.leadIn.begin(), run_.leadIn.end(),
                               [&](const LeadInSpan& span) { return span.Holds(block_, node.start); });
    return beforeRange_;
  }

  bool Asked(const WalkedNode& node) {
    const std::int64_t time = records::GetS64(node.row.data(), Node::Time);
    if (!TimeChosen(run_.request.from, run_.request.to, time)) return false;
    if (run_.request.chunks.empty()) return true;
    if (!std::binary_search(wanted_.begin(), wanted_.end(), node.start)) return false;
    found_.push_back(node.start);  // the walk only moves forward, so this stays sorted
    return true;
  }

  // Copies count bytes from the file's position into the hash and, when
  // given, an output file; false when the file held fewer. The bytes are read
  // straight into the output file's pending piece: no copy between.
  // With tee, the bytes are gathered there too.
  bool Copy(std::uint64_t count, Sha256& hash, OutputFile* to, std::vector<std::uint8_t>* tee = nullptr) {
    if (tee) tee->clear();
    while (count > 0) {
      const std::span<std::uint8_t> into = to ? to->Room() : std::span<std::uint8_t>(run_.piece);
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, into.size()));
      const std::size_t got = file_.Read(into.data(), want);
      hash.Update(into.data(), got);
      if (tee) tee->insert(tee->end(), into.data(), into.data() + got);
      if (to && !to->Commit(got)) run_.writeFailed = true;
      count -= got;
      if (got < want) return false;
    }
    return true;
  }

  OutputFile* Output(const std::string& name) {
    OutputFile* file = run_.out.File(name);
    if (!file) run_.writeFailed = true;
    return file;
  }

  void Export(const WalkedNode& node) {
    const ChunkFields fields = ReadChunkFields(node);
    ManifestRow row = RowAt(stream_, relative_, block_, node.start);
    row.time = fields.time;
    const std::uint32_t video = fields.videoSize, audio = fields.audioSize, meta = fields.metaSize;
    row.videoSize = video, row.streamCount = fields.streamCount, row.audioSize = audio, row.metaSize = meta;
    row.codec = fields.codec;
    row.frameKind = fields.frameKind;
    row.beforeRange = beforeRange_;

    // A chunk whose sizes or counts do not fit is skipped; one whose link
    // alone does not is taken as its sizes say, and the link is reported.
    const std::optional<db::ChunkMisfit> misfit = db::FitChunk(node, fileSize_, lastNodeOffset_);
    if (misfit && !misfit->PayloadsUsable()) row.reason = misfit->Text();
    if (misfit && misfit->PayloadsUsable()) run_.Problem(relative_ + " at " + std::to_string(node.start), misfit->Text());
    if (row.reason.empty()) {
      row.frameBytes = fields.FrameBytes();
      if (video > 0) row.output = stem_ + "." + fields.extension;
      Sha256 hash;
      file_.SeekFromBegin(static_cast<std::int64_t>(fields.payloadStart));
      bool whole = Copy(fields.infoBytes, hash, nullptr);
      std::vector<std::uint8_t>* tee = TeeFor(row);
      whole = whole && Copy(*row.frameBytes, hash, video > 0 ? Output(row.output) : nullptr, tee);
      whole = whole && Copy(audio, hash, audio > 0 ? Output(stem_ + ".audio.bin") : nullptr);
      whole = whole && Copy(meta, hash, meta > 0 ? Output(stem_ + ".meta.bin") : nullptr);
      if (run_.writeFailed) return;
      row.sha256 = hash.HexDigest();
      if (whole) {
        row.exported = true;
        if (tee) row.container = ToContainer(fields);
        ++run_.summary.chunksExported;
        if (beforeRange_) ++run_.summary.chunksBeforeRange;
        run_.summary.bytesExported += fields.PayloadBytes();
      } else {
        row.reason = "the file ended within the payload while it was read; the bytes it held were written";
      }
    }
    if (!row.exported) {
      ++run_.summary.chunksSkipped;
      run_.Problem(relative_ + " at " + std::to_string(node.start), row.reason);
    }
    run_.Line(row);
  }

  std::vector<std::uint8_t>* TeeFor(const ManifestRow& row) {
    if (!run_.containers || row.output.empty()) return nullptr;
    if (*row.frameBytes <= kContainerFrameLimit) return &run_.frame;
    run_.Problem(relative_ + " at " + std::to_string(row.offset), "a frame of " + std::to_string(*row.frameBytes) +
                                                                     " bytes is too large for the container");
    return nullptr;
  }

  std::string ToContainer(const ChunkFields& fields) {
    ContainerFrame frame;
    frame.stem = stem_, frame.extension = fields.extension, frame.time = fields.time;
    frame.keyKind = fields.frameKind == "I";
    frame.width = fields.width, frame.height = fields.height;
    frame.bytes = run_.frame;
    return run_.containers->Frame(frame);
  }

  Run& run_;
  Tovi::FileIo& file_;
  std::uint64_t fileSize_;
  std::int32_t lastNodeOffset_;
  std::uint32_t block_;
  std::string stream_, relative_, stem_;
  std::vector<std::uint64_t> wanted_, found_;
  std::optional<std::int64_t> lastTime_;  // of the last whole node walked
  bool beforeRange_ = false;              // the chunk being exported is in the lead-in
};

// A damaged range matters to the request when its lost time lies in the
// requested range: the one rule the timeline uses too.
bool InRange(const ExportRequest& request, const db::DamagedRange& range) {
  return range.Touches(request.from.value_or(INT64_MIN), request.to.value_or(INT64_MAX));
}

void AddDamage(Run& run, const std::string& stream, const std::string& relative, std::uint32_t block,
               const db::DamagedRange& range) {
  if (!InRange(run.request, range)) return;
  const std::int64_t lost =
      range.TimeLostWithin(run.request.from.value_or(INT64_MIN), run.request.to.value_or(INT64_MAX));
  run.log.damage.push_back({stream, relative, block, range, run.Type()});
  ++run.summary.damagedRanges;
  run.summary.damagedBytes += range.Bytes();
  run.summary.timeLost = db::AddSaturating(run.summary.timeLost, lost);
  ManifestRow row = RowAt(stream, relative, block, range.start);
  row.time = range.timeBefore;
  row.reason = "damaged: " + std::string(db::DamageReasonText(range.reason)) +
               (range.overruns ? " (the payload sizes run past the end of the file)" : "") + ", " +
               std::to_string(range.Bytes()) + " bytes up to " + std::to_string(range.end) + " skipped, " +
               std::to_string(lost) + " us lost";
  run.Line(row);
}

// The SHA-256 of a source file, or empty when it cannot be read.
std::string SourceHash(const std::string& path) {
  auto hash = HashFile(path);
  return hash ? hash->sha256 : std::string();
}

// sourceHash gives the data file's hash, taken while or before the walk reads.
void ExportBlock(Run& run, std::uint32_t block, const records::StreamKey& key, std::future<std::string> sourceHash) {
  const std::string path = run.database->BlockFilePath(block, kinds::FileKind::BlobData);
  const std::string relative = run.database->Relative(path);
  const std::string stream = FormatStreamId(key.guid, key.index);
  const db::SchemaEntry* record = run.database->FindBlock(block);
  const std::int64_t blockStart = record ? record->startTime : 0, blockEnd = record ? record->endTime : 0;
  Tovi::FileIo file;
  if (!file.Open(path)) {
    run.log.sources.push_back(DescribeSource(path, relative, ""));
    run.Problem(relative, "the data file of block " + FormatBlockId(block) + " cannot be opened; its chunks are missing");
    ++run.summary.chunksSkipped;
    if (run.request.chunks.empty() && !run.leadInOnly)
      for (const db::DamagedRange& range : db::WalkDataDamage(path, file, false, blockStart, blockEnd).ranges)
        AddDamage(run, stream, relative, block, range);
    return;
  }
  // Read once from start to end, then left out of the page cache: footage
  // that is only hashed and copied would push out what is worth keeping.
  file.Advise(Tovi::ReadAdvice::Sequential);
  struct DropBehind {
    const Tovi::FileIo& file;
    ~DropBehind() { file.Advise(Tovi::ReadAdvice::DontNeed); }
  } dropBehind{file};
  const std::uint64_t size = file.Size();
  const std::int32_t lastNode = ReadBlockHeader(file).LastNodeOffset();
  BlockExport exporter(run, file, size, lastNode, block, stream, relative, run.Stem(key));
  const db::DataFileDamage damage = db::WalkDataDamage(path, file, true, blockStart, blockEnd, &exporter);
  run.log.sources.push_back(DescribeSource(path, relative, sourceHash.get()));

  if (damage.walk.end == WalkEnd::Stopped || run.leadInOnly) return;
  if (!run.request.chunks.empty()) {
    for (std::uint64_t offset : exporter.Missing()) {
      ManifestRow row = RowAt(stream, relative, block, offset);
      row.reason = "no whole chunk node stands at this offset";
      run.Line(row);
      run.Problem(relative + " at " + std::to_string(offset), row.reason);
      ++run.summary.chunksSkipped;
    }
    return;
  }
  for (const db::DamagedRange& range : damage.ranges) AddDamage(run, stream, relative, block, range);
}

// A stream's container is closed as soon as its last block is walked: its
// muxer writes the file's head last, so its hash can only begin then, and it
// is taken while the next stream is walked.
void CloseContainer(Run& run) {
  if (!run.containers || run.streamStem.empty()) return;
  if (auto name = run.containers->Close(run.streamStem, run.log.problems, run.log.containerNotes))
    run.out.Adopt(*name);
}

// Closes the containers still open; each joins the files written.
void FinishContainers(Run& run) {
  if (!run.containers) return;
  for (const std::string& name : run.containers->Finish(run.log.problems, run.log.containerNotes))
    run.out.Adopt(name);
  run.containers.reset();
}

constexpr auto Fail = &Refusal<ExportSummary, ExportStatus>;

}  // namespace

ExportSummary ExportFootage(const ExportRequest& request, const ProgressFn& progress, const std::atomic<bool>* cancel) {
  const std::optional<db::Tree> tree = db::Tree::Open(request.source);
  if (!tree) return Fail(ExportStatus::NoDatabase, "no database at " + request.source);
  // Each type's jobs; with several types, a type that cannot be read is a
  // problem and the others are exported.
  struct TypeJobs {
    const db::Database* database;
    std::vector<StreamJob> jobs;
    std::vector<LeadIn> leads;  // one per job
  };
  const std::vector<db::Tree::Unread> unread = tree->Unreadable();
  if (!unread.empty() && !tree->SeveralTypes())
    return Fail(ExportStatus::NoDatabase, request.source + ": " + unread.front().why);
  std::vector<TypeJobs> types;
  bool anyJob = false;
  for (const db::Database& database : tree->types) {
    if (!database.Schema().Usable()) continue;
    types.push_back({&database, SelectStreams(database, request.stream, request.block), {}});
    anyJob = anyJob || !types.back().jobs.empty();
  }
  if (types.empty()) return Fail(ExportStatus::NoDatabase, request.source + ": " + db::kSchemaCut);
  if (!anyJob) return Fail(ExportStatus::NothingMatches, "no stream or block of the database matches");

  OutputFolder out;
  std::string message;
  const std::string databaseFolder = tree->root + "/Database";
  if (ExportStatus status = out.Prepare(request.outDir, databaseFolder, request.force, message);
      status != ExportStatus::Done)
    return Fail(status, message);

  Run run{request, progress, cancel, tree->SeveralTypes(), out};
  run.log.databaseRoot = tree->root;
  run.log.origin = source::OriginOf(tree->root);
  if (run.log.origin && request.imageVerified) {
    run.log.origin->verified = request.imageVerified;
    run.log.origin->hashes = request.imageHashes;
  }
  for (const db::Tree::Unread& type : unread) run.Problem(type.where->Relative(type.where->schemaFile), type.why);
  for (TypeJobs& type : types) {
    for (const StreamJob& job : type.jobs) {
      type.leads.push_back(FindLeadIn(*type.database, job, request));
      for (const LeadInSpan& span : type.leads.back().spans) {
        Tovi::FileIo file;
        const bool added = std::find(job.blocks.begin(), job.blocks.end(), span.block) == job.blocks.end();
        if (added && file.Open(type.database->BlockFilePath(span.block, kinds::FileKind::BlobData)))
          run.told.total += file.Size();
      }
    }
    if (run.types) run.log.types.push_back(type.database->Where().type);
    const std::string schema = type.database->Where().schemaFile;
    auto schemaHash = HashFile(schema);
    run.log.sources.push_back(
        DescribeSource(schema, type.database->Relative(schema), schemaHash ? schemaHash->sha256 : ""));
    for (const StreamJob& job : type.jobs)
      for (std::uint32_t block : job.blocks) {
        Tovi::FileIo file;
        if (file.Open(type.database->BlockFilePath(block, kinds::FileKind::BlobData))) run.told.total += file.Size();
      }
  }
  if (request.container) {
    std::string why;
    run.containers = MakeContainerWriter(*request.container, request.outDir, why);
    if (!run.containers) run.Problem("--container", why);
    run.log.containers = true;
  }
  run.manifest = out.File(kManifestName);
  const std::string header = ManifestHeader(run.types, run.log.origin ? &*run.log.origin : nullptr, run.log.containers, request.clock);
  if (!run.manifest || !run.manifest->Write(header.data(), header.size()))
    return Fail(ExportStatus::WriteFailed, "cannot write " + (out.Failure().empty() ? request.outDir : out.Failure()));
  run.Tell(0, true);

  // Every job's blocks in order, with the blocks before the range that hold
  // its lead-in; a job without blocks still says its problems.
  struct Item {
    const db::Database* database;
    const StreamJob* job;
    const LeadIn* lead;
    std::optional<std::uint32_t> block;
    bool first;        // the job's first item
    bool leadInOnly;   // a block before the range, walked only for the lead-in
  };
  std::vector<Item> items;
  for (const TypeJobs& type : types)
    for (std::size_t j = 0; j < type.jobs.size(); ++j) {
      const StreamJob& job = type.jobs[j];
      const LeadIn& lead = type.leads[j];
      const std::vector<std::uint32_t> blocks = BlocksWithLeadIn(job.blocks, lead);
      if (blocks.empty()) items.push_back({type.database, &job, &lead, std::nullopt, true, false});
      for (std::size_t b = 0; b < blocks.size(); ++b)
        items.push_back({type.database, &job, &lead, blocks[b], b == 0,
                         std::find(job.blocks.begin(), job.blocks.end(), blocks[b]) == job.blocks.end()});
    }
  // The walk reads and hashes in order on this thread, and the write-behind
  // hashes and writes on its own: two cores are busy already. With more
  // workers than that, the source files are hashed on them ahead of the walk;
  // with fewer, each file is hashed on one more thread while the walk reads
  // it, which on two cores costs less than reading it again later (measured:
  // 6 to 22 % less time from 3.5 to 14 GB).
  const unsigned workers = Tovi::WorkerCount(request.jobs);
  const bool ahead = workers > 2;
  std::atomic<bool> stopped{false};  // cancelled or a write failed: no more hashing
  auto hashing = [&](std::size_t i) -> std::future<std::string> {
    const Item& item = items[i];
    if (!item.block || stopped.load(std::memory_order_relaxed) || run.Cancelled()) return {};
    std::string path = item.database->BlockFilePath(*item.block, kinds::FileKind::BlobData);
    if (!ahead) return std::async(std::launch::async, [path = std::move(path)] { return SourceHash(path); });
    std::promise<std::string> hash;
    hash.set_value(SourceHash(path));
    return hash.get_future();
  };
  auto walking = [&](std::size_t i, std::future<std::string>&& hash) {
    const Item& item = items[i];
    run.database = item.database;
    if (item.first) {
      CloseContainer(run);
      run.streamStem = run.Stem(item.job->key);
      for (const std::string& problem : item.job->problems) run.Problem(run.StreamPlace(item.job->key), problem);
      if (!item.lead->missing.empty()) {
        run.Problem(run.StreamPlace(item.job->key), item.lead->missing);
        run.summary.notices.push_back(run.StreamPlace(item.job->key) + ": " + item.lead->missing);
      }
    }
    run.leadIn = item.lead->spans;
    run.leadInOnly = item.leadInOnly;
    if (!item.block || run.Cancelled() || run.writeFailed || !hash.valid()) {
      if (run.Cancelled() || run.writeFailed) stopped = true;
      return true;
    }
    run.told.block = *item.block;
    ExportBlock(run, *item.block, item.job->key, std::move(hash));
    run.walkedBefore += run.log.sources.back().size;
    run.Tell(run.walkedBefore, true);
    return true;
  };
  // The workers hash the files in the order of their places on the disk.
  std::vector<std::size_t> order;
  if (ahead)
    order = Tovi::DiskOrder(items.size(), [&](std::size_t i) {
      return items[i].block ? items[i].database->BlockFilePath(*items[i].block, kinds::FileKind::BlobData)
                            : std::string();
    });
  Tovi::RunOrdered(items.size(), ahead ? workers : 1, hashing, walking, order);
  ExportSummary& summary = run.summary;
  FinishContainers(run);
  summary.problems = run.log.problems.size();
  if (run.Cancelled()) summary.status = ExportStatus::Cancelled;
  if (summary.chunksExported + summary.chunksSkipped + summary.damagedRanges == 0 && !run.Cancelled() &&
      !run.writeFailed) {
    // Nothing matched: the folder is left as it was found.
    out.CloseAll();
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(request.outDir) / kManifestName, ec);
    out.RemoveIfUnused();
    return Fail(ExportStatus::NothingMatches, "no chunk of the database matches");
  }
  bool ok = !run.writeFailed && out.CloseAll();
  ok = ok && out.WriteText(kReportName, ReportText(request, run.log, summary, out.Files()));
  ok = out.Finish() && ok;
  // Only what was written whole is named as written.
  for (const OutputFolder::Written& w : out.Files())
    if (w.whole) summary.files.push_back(w.name);
  if (out.SumsWritten()) summary.files.push_back(kSumsName);
  if (!ok) {
    summary.status = ExportStatus::WriteFailed;
    summary.message = out.Failure().empty() ? "an output file could not be written in " + request.outDir
                                            : "cannot write " + out.Failure();
  }
  return summary;
}

}  // namespace merovin::footage
