// The chains that the block headers link: every link must name a block of
// the schema, of the same stream, that links back; a stream has one start
// and no chain comes back on itself.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "check/Reporter.h"
#include "records/ValueForms.h"

namespace merovin::check {
namespace {

using Fields = records::BlockHeader;

class ChainCheck {
 public:
  ChainCheck(Reporter& r, const std::vector<BlockLink>& links) : r_(r), links_(links) {
    for (const BlockLink& link : links)
      if (link.linked) byId_.emplace(link.id, &link);
  }

  void Links() {
    for (const BlockLink& a : links_) {
      if (!a.linked) continue;
      Link(a, a.prev, Fields::PrevBlockId, Fields::NextBlockId);
      Link(a, a.next, Fields::NextBlockId, Fields::PrevBlockId);
    }
  }

  void Starts() {
    std::map<records::StreamKey, const BlockLink*> firstStart;
    for (const BlockLink& a : links_) {
      if (!a.linked || a.prev != records::kNoBlockId) continue;
      auto [at, first] = firstStart.emplace(a.stream, &a);
      if (!first)
        Report("chain.multiple-starts", a, Fields::PrevBlockId,
               "stream " + FormatStreamId(a.stream.guid, a.stream.index) + ": expected one chain start (block " +
                   BlockText(at->second->id) + "), found another without a previous block");
    }
  }

  void Cycles() {
    std::vector<db::ChainLink> chainLinks;
    for (const BlockLink& a : links_)
      if (a.linked) chainLinks.push_back({a.id, a.prev, a.next});
    for (const db::Chain& chain : db::FollowChains(chainLinks)) {
      // FollowChains ends a chain at any block already placed; only one that
      // comes back into its own chain is a cycle (not one that runs into another).
      if (!chain.cycle || chain.blocks.empty()) continue;
      const BlockLink& last = *byId_.at(chain.blocks.back());
      if (std::find(chain.blocks.begin(), chain.blocks.end(), last.next) == chain.blocks.end()) continue;
      Report("chain.cycle", last, Fields::NextBlockId,
             "uNextBlockId: expected a block not yet passed or none, found " + BlockText(last.next) +
                 ", which comes back into a chain of " + std::to_string(chain.blocks.size()) + " blocks");
    }
  }

 private:
  void Report(std::string_view id, const BlockLink& a, const records::Field& field, std::string message) {
    r_.Report(id, r_.Database().BlockFilePath(a.id, a.from), field.offset, a.id, std::move(message));
  }

  // a's field names b; b's back field must name a.
  void Link(const BlockLink& a, std::uint32_t b, const records::Field& field, const records::Field& back) {
    if (b == records::kNoBlockId) return;
    const std::string name(field.name);
    if (!r_.Database().FindBlock(b)) {
      Report("chain.unknown-block", a, field,
             name + ": expected a block of the schema or none, found " + BlockText(b));
      return;
    }
    const auto at = byId_.find(b);
    if (at == byId_.end()) return;  // its files hold no header: reported with them
    const BlockLink& other = *at->second;
    if (!(other.stream == a.stream))
      Report("chain.cross-stream", a, field,
             name + " names " + BlockText(b) + ": expected a block of stream " +
                 FormatStreamId(a.stream.guid, a.stream.index) + ", found one of " +
                 FormatStreamId(other.stream.guid, other.stream.index));
    const std::uint32_t backId = &back == &Fields::PrevBlockId ? other.prev : other.next;
    if (backId != a.id)
      Report("chain.link-mismatch", a, field,
             name + " names " + BlockText(b) + ": expected its " + std::string(back.name) + " to name " +
                 BlockText(a.id) + ", found " + BlockText(backId));
  }

  Reporter& r_;
  const std::vector<BlockLink>& links_;
  std::unordered_map<std::uint32_t, const BlockLink*> byId_;
};

}  // namespace

void CheckChains(Reporter& r, const std::vector<BlockLink>& links) {
  ChainCheck check(r, links);
  check.Links();
  check.Starts();
  check.Cycles();
}

}  // namespace merovin::check
