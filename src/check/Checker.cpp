#include "check/Checker.h"

#include <cassert>

#include "check/Reporter.h"
#include "database/DataDamage.h"
#include "records/ValueForms.h"

namespace merovin::check {

namespace {

// A finding of a check of the table: counted in the summary, then handed to
// the sink.
void Emit(const CheckControl& control, CheckSummary& summary, std::string_view id, std::string file,
          std::optional<std::uint64_t> offset, std::optional<std::uint32_t> blockId, std::string message, int type) {
  const CheckInfo* info = FindCheck(id);
  assert(info);
  const Finding finding{info->severity, info->id, std::move(file), offset, blockId, std::move(message), type};
  ++(finding.severity == Severity::Error ? summary.errors : summary.warnings);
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
  total.bytesLost += s.bytesLost;
  total.timeLost = db::AddSaturating(total.timeLost, s.timeLost);
}

std::string BlockText(std::uint32_t id) { return id == records::kNoBlockId ? "none" : FormatBlockId(id); }

CheckSummary CheckDatabase(const db::Database& database, const CheckControl& control) {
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
