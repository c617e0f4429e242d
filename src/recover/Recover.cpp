/*
 * Turns the chunks a carve finds in a source into per-stream output files, a manifest and a
 * report. RecoverFootage checks the request, carves the chosen areas through Gather, which filters
 * the chunks and holds them in memory, then sorts them by stream and run and passes joined runs to
 * Writer. Writer reads the payloads from the source a second time, so the readers must outlive the
 * carve. Gather and Writer fill the same RecoverSummary. Output files are closed before the report
 * is formed, because it lists their hashes and sizes.
 */
#include "recover/Recover.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <sstream>

#include "base/Refusal.h"
#include "export/ChunkFields.h"
#include "export/ExportLog.h"
#include "export/KeyFrame.h"
#include "export/OutputFolder.h"
#include "export/Selection.h"
#include "records/Access.h"
#include "records/Layouts.h"
#include "records/ValueForms.h"
#include "recover/ScanSource.h"
#include "source/Source.h"

namespace merovin::recover {
namespace {

using footage::ChunkFields;
using footage::ExportStatus;
using footage::ManifestRow;
using footage::OutputFile;
using footage::OutputFolder;

// "{GUID}, 0" when the stream index is known (a block header named it);
// the GUID alone when only a node's AvId did.
std::string StreamText(const CarvedChunk& c) {
  return c.indexKnown ? FormatStreamId(c.stream.guid, c.stream.index) : c.stream.guid.ToString(1);
}
// The stem shared by a chunk's video, audio and meta files. It splits on indexKnown as StreamText
// does, so that a guessed index 0 never shows up in a file name.
std::string StreamStem(const CarvedChunk& c) {
  return c.indexKnown ? footage::StreamFileStem(c.stream) : c.stream.guid.ToString(1);
}

// One kept chunk. The shared area keeps its reader alive after the scan has moved on, since Writer
// reads the payload through it later. Positions in chunk and fields count from the area's start;
// only sourceOffset can be compared between areas.
struct Found {
  CarvedChunk chunk;  // offsets in its area (in the source when area is null)
  ChunkFields fields;
  std::string stream;
  std::shared_ptr<const ScanArea> area;
  std::uint64_t sourceOffset = 0;  // the node's place in the source
};

// Keeps the chunks the request asks for, each area's with its place in the
// source; a chunk at a place already recovered from a deleted file is not
// taken again.
class Gather final : public CarveSink {
 public:
  Gather(const RecoverRequest& request, std::optional<footage::StreamPattern> pattern, RecoverSummary& summary)
      : request_(request), pattern_(std::move(pattern)), summary_(summary) {}
  // The area carved next (null: the whole source); chunks in allocated
  // blocks are left out when allocated is given.
  void Begin(std::shared_ptr<const ScanArea> area, const VolumeAreas* allocated) {
    area_ = std::move(area);
    allocated_ = allocated;
  }
  // Each Carve counts its runs from 0, so the base moves past the numbers just used: after a carve
  // of 3 runs (0 to 2) the next one starts at 4. Without this, chunks of two areas would share a
  // run number and be sorted and joined as one run.
  void End(const CarveResult& carved) { runBase_ += carved.runs + 1; }

  void OnChunk(const CarvedChunk& chunk) override {
    // A pattern with an index takes only chunks whose index a block header gave. Without one the
    // carver leaves the index at 0, which must not pass for a match with a request for stream 0.
    if (pattern_ && !(pattern_->guid == chunk.stream.guid &&
                      (!pattern_->index || (chunk.indexKnown && *pattern_->index == chunk.stream.index))))
      return;
    ChunkFields fields = footage::ReadChunkFields(chunk.AsWalked());
    if (!footage::TimeChosen(request_.from, request_.to, fields.time)) return;
    Found f{chunk, std::move(fields), StreamText(chunk), area_, area_ ? area_->SourceOffset(chunk.offset) : chunk.offset};
    // Must use the base of the carve now running; End moves it only after Carve has returned.
    f.chunk.run += runBase_;
    // The order of the cases matters. A chunk from a deleted file is noted by its source offset,
    // so that a later scan of free space or of the whole volume meets it as a duplicate. That test
    // comes before the allocation test, so such a chunk counts in duplicates and not in leftOut.
    if (area_ && !area_->deletedFile.empty()) {
      f.chunk.foundBy = FoundBy::DeletedFile;
      fromDeleted_.insert(f.sourceOffset);
    } else if (fromDeleted_.count(f.sourceOffset) != 0) {
      ++summary_.duplicates;
      return;
    } else if (allocated_ && allocated_->Allocated(f.sourceOffset)) {
      ++summary_.leftOut;
      return;
    }
    found.push_back(std::move(f));
  }
  std::vector<Found> found;

 private:
  const RecoverRequest& request_;
  std::optional<footage::StreamPattern> pattern_;
  RecoverSummary& summary_;
  std::shared_ptr<const ScanArea> area_;
  // Set only for the scan of the whole volume; null for single areas and when no filesystem
  // opened, and then nothing is left out.
  const VolumeAreas* allocated_ = nullptr;
  std::uint64_t runBase_ = 0;
  // Source offsets of the nodes kept from deleted files. It can only catch repeats because those
  // files are carved before anything else.
  std::unordered_set<std::uint64_t> fromDeleted_;
};

// Bytes of the source that are hashed but not written pass through a piece
// of this size.
constexpr std::size_t kCopyPiece = std::size_t{1} << 20;

// Writes the chosen chunks and one manifest row for each chunk it handles, written or not. Start
// must have succeeded before WriteRun, as Line uses manifest_ without a check. failed_ is never
// reset: once set, it ends the current run's loop and, through Failed, the caller's.
class Writer {
 public:
  Writer(const RecoverRequest& request, const Tovi::Reader& source, OutputFolder& out, RecoverSummary& summary)
      : request_(request), source_(source), out_(out), summary_(summary) {}

  bool Start() {
    manifest_ = out_.File(footage::kManifestName);
    std::string header = footage::ManifestHeader(false, nullptr, false, request_.clock);
    // The extra columns go in front of the header's last character, just as Line inserts their
    // values into each row; the two must keep the same columns in the same order.
    header.insert(header.size() - 1, kRecoverColumns);
    return manifest_ && manifest_->Write(header.data(), header.size());
  }

  // One stream's run (or runs that go on one in the other), each in source
  // order.
  void WriteRun(const std::vector<const Found*>& run) {
    // Chunks before start are hashed and listed but not written. With five chunks and the first
    // key frame at index 2, chunks 0 and 1 get a reason and chunks 2 to 4 go to the files; with no
    // key frame start is 5 and none is written.
    const std::size_t start = DecodingStart(run);
    runGoesOn_ = false;
    for (std::size_t i = 0; i < run.size() && !failed_; ++i) {
      const Found& f = *run[i];
      ManifestRow row = RowOf(f);
      if (i < start) {
        row.reason = start < run.size() ? "before the first key frame of its run (" + keyText_ + ")"
                                        : "its run holds no key frame (" + keyText_ + ")";
        Copy(f, row, false);
      } else {
        Copy(f, row, true);
      }
      Line(row, f);
    }
  }

  bool Failed() const { return failed_ || out_.Failure().size() > 0; }

 private:
  ManifestRow RowOf(const Found& f) const {
    ManifestRow row;
    row.stream = f.stream;
    row.file = f.area && !f.area->deletedFile.empty() ? request_.source + f.area->deletedFile : request_.source;
    row.block = f.chunk.block.value_or(records::kNoBlockId);
    // With a known block the offset counts from its header, otherwise from the start of the area
    // or source. A header at 4096 and a node at 4185 give 89. Both positions are in the same area,
    // so the difference needs no mapping to the source.
    row.offset = f.chunk.block ? f.chunk.offset - f.chunk.blockOffset : f.chunk.offset;
    row.time = f.fields.time;
    row.videoSize = f.fields.videoSize, row.streamCount = f.fields.streamCount;
    row.audioSize = f.fields.audioSize, row.metaSize = f.fields.metaSize;
    row.codec = f.fields.codec, row.frameKind = f.fields.frameKind;
    row.frameBytes = f.fields.FrameBytes();
    return row;
  }

  // The first chunk of the run a decoder can start at: the first one for
  // frames that are no H.264 or H.265 byte stream and for a run without
  // frames; run.size() when there is none.
  std::size_t DecodingStart(const std::vector<const Found*>& run) {
    using footage::FrameCodec;
    // The units of the last H.264 or H.265 frame looked at, since a decoding start can show only
    // when the following frame is seen.
    std::optional<footage::FrameUnits> before;
    keyText_.clear();
    for (std::size_t i = 0; i < run.size(); ++i) {
      const FrameCodec codec = footage::CodecOfExtension(run[i]->fields.extension);
      if (codec != FrameCodec::H264 && codec != FrameCodec::H265) {
        if (run[i]->fields.videoSize == 0) continue;  // audio or meta alone: judged by the frames around it
        return i;
      }
      keyText_ = footage::KeyFrameText(codec);
      const footage::FrameUnits units = footage::ScanFrameUnits(Frame(*run[i]), codec);
      // A frame that is no Annex B byte stream cannot be judged by its units, so the run is taken
      // from there on.
      if (!units.annexB || footage::IsDecodingStart(units)) return i;
      if (before && footage::IsStartBeforeKeySlice(*before, units)) return i - 1;
      before = units;
    }
    // An empty keyText_ means no H.264 or H.265 frame was met. Having come this far, the run then
    // holds no video at all and is written from its first chunk.
    return keyText_.empty() ? 0 : run.size();
  }

  // The span points into frame_ and holds only until the next call. The frame lies behind the
  // stream infos, hence infoBytes is skipped; a short read gives a shorter span, not an error.
  std::span<const std::uint8_t> Frame(const Found& f) {
    frame_.resize(static_cast<std::size_t>(f.fields.FrameBytes()));
    const std::size_t got = Source(f).ReadAt(f.fields.payloadStart + f.fields.infoBytes, frame_.data(), frame_.size());
    return {frame_.data(), got};
  }

  OutputFile* Output(const std::string& name) {
    OutputFile* file = out_.File(name);
    // The copy that asked for the file then gets null and only hashes; failed_ makes the outer
    // Copy return before the chunk is counted as exported.
    if (!file) failed_ = true;
    return file;
  }

  // Hashes count bytes from at, into the file when given; false when the
  // source gave fewer.
  const Tovi::Reader& Source(const Found& f) const { return f.area ? *f.area->reader : source_; }

  // Moves at forward by what was read, so that calls in a row walk through the payloads without a
  // gap. Without a file the bytes pass through piece_: 2.5 MiB take reads of 1, 1 and 0.5 MiB.
  bool Copy(const Tovi::Reader& source, std::uint64_t& at, std::uint64_t count, footage::Sha256& hash,
            OutputFile* to) {
    while (count > 0) {
      // With a file, the source is read straight into the file's own room and Commit is told how
      // much of it counts, which saves a copy.
      const std::span<std::uint8_t> into = to ? to->Room() : std::span<std::uint8_t>(piece_);
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, into.size()));
      const std::size_t got = source.ReadAt(at, into.data(), want);
      hash.Update(into.data(), got);
      if (to && !to->Commit(got)) failed_ = true;
      at += got;
      count -= got;
      // The bytes of a short read are already hashed and committed at this point; only the rest of
      // the payload is given up.
      if (got < want) return false;
    }
    return true;
  }

  // Hashes stream infos, frame, audio and meta in their order in the source, so the digest covers
  // the same bytes whether or not the chunk is written. The infos go into the hash only, never
  // into a file.
  void Copy(const Found& f, ManifestRow& row, bool write) {
    const ChunkFields& fields = f.fields;
    const std::string stem = StreamStem(f.chunk);
    if (write && fields.videoSize > 0) row.output = stem + "." + fields.extension;
    footage::Sha256 hash;
    std::uint64_t at = fields.payloadStart;
    const Tovi::Reader& source = Source(f);
    bool whole = Copy(source, at, fields.infoBytes, hash, nullptr);
    // After a short read the && skips the later parts together with their Output calls, so no
    // audio or meta file is asked for on behalf of a chunk already cut short.
    whole = whole && Copy(source, at, fields.FrameBytes(), hash,
                          write && fields.videoSize > 0 ? Output(row.output) : nullptr);
    whole = whole && Copy(source, at, fields.audioSize, hash,
                          write && fields.audioSize > 0 ? Output(stem + ".audio.bin") : nullptr);
    whole = whole && Copy(source, at, fields.metaSize, hash,
                          write && fields.metaSize > 0 ? Output(stem + ".meta.bin") : nullptr);
    if (failed_) return;
    row.sha256 = hash.HexDigest();
    if (!whole) {
      row.reason = "the source would not give every payload byte; the bytes it gave were written";
      row.output = write ? row.output : std::string();
    }
    if (write && whole) {
      row.exported = true;
      ++summary_.chunks;
      summary_.bytes += fields.PayloadBytes();
      Tally(f);
    } else {
      ++summary_.skipped;
      // A skipped chunk splits the run in the summary: of ten chunks with the fourth unreadable,
      // the first three make one entry and the last six another.
      runGoesOn_ = false;
    }
  }

  void Tally(const Found& f) {
    RecoveredRun* run = summary_.runs.empty() ? nullptr : &summary_.runs.back();
    // Runs joined across two blocks can differ in how they were found, one from a deleted file and
    // the next from free space, so foundBy also starts a new entry.
    if (!run || !runGoesOn_ || run->streamText != f.stream || run->foundBy != f.chunk.foundBy) {
      run = &summary_.runs.emplace_back();
      run->stream = f.chunk.stream;
      run->indexKnown = f.chunk.indexKnown;
      run->streamText = f.stream;
      run->foundBy = f.chunk.foundBy;
      run->first = run->last = f.fields.time;
      run->sourceOffset = f.sourceOffset;
    }
    runGoesOn_ = true;
    ++run->chunks;
    // Chunks come in source order, which need not be time order, so both ends are compared for
    // each chunk.
    run->first = std::min(run->first, f.fields.time);
    run->last = std::max(run->last, f.fields.time);
    StreamTally& t = tallies_[f.stream];
    // The first chunk sets both ends; otherwise the minimum and maximum would be taken against the
    // entry's starting values.
    if (t.chunks == 0) {
      t.stream = f.stream;
      t.first = t.last = f.fields.time;
    }
    ++t.chunks;
    t.first = std::min(t.first, f.fields.time);
    t.last = std::max(t.last, f.fields.time);
  }

  void Line(const ManifestRow& row, const Found& f) {
    std::string line = footage::ManifestLine(row, false, nullptr, false, request_.clock);
    line.insert(line.size() - 1,
                "," + std::to_string(f.sourceOffset) + "," + std::string(FoundByText(f.chunk.foundBy)));
    if (!manifest_->Write(line.data(), line.size())) failed_ = true;
  }

 public:
  // Keyed by the stream's text, so the summary lists the streams in the order of that text.
  std::map<std::string, StreamTally> tallies_;

 private:
  const RecoverRequest& request_;
  const Tovi::Reader& source_;
  OutputFolder& out_;
  RecoverSummary& summary_;
  OutputFile* manifest_ = nullptr;
  bool failed_ = false;
  bool runGoesOn_ = false;  // the last chunk written belongs to the run being written
  std::string keyText_;
  std::vector<std::uint8_t> frame_;
  std::vector<std::uint8_t> piece_ = std::vector<std::uint8_t>(kCopyPiece);
};

// What was scanned, as the report says it.
struct Scope {
  bool areas = false;        // a volume whose filesystem opened: its deleted files first
  bool unallocated = false;  // then its free runs; else the whole source
  std::string filesystem;
};

std::string ReportText(const RecoverRequest& request, const RecoverSummary& summary, std::uint64_t sourceSize,
                       const Scope& scope, const std::vector<OutputFolder::Written>& outputs) {
  std::ostringstream r;
  r << "Merovin footage recovery\n\n";
  r << "Source: " << request.source << " (" << sourceSize << " bytes, read only)\n";
  r << "Scanned: " << summary.scanned << " bytes";
  if (scope.areas)
    r << ": the content of " << summary.deletedFiles << " deleted files that the " << scope.filesystem
      << " filesystem still names (where no live file took their blocks), then "
      << (scope.unallocated ? "its unallocated space, " + std::to_string(summary.freeRuns) + " runs of free blocks, "
                                  "each on its own"
                            : std::string("the whole volume from start to end"));
  else
    r << ", from start to end";
  if (summary.unreadable) r << "; " << summary.unreadable << " bytes could not be read";
  r << "\n";
  if (summary.duplicates)
    r << "Found again in free space: " << summary.duplicates << " chunks of the deleted files, taken once\n";
  if (scope.areas && !scope.unallocated)
    r << "Left out: " << summary.leftOut << " chunks lying in blocks a live file uses (files the filesystem "
      << "still lists; give such a file itself as the source to carve it)\n";
  if (!request.stream.empty()) r << "Stream: " << request.stream << "\n";
  if (request.from) r << "From: " << request.clock.Iso(*request.from) << "\n";
  if (request.to) r << "To: " << request.clock.Iso(*request.to) << "\n";
  r << "\nHow chunks were found: deleted-file (in a deleted file that the filesystem still names; manifest.csv gives "
       "its path), carved-block (a data file's block header led to its run), "
       "carved-chunk (found without a header; its stream is its node's AvId, the stream index is not known).\n"
       "A chunk was taken only when its node, stream infos and payloads lay in the source as one run of bytes and "
       "the node behind it named it, or it said itself that it was the last of its block.\n";
  r << "\nRecovered: " << summary.chunks << " chunks, " << summary.bytes << " payload bytes, from "
    << summary.blocks << " block headers\n";
  r << "Skipped: " << summary.skipped << " chunks (manifest.csv gives each one's reason)\n";
  for (const StreamTally& t : summary.streams)
    r << "  " << t.stream << ": " << t.chunks << " chunks, " << request.clock.Iso(t.first) << " to "
      << request.clock.Iso(t.last) << "\n";
  // The list is taken before the report itself is written, so the report does not appear in it.
  r << "\nFiles written (SHA-256, size):\n";
  for (const OutputFolder::Written& w : outputs) r << "  " << w.name << "  " << w.sha256 << "  " << w.size << "\n";
  return r.str();
}

constexpr auto Failed = &Refusal<RecoverSummary, RecoverStatus>;

}  // namespace

RecoverSummary RecoverFootage(const RecoverRequest& request, const CarveProgressFn& progress,
                              const std::atomic<bool>* cancel) {
  std::optional<footage::StreamPattern> pattern;
  // An empty request leaves the pattern unset, and Gather then takes chunks of any stream.
  if (!request.stream.empty() && !(pattern = footage::ParseStreamPattern(request.stream)))
    return Failed(RecoverStatus::BadStream, "--stream: \"" + request.stream + "\" names no stream");
  ScanSource scan = OpenScanSource(request.source);
  if (!scan.reader) return Failed(RecoverStatus::SourceUnreadable, "cannot read " + request.source + ": " + scan.error);
  const Tovi::Reader* reader = scan.reader.get();
  if (!scan.volume && request.scan == ScanScope::Unallocated)
    return Failed(RecoverStatus::BadScan, "--scan unallocated: " + request.source +
                                              " is a file, not a disk image's volume: it has no unallocated space; "
                                              "--scan all, its default, scans the whole file");
  // For a volume, any scope but All means free space only; a plain file is scanned whole.
  const Scope scope{scan.areas != nullptr, scan.volume && request.scan != ScanScope::All, scan.filesystem};
  if (scope.unallocated && !scope.areas)
    return Failed(RecoverStatus::BadScan, "--scan unallocated: no filesystem of " + request.source +
                                              " opens, so its unallocated space is not known; --scan all scans "
                                              "the whole volume");

  // Prepared only after the request and source have been accepted, so those refusals leave the
  // output folder untouched.
  OutputFolder out;
  std::string message;
  switch (out.Prepare(request.outDir, request.source, request.force, message)) {
    case ExportStatus::Done: break;
    case ExportStatus::OutputExists: return Failed(RecoverStatus::OutputExists, message);
    case ExportStatus::WriteFailed: return Failed(RecoverStatus::WriteFailed, message);
    default: return Failed(RecoverStatus::OutputInvalid, message);
  }

  RecoverSummary summary;
  Gather gather(request, pattern, summary);
  const std::uint64_t total = reader->Size();
  auto carve = [&](const Tovi::Reader& from) {
    // Progress runs on across areas: 3 GiB scanned before and 1 GiB into this area is told as 4
    // GiB. Deleted files followed by the whole volume can add up to more than the source, hence
    // the cap at total.
    const std::uint64_t before = summary.scanned;
    CarveProgressFn told;
    if (progress)
      told = [&](const CarveProgress& p) { progress({std::min(total, before + p.done), total}); };
    const CarveResult carved = Carve(from, gather, told, cancel);
    gather.End(carved);
    summary.scanned += carved.scanned;
    summary.unreadable += carved.unreadable;
    // Cancelling ends the scanning only; the chunks gathered so far are still sorted, written and
    // reported.
    if (carved.cancelled) summary.status = RecoverStatus::Cancelled;
  };
  // A volume's deleted files first, so that their chunks keep that name
  // where free space holds them again; then each run of free blocks on its
  // own, or the whole volume.
  if (scope.areas) {
    ScanArea next;
    while (summary.status != RecoverStatus::Cancelled && scan.areas->Next(next, scope.unallocated)) {
      // Moved into shared ownership because each Found of this area keeps a reference, which
      // outlasts this loop.
      auto area = std::make_shared<const ScanArea>(std::move(next));
      ++(area->deletedFile.empty() ? summary.freeRuns : summary.deletedFiles);
      gather.Begin(area, nullptr);
      carve(*area->reader);
    }
  }
  if (!scope.unallocated && summary.status != RecoverStatus::Cancelled) {
    // With a null area the chunk offsets are source offsets already. The areas object now serves
    // to tell blocks in use; it is null when no filesystem opened.
    gather.Begin(nullptr, scan.areas.get());
    carve(*reader);
  }
  // The free space is less than the volume: the end is told as the end.
  if (progress && summary.status != RecoverStatus::Cancelled) progress({total, total});

  // Each stream's runs, the earliest first; each run in source order.
  std::vector<Found>& found = gather.found;
  std::map<std::uint64_t, std::int64_t> runTime;
  // try_emplace keeps the first time it meets, so a run is dated by its first kept chunk, not by
  // its earliest one.
  for (const Found& f : found) runTime.try_emplace(f.chunk.run, f.fields.time);
  std::vector<const Found*> order;
  order.reserve(found.size());
  // These pointers go into gather.found, which must not grow from here on.
  for (const Found& f : found) order.push_back(&f);
  // Chunks of one run compare equal, and the stable sort leaves them in the order they were found,
  // which is source order. Of a stream's runs 0 and 4, with first times 900 and 500, run 4 comes
  // first.
  std::stable_sort(order.begin(), order.end(), [&](const Found* a, const Found* b) {
    if (a->stream != b->stream) return a->stream < b->stream;
    const std::int64_t ta = runTime[a->chunk.run], tb = runTime[b->chunk.run];
    if (ta != tb) return ta < tb;
    return a->chunk.run < b->chunk.run;
  });
  // Counted from the kept chunks, so headers whose chunks were all filtered out do not count.
  // Header offsets repeat from area to area, so the area is part of the key.
  std::set<std::pair<const ScanArea*, std::uint64_t>> blocks;
  for (const Found& f : found)
    if (f.chunk.block) blocks.emplace(f.area.get(), f.chunk.blockOffset);
  summary.blocks = blocks.size();

  // A run goes on in the next one of its stream when that one's block
  // header names the block of the first as its previous one: the frames
  // run on across the two blocks, as they did in the chain.
  auto goesOn = [](const Found& a, const Found& b) {
    // Block 8 with prevBlock 7 carries on a run of block 7. Joining them lets frames at the start
    // of block 8 be written without a key frame of their own when block 7 already gave a decoding
    // start.
    return a.stream == b.stream &&
           (a.chunk.run == b.chunk.run || (a.chunk.block && b.chunk.block && b.chunk.prevBlock == *a.chunk.block));
  };
  Writer writer(request, *reader, out, summary);
  bool ok = writer.Start();
  for (std::size_t i = 0; ok && i < order.size();) {
    // Gathers the longest stretch in which each chunk goes on from its neighbour; [i, j) then goes
    // out as one run.
    std::size_t j = i + 1;
    while (j < order.size() && goesOn(*order[j - 1], *order[j])) ++j;
    writer.WriteRun({order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j)});
    ok = !writer.Failed();
    i = j;
  }
  for (auto& [name, tally] : writer.tallies_) summary.streams.push_back(tally);
  // CloseAll and Finish stand left of the && so that they run even after a failure; the report
  // stands right of it and is written only when the outputs succeeded.
  ok = out.CloseAll() && ok;
  ok = ok && out.WriteText(footage::kReportName, ReportText(request, summary, reader->Size(), scope, out.Files()));
  ok = out.Finish() && ok;
  for (const OutputFolder::Written& w : out.Files()) summary.files.push_back(w.name);
  if (!ok) {
    // A write failure replaces a Cancelled status.
    summary.status = RecoverStatus::WriteFailed;
    summary.message = out.Failure().empty() ? "an output file could not be written" : out.Failure();
  }
  return summary;
}

// The short text for the user. Counts of skipped chunks, deleted files and left-out chunks appear
// only when they are not zero; status and message are not part of it.
std::string RecoverSummaryText(const RecoverSummary& s, const std::string& outDir) {
  std::ostringstream out;
  out << "scanned: " << s.scanned << " bytes\n";
  out << "recovered: " << s.chunks << " chunks, " << s.bytes << " payload bytes, " << s.blocks << " block headers\n";
  if (s.skipped) out << "skipped: " << s.skipped << " chunks (see manifest.csv)\n";
  if (s.deletedFiles) out << "deleted files scanned: " << s.deletedFiles << "\n";
  if (s.leftOut) out << "left out: " << s.leftOut << " chunks in blocks a live file uses\n";
  for (const StreamTally& t : s.streams)
    out << "stream " << t.stream << ": " << t.chunks << " chunks, " << FormatIsoTime(t.first, false) << " to "
        << FormatIsoTime(t.last, false) << "\n";
  out << "written: " << outDir << " (" << s.files.size() << " files)\n";
  return out.str();
}

}  // namespace merovin::recover
