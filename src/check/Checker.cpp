#include "check/Checker.h"

#include <cassert>

#include "check/Reporter.h"
#include "views/ValueForms.h"

namespace merovin::check {

void Reporter::Report(std::string_view id, const std::string& path, std::optional<std::uint64_t> offset,
                      std::optional<std::uint32_t> blockId, std::string message) {
  const CheckInfo* info = FindCheck(id);
  assert(info);
  Finding finding{info->severity, info->id, Relative(path), offset, blockId, std::move(message)};
  ++(finding.severity == Severity::Error ? summary_.errors : summary_.warnings);
  if (control_.sink) control_.sink(finding);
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

}  // namespace merovin::check
