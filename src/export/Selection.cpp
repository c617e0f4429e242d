/*
 * Turns a request's stream text and block number into the list of jobs an export walks. The text
 * is parsed into a pattern and matched against the database's streams; each match has its blocks
 * put in order by the links in their data files' headers. A single requested block skips that step
 * and becomes a job of its own.
 */
#include "export/Selection.h"

#include <algorithm>
#include <cctype>

#include "records/ValueForms.h"

namespace merovin::footage {

// A pattern without an index matches all streams of its GUID.
bool StreamPattern::Matches(const records::StreamKey& key) const {
  return key.guid == guid && (!index || *index == key.index);
}

// Blanks and braces are dropped wherever they stand, then the text is cut at the first separator:
// "{GUID}, 12" becomes GUID and 12. A separator with nothing behind it is refused.
std::optional<StreamPattern> ParseStreamPattern(const std::string& text) {
  std::string compact;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c)) && c != '{' && c != '}') compact += c;
  StreamPattern pattern;
  const std::size_t cut = compact.find_first_of(",:_");
  if (!Tovi::Guid::Parse(compact.substr(0, cut), pattern.guid)) return std::nullopt;
  if (cut != std::string::npos) {
    const std::string number = compact.substr(cut + 1);
    // At most three digits, so stoi cannot overflow; "007" gives 7, while "256" passes here and
    // fails the range check below.
    if (number.empty() || number.size() > 3 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    const int value = std::stoi(number);
    if (value > 255) return std::nullopt;
    pattern.index = static_cast<std::uint8_t>(value);
  }
  return pattern;
}

std::string StreamFileStem(const records::StreamKey& key) {
  return key.guid.ToString(1) + "_" + std::to_string(key.index);
}

std::vector<db::Chain> StreamChains(const db::Database& database, const db::Database::Stream& stream) {
  std::vector<db::ChainLink> links;
  // stream.blocks holds positions in Blocks(), not block ids.
  for (std::size_t i : stream.blocks) {
    const std::uint32_t id = database.Blocks()[i].id;
    // A block whose header cannot be read keeps no links of its own but still goes into the list,
    // so it is not lost here.
    db::ChainLink link{id, records::kNoBlockId, records::kNoBlockId};
    if (auto file = db::ReadBlockFileHeader(database.BlockFilePath(id, kinds::FileKind::BlobData))) {
      link.prev = file->header.PrevBlockId();
      link.next = file->header.NextBlockId();
    }
    links.push_back(link);
  }
  std::vector<db::Chain> chains = db::FollowChains(links);
  auto startOf = [&](const db::Chain& chain) {
    const db::SchemaEntry* entry = chain.blocks.empty() ? nullptr : database.FindBlock(chain.blocks.front());
    // A chain that is empty or whose first block the schema lacks sorts as time 0. Chains with
    // equal times keep the order FollowChains gave them.
    return entry ? entry->startTime : 0;
  };
  std::stable_sort(chains.begin(), chains.end(),
                   [&](const db::Chain& a, const db::Chain& b) { return startOf(a) < startOf(b); });
  return chains;
}

namespace {

// A stream's job: its blocks chain by chain.
StreamJob ChainOrder(const db::Database& database, const db::Database::Stream& stream) {
  StreamJob job{stream.key, {}, {}};
  for (const db::Chain& chain : StreamChains(database, stream)) {
    job.blocks.insert(job.blocks.end(), chain.blocks.begin(), chain.blocks.end());
    // A loop is reported but does not stop the job: the blocks are already in it.
    if (chain.cycle && !chain.blocks.empty())
      job.problems.push_back("the chain links from block " + FormatBlockId(chain.blocks.back()) +
                             " back into itself; each block is read once");
  }
  return job;
}

}  // namespace

std::vector<StreamJob> SelectStreams(const db::Database& database, const std::string& stream,
                                     std::optional<std::uint32_t> block) {
  std::optional<StreamPattern> pattern;
  if (!stream.empty()) {
    pattern = ParseStreamPattern(stream);
    if (!pattern) return {};
  }
  std::vector<StreamJob> jobs;
  if (block) {
    const db::SchemaEntry* entry = database.FindBlock(*block);
    // When both a stream and a block are given, the block has to belong to the stream, or nothing
    // is selected.
    if (!entry || (pattern && !pattern->Matches(entry->stream))) return {};
    jobs.push_back({entry->stream, {*block}, {}});
    return jobs;
  }
  for (const db::Database::Stream& s : database.Streams())
    if (!pattern || pattern->Matches(s.key)) jobs.push_back(ChainOrder(database, s));
  return jobs;
}

}  // namespace merovin::footage
