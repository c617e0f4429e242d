#include "check/NodeFitChecks.h"

namespace merovin::check {

void NodeFitTally::Take(const WalkedNode& node) {
  const std::optional<db::ChunkMisfit> misfit = db::FitChunk(node, fileSize_, lastNodeOffset_);
  // Payloads that run past the file's end are where the file was cut: the
  // walk's own findings say so.
  if (!misfit || misfit->kind == db::ChunkMisfit::Kind::PayloadPastEnd) return;
  Tally& tally = misfit->IsLink() ? links_ : counts_;
  if (tally.nodes++ == 0) tally.first = misfit;
}

void NodeFitTally::Report(Reporter& r, const std::string& path, std::uint32_t blockId) const {
  for (const auto& [id, tally] : {std::pair{"data.next-link", &links_}, std::pair{"data.stream-count", &counts_}}) {
    if (!tally->first) continue;
    std::string message = "chunk node: " + tally->first->Text();
    if (tally->nodes > 1) message += "; and " + std::to_string(tally->nodes - 1) + " more nodes";
    r.Report(id, path, tally->first->start, blockId, std::move(message));
  }
}

}  // namespace merovin::check
