/*
 * Builds a demo database from a plan and hands each finished file to a sink, so the same build can
 * go to disk or elsewhere. Blocks come first, one at a time, and leave their summaries behind; the
 * schema and last-write files are built from those and therefore come last. Planned damage is
 * noted while a block's image is still whole, then applied, and only then is the file handed over.
 * WriteDatabaseTree supplies the sink that writes to disk and makes the requested folders at the
 * end.
 */
#include "mkdb/Database.h"

#include <filesystem>
#include <fstream>

#include "mkdb/BlockFiles.h"
#include "mkdb/SchemaFiles.h"
#include "records/ValueForms.h"

namespace merovin::mkdb {
namespace {

// Less than the 77 bytes of a node, so the cut falls inside the node itself and no stream info or
// payload of that chunk is left.
constexpr std::uint64_t kTruncatedNodeBytes = 30;

// Works out what a reader meets at the damage from the layout's node and garbage positions. It
// needs the data image before CutTruncatedFile shortens it.
DamageNote NoteFor(const DamagePlan& d, const Plan& plan, const DataImage& data) {
  DamageNote note{d.kind, KindFile(plan.options.type, kinds::FileKind::BlobData, plan.blocks[d.block].id)};
  note.node = d.node;
  note.block = plan.blocks[d.block].id;
  const std::uint64_t start = data.nodeStarts[d.node];
  switch (d.kind) {
    case DamageKind::NodeSizeField:
      note.offset = note.resume = start;
      break;
    case DamageKind::StreamInfoSizeField:  // the scan resumes behind both stream infos read
      note.offset = start;
      note.resume = start + 2 * records::VideoStreamInfo::kSize;
      break;
    case DamageKind::GarbageUnaligned:
    case DamageKind::GarbageAcrossScanPieces:
      // The scan starts at the first torn-write byte. Those bytes hold no zero, so it first finds
      // 77 at the node itself: garbage at 1000 before a node at 1007 gives length 7 and resync
      // 1007.
      note.offset = note.resume = data.garbageStarts[d.node];
      note.length = start - note.offset;
      break;
    case DamageKind::TruncatedDataFile:
      // The length is the file size after the cut: a last node at 5000 gives 5030. Nothing follows
      // it to resynchronise on, so the scan below is skipped.
      note.offset = start;
      note.length = start + kTruncatedNodeBytes;
      return note;
    case DamageKind::SchemaChecksum:
      break;
  }
  // 0 stands for no 77 found; a real hit cannot be 0, since the scan starts behind the block
  // header.
  note.resync = FindNodeSizeField(data.bytes, note.resume).value_or(0);
  return note;
}

// Takes the last node's position from the header already serialised in data, so the cut agrees
// with what a reader finds there.
void CutTruncatedFile(const Plan& plan, std::uint32_t b, Bytes& data) {
  for (const DamagePlan& d : plan.damage)
    if (d.kind == DamageKind::TruncatedDataFile && d.block == b)
      data.resize(LoadU32At(data, records::BlockHeader::LastNodeOffset.offset) + kTruncatedNodeBytes);
}

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::error_code ec;
  // The error code is not looked at: if the folder is missing, the open fails, the write does
  // nothing and the flush below returns false.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

std::string Grouped(std::uint64_t v) { return FormatGroupedNumber(static_cast<std::int64_t>(v)); }

}  // namespace

std::string DamageNote::Describe() const {
  const std::string chunk = "chunk " + std::to_string(node);
  const std::string scan = "; a scan from " + Grouped(resume) + " finds 77 at " + Grouped(resync);
  switch (kind) {
    case DamageKind::NodeSizeField:
      return file + ": " + chunk + " at " + Grouped(offset) + " has the size field 76" + scan;
    case DamageKind::StreamInfoSizeField:
      return file + ": " + chunk + " at " + Grouped(offset) + " has a second stream info whose size field is 41" +
             scan;
    case DamageKind::GarbageUnaligned:
    case DamageKind::GarbageAcrossScanPieces:
      return file + ": " + Grouped(length) + " torn-write bytes at " + Grouped(offset) + " before " + chunk + scan;
    case DamageKind::TruncatedDataFile:
      return file + ": ends " + std::to_string(kTruncatedNodeBytes) + " bytes into " + chunk + " at " +
             Grouped(offset) + " (file size " + Grouped(length) + ")";
    case DamageKind::SchemaChecksum:
      return file + ": stored CRC byte at " + Grouped(offset) + " changed";
  }
  return file;
}

bool BuildDatabase(const Options& options, const FileSink& sink, DatabaseSummary& summary) {
  const Plan plan = MakePlan(options);
  std::vector<BlockSummary> summaries;
  summary = {};
  const bool checkDamage = !options.damageKinds.empty();
  // A file that --damage-kind leaves out, or turns into a folder, is not
  // handed to the sink.
  auto put = [&](const std::string& relative, const Bytes& bytes) {
    // The sets are looked up at the time of the call, so damage has to be recorded before its file
    // is put. A file held back counts as success and the build goes on.
    const CheckDamage& d = summary.checkDamage;
    return d.leftOut.contains(relative) || d.folders.contains(relative) || sink(relative, bytes);
  };
  for (std::uint32_t b = 0; b < plan.blocks.size(); ++b) {
    BlockImages images = BuildBlock(plan, b);
    // The note comes before the cut and before DamageBlockFiles, because its offsets and its scan
    // refer to the block as it was laid out.
    for (const DamagePlan& d : plan.damage)
      if (d.kind != DamageKind::SchemaChecksum && d.block == b) summary.damage.push_back(NoteFor(d, plan, images.data));
    CutTruncatedFile(plan, b, images.data.bytes);
    if (checkDamage) DamageBlockFiles(plan, b, images, summary.checkDamage);
    const std::uint32_t id = plan.blocks[b].id;
    if (!put(KindFile(options.type, kinds::FileKind::BlobIndex, id), images.index) ||
        !put(KindFile(options.type, kinds::FileKind::BlobData, id), images.data.bytes) ||
        !put(KindFile(options.type, kinds::FileKind::BlobTimeline, id), images.timeline))
      return false;
    summary.blockFiles += 3;
    summaries.push_back(images.summary);
  }
  for (const auto& [relative, bytes] : summary.checkDamage.extra)
    if (!put(relative, bytes)) return false;
  summary.schemaFile = KindFile(options.type, kinds::FileKind::Schema);
  summary.lastWriteFile = KindFile(options.type, kinds::FileKind::LastWriteBlock);
  if (options.damage) {
    // Only the note is made here; this function does not change the byte itself.
    DamageNote note{DamageKind::SchemaChecksum, summary.schemaFile};
    note.offset = SchemaChecksumOffset(plan) + 3;  // the last of the four CRC bytes
    summary.damage.push_back(note);
  }
  if (options.gaps) summary.timeline = NoteTimeline(plan, summaries);
  Bytes schema = BuildSchemaFile(plan, summaries);
  Bytes lastWrite = BuildLastWriteFile(plan, summaries);
  // Both files are damaged before either is put, so that anything recorded for one of them is in
  // force when put looks it up.
  if (checkDamage) {
    DamageSchemaFile(plan, schema, summary.checkDamage);
    DamageLastWriteFile(plan, lastWrite, summary.checkDamage);
  }
  return put(summary.schemaFile, schema) && put(summary.lastWriteFile, lastWrite);
}

bool WriteDatabaseTree(const std::string& out, const Options& options, DatabaseSummary& summary,
                       std::string& error) {
  const std::filesystem::path root(out);
  std::error_code ec;
  // symlink_status does not follow links, so even a dangling link named Database counts as
  // present. Any answer but not_found refuses, also when the query itself fails.
  if (std::filesystem::symlink_status(root / "Database", ec).type() != std::filesystem::file_type::not_found) {
    error = (root / "Database").string() + " already exists; not overwriting a database";
    return false;
  }
  // A sink can return only true or false, so the path that failed is carried out through this
  // variable.
  std::string failed;
  auto sink = [&](const std::string& relative, const Bytes& bytes) {
    if (WriteFile(root / relative, bytes)) return true;
    failed = (root / relative).string();
    return false;
  };
  if (!BuildDatabase(options, sink, summary)) {
    error = "cannot write " + failed;
    return false;
  }
  for (const std::string& folder : summary.checkDamage.folders) {
    // create_directories also returns false when the folder already exists, which counts as a
    // failure here. The path is free because put held back the file of that name.
    if (!std::filesystem::create_directories(root / folder, ec)) {
      error = "cannot make folder " + (root / folder).string();
      return false;
    }
  }
  return true;
}

}  // namespace merovin::mkdb
