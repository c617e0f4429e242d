#include "check/Checker.h"

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

#include "check/Reporter.h"
#include "database/DataDamage.h"
#include "records/ValueForms.h"
#include "source/Source.h"

namespace merovin::check {

namespace {

void Count(CheckSummary& summary, Severity severity) {
  ++(severity == Severity::Error ? summary.errors : severity == Severity::Warning ? summary.warnings : summary.infos);
}

// A finding of a check of the table: counted in the summary, then handed to
// the sink.
void Emit(const CheckControl& control, CheckSummary& summary, std::string_view id, std::string file,
          std::optional<std::uint64_t> offset, std::optional<std::uint32_t> blockId, std::string message, int type) {
  const CheckInfo* info = FindCheck(id);
  assert(info);
  const Finding finding{info->severity, info->id, std::move(file), offset, blockId, std::move(message), type};
  Count(summary, finding.severity);
  if (control.sink) control.sink(finding);
}

}  // namespace

void Reporter::Report(std::string_view id, const std::string& path, std::optional<std::uint64_t> offset,
                      std::optional<std::uint32_t> blockId, std::string message) {
  Emit(control_, summary_, id, Relative(path), offset, blockId, std::move(message), database_.Where().type);
}

void AddUp(CheckSummary& total, const CheckSummary& s) {
  total.files += s.files;
  total.bytes += s.bytes;
  total.blocks += s.blocks;
  total.errors += s.errors;
  total.warnings += s.warnings;
  total.infos += s.infos;
  total.bytesLost += s.bytesLost;
  total.timeLost = db::AddSaturating(total.timeLost, s.timeLost);
}

std::string BlockText(std::uint32_t id) { return id == records::kNoBlockId ? "none" : FormatBlockId(id); }

namespace {

CheckSummary CheckOnce(const db::Database& database, const CheckControl& control) {
  Reporter reporter(database, control);
  CheckSchemaFile(reporter);
  const std::vector<BlockLink> links = CheckBlocks(reporter);
  if (!reporter.Cancelled()) {
    CheckChains(reporter, links);
    CheckLastWriteFile(reporter, links);
    CheckUnreferencedFiles(reporter);
  }
  reporter.Summary().cancelled = reporter.Cancelled();
  return reporter.Summary();
}

// What a recorder changes while it writes: the schema, the last-write-block
// file and the block files. Sizes and times of last write; a change between
// two looks means a read may have met a write half done.
std::vector<std::pair<std::uint64_t, std::optional<std::int64_t>>> Fingerprint(const db::Database& database) {
  std::vector<std::pair<std::uint64_t, std::optional<std::int64_t>>> marks;
  auto mark = [&](const std::string& path) {
    const Tovi::EntryStat stat = source::Stat(path);
    marks.emplace_back(stat.size, stat.modified);
  };
  mark(database.Where().schemaFile);
  mark(database.Where().lastWriteBlockFile);
  for (const db::SchemaEntry& e : database.Blocks())
    for (kinds::FileKind kind : db::kBlockFileKinds) mark(database.BlockFilePath(e.id, kind));
  return marks;
}

// Findings kept back until the check knows whether the files held still.
// Past this many they go to the sink as found, and are not read again.
constexpr std::size_t kMaxHeldFindings = 100000;
// Reads of a database that changes under the check: the first and at most
// two more.
constexpr int kMaxReads = 3;

struct HeldRun {
  std::vector<Finding> findings;
  bool overflowed = false;
  CheckSummary summary;
  bool stable = false;  // nothing the recorder writes changed during the run
};

// The schema is read again after the first look, so that a schema written
// before it is not taken for the one the run reads.
HeldRun RunHeld(const db::Database& given, const CheckControl& control) {
  HeldRun run;
  const auto before = Fingerprint(given);
  std::optional<db::Database> fresh = db::Database::Open(given.Where());
  const db::Database& database = fresh ? *fresh : given;
  CheckControl held = control;
  held.sink = [&](const Finding& f) {
    if (!run.overflowed && run.findings.size() < kMaxHeldFindings) {
      run.findings.push_back(f);
      return;
    }
    if (!run.overflowed) {
      for (const Finding& kept : run.findings)
        if (control.sink) control.sink(kept);
      run.findings.clear();
      run.overflowed = true;
    }
    if (control.sink) control.sink(f);
  };
  run.summary = CheckOnce(database, held);
  run.stable = Fingerprint(database) == before;
  return run;
}

bool SameFault(const Finding& a, const Finding& b) {
  return a.check == b.check && a.file == b.file && a.blockId == b.blockId;
}

}  // namespace

// A database that changes while it is read is read again, up to twice: a
// finding is only damage when a read that met no change finds it, or when
// every read found it.
CheckSummary CheckDatabase(const db::Database& database, const CheckControl& control) {
  // A database that no recorder writes (bNowWriting 0) holds still: its
  // findings go to the sink as they are found.
  const auto& schema = database.Schema().header;
  const std::size_t nowWriting = records::SchemaHeader::NowWriting.offset;
  if (schema.size() <= nowWriting || schema[nowWriting] != 1) return CheckOnce(database, control);
  HeldRun run = RunHeld(database, control);
  std::vector<Finding> earlier;
  for (int read = 1; read < kMaxReads && !run.stable && !run.overflowed && !run.summary.cancelled; ++read) {
    const bool faults = std::any_of(run.findings.begin(), run.findings.end(),
                                    [](const Finding& f) { return f.severity != Severity::Info; });
    if (!faults) break;
    earlier = std::move(run.findings);
    run = RunHeld(database, control);
    if (run.stable) earlier.clear();
  }
  if (run.overflowed) return run.summary;
  CheckSummary& summary = run.summary;
  summary.errors = summary.warnings = summary.infos = 0;
  for (const Finding& f : run.findings) {
    // A fault the read before did not meet came and went with a write.
    const bool passing = f.severity != Severity::Info && !earlier.empty() &&
                         std::none_of(earlier.begin(), earlier.end(), [&](const Finding& e) { return SameFault(e, f); });
    if (passing) continue;
    Count(summary, f.severity);
    if (control.sink) control.sink(f);
  }
  return summary;
}

CheckSummary CheckTree(const db::Tree& tree, const CheckControl& control) {
  CheckSummary total;
  std::uint64_t blocksTotal = 0;
  for (const db::Database& database : tree.types) blocksTotal += database.Blocks().size();
  // A type folder that cannot be read at all comes first: the findings of
  // the others do not cover it.
  for (const db::Location& where : tree.unopened)
    Emit(control, total, "schema.unopened", where.Relative(where.schemaFile), std::nullopt, std::nullopt,
         db::kSchemaUnopened, where.type);
  CheckControl part = control;
  for (const db::Database& database : tree.types) {
    if (control.progress)
      part.progress = [&control, &total, blocksTotal](const CheckProgress& p) {
        control.progress({total.blocks + p.blocksDone, blocksTotal, total.bytes + p.bytes});
      };
    const CheckSummary s = CheckDatabase(database, part);
    AddUp(total, s);
    total.cancelled = s.cancelled;
    if (s.cancelled) break;
  }
  return total;
}

}  // namespace merovin::check
