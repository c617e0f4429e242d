/*
 * Judges how one host file changed between two looks, and turns a follow's chunk events into block
 * end times and a status line. StampOf takes a snapshot, and ChangeOf compares an earlier one with
 * a later one. TakeNewestChunks gathers the newest time of each block in a map that the caller
 * keeps between calls, and StretchToChunks applies that map to a timeline. FollowPace keeps its
 * own short history of looks, from which Text words the status.
 */
#include "live/FollowFile.h"

#include <algorithm>
#include <cstdio>

#include "base/HostFiles.h"
#include "records/ValueForms.h"

#ifdef _WIN32
#include <windows.h>

#include "base/PathWin.h"
#else
#include <sys/stat.h>
#endif

namespace merovin::live {
namespace {

// The number that tells one file from another on the host, whatever its
// name: a file written anew under the same name has another one.
std::uint64_t IdentityOf(const std::string& path) {
#ifdef _WIN32
  const std::wstring wide = Tovi::WidePath(path);
  if (wide.empty()) return 0;
  // Asking for attributes alone and sharing read, write and delete lets this handle live beside a
  // writer's, and does not keep the writer from renaming or deleting the file meanwhile.
  HANDLE h = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(h, &info) != 0;
  ::CloseHandle(h);
  if (!known) return 0;
  const std::uint64_t index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  // Multiplying by an odd number maps 64-bit values one to one, so two different indexes on one
  // volume never give the same result. The product is formed before the XOR.
  return index * 0x9E3779B97F4A7C15u ^ info.dwVolumeSerialNumber;
#else
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_ino) * 0x9E3779B97F4A7C15u ^ static_cast<std::uint64_t>(st.st_dev);
#endif
}

}  // namespace

FileStamp StampOf(const std::string& path) {
  FileStamp stamp;
  const Tovi::EntryStat stat = Tovi::Host::Stat(path);
  if (stat.kind != Tovi::EntryKind::File) return stamp;
  stamp.present = true;
  stamp.size = stat.size;
  stamp.modified = stat.modified;
  stamp.identity = IdentityOf(path);
  return stamp;
}

// The order of the tests matters: identity comes before size, so a new file that happens to be
// longer is Replaced and not Grown. With one identity, 100 bytes then 80 is Replaced, and 100 then
// 140 is Grown. An identity of 0 on either side leaves the verdict to size and time.
FileChange ChangeOf(const FileStamp& before, const FileStamp& now) {
  if (!now.present) return FileChange::Vanished;
  if (!before.present) return FileChange::Replaced;
  if (before.identity != 0 && now.identity != 0 && before.identity != now.identity) return FileChange::Replaced;
  if (now.size < before.size) return FileChange::Replaced;
  if (now.size > before.size) return FileChange::Grown;
  return now.modified == before.modified ? FileChange::Same : FileChange::Rewritten;
}

void TakeNewestChunks(std::span<const FollowEvent> events, std::map<std::uint32_t, std::int64_t>& newest) {
  for (const FollowEvent& e : events) {
    if (e.kind == FollowKind::Opened || e.kind == FollowKind::Reused || e.kind == FollowKind::Removed) {
      newest.erase(e.blockId);
    } else if (e.kind == FollowKind::Chunk) {
      auto [at, added] = newest.emplace(e.blockId, e.time);
      if (!added) at->second = std::max<std::int64_t>(at->second, e.time);
    }
  }
}

void StretchToChunks(timeline::StreamTimeline& stream, const std::map<std::uint32_t, std::int64_t>& newest) {
  bool stretched = false;
  for (timeline::BlockSpan& block : stream.blocks) {
    const auto at = newest.find(block.id);
    // Only a newest time behind the block's end moves it. A block 1000 to 1000 with newest 1500
    // becomes 1000 to 1500; a gap 1000 to 4000 then starts at 1500, while a gap 1200 to 1400
    // shrinks to nothing and is erased.
    if (at == newest.end() || at->second <= block.time.end || at->second < block.time.start) continue;
    block.time.end = at->second;
    stream.recorded.push_back(block.time);
    // A gap that the block now covers is recorded time.
    for (timeline::TimeRange& gap : stream.gaps)
      if (gap.start >= block.time.start && gap.start < block.time.end) gap.start = std::min<std::int64_t>(block.time.end, gap.end);
    std::erase_if(stream.gaps, [](const timeline::TimeRange& gap) { return gap.end <= gap.start; });
    stretched = true;
  }
  if (!stretched) return;
  stream.recorded = timeline::MergeRanges(std::move(stream.recorded), 0);
}

void FollowPace::Take(std::span<const FollowEvent> events, double seconds) {
  std::uint64_t chunks = 0;
  for (const FollowEvent& e : events) {
    if (e.kind != FollowKind::Chunk) continue;
    ++chunks;
    last_ = Block{e.blockId, e.stream};
    if (e.file == shownFile_) shown_ = last_;
  }
  // A look without chunks is kept too, so the pace falls once writing stops.
  looks_.push_back({seconds, chunks});
  // The oldest look kept starts the span counted; its own chunks came before it.
  while (looks_.size() > 2 && seconds - looks_[1].seconds >= kWindowSeconds) looks_.pop_front();
  // Bounds the memory when looks come in quick succession; the span counted is then shorter than
  // the window.
  constexpr std::size_t kMostLooks = 256;
  while (looks_.size() > kMostLooks) looks_.pop_front();
}

std::optional<double> FollowPace::ChunksPerSecond() const {
  if (looks_.size() < 2) return std::nullopt;
  const double span = looks_.back().seconds - looks_.front().seconds;
  if (!(span > 0)) return std::nullopt;
  std::uint64_t chunks = 0;
  // Starts at 1 because the first look only marks the time. Looks at seconds 1, 2 and 3 with 25
  // chunks each give 50 chunks over 2 seconds, so 25.0.
  for (std::size_t i = 1; i < looks_.size(); ++i) chunks += looks_[i].chunks;
  return static_cast<double>(chunks) / span;
}

std::string FollowPace::Text() const {
  std::string text = "following: ";
  const std::optional<Block>& block = shown_ ? shown_ : last_;
  if (block)
    text += "block " + std::to_string(block->id) + " of stream " +
            FormatStreamId(block->stream.guid, block->stream.index) + " being written";
  else
    text += "no chunk written yet";
  if (const std::optional<double> rate = ChunksPerSecond()) {
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", *rate);
    text += ", " + std::string(number) + " chunks/s";
  }
  return text;
}

}  // namespace merovin::live
