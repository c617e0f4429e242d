#include "recover/Carver.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "records/Access.h"
#include "records/Layouts.h"
#include "views/ResyncScan.h"

namespace merovin::recover {
namespace {

using Header = records::BlockHeader;
using Node = records::ChunkNode;
using Info = records::VideoStreamInfo;

// Headers waiting for the scan to reach their first node: no more than this
// many, so that a source of false headers takes no more memory than a few.
constexpr std::size_t kMaxPendingHeaders = 4096;
// A run hands its chunks over at least this often, so that a long one takes
// no more memory than this many.
constexpr std::size_t kMaxHeldChunks = 4096;
// Progress is told at most once per this many bytes scanned.
constexpr std::uint64_t kProgressStep = std::uint64_t{64} << 20;
// A source that will not give a byte is passed over in steps of this size.
constexpr std::uint64_t kUnreadableStep = 4096;

struct FoundNode {
  ChunkRow row{};
  bool hasStreamInfo = false;
  std::uint64_t start = 0, end = 0;
  std::int32_t prev = 0, next = 0;
  bool HasPayload() const { return end - start > kChunkNodeSize; }
  std::uint64_t Size() const { return end - start; }
};

struct PendingHeader {
  std::uint64_t at = 0;  // the header's first byte
  std::uint32_t block = 0, prevBlock = records::kNoBlockId;
  records::StreamKey stream;
};

bool IsDataBlock(std::uint32_t type) {
  return type == Header::kTypeDataNormal || type == Header::kTypeDataEvent || type == Header::kTypeDataAll;
}

// The first start k in [from, length - 3) of a size field of a node (77)
// or of a block header (89), by the resynchronising scan's search.
std::optional<std::size_t> FindCandidateBytewise(const std::uint8_t* data, std::size_t from, std::size_t length) {
  if (from >= length) return std::nullopt;
  const auto node = FindSizeFieldIn(data + from, length - from, static_cast<std::uint8_t>(kChunkNodeSize));
  const std::size_t nodeEnd = node ? *node + sizeof(std::uint32_t) : length - from;
  const auto header = FindSizeFieldIn(data + from, nodeEnd, static_cast<std::uint8_t>(Header::kSize));
  if (header && (!node || *header < *node)) return from + *header;
  return node ? std::optional<std::size_t>(from + *node) : std::nullopt;
}

#if defined(__x86_64__) || defined(__i386__)
// The same in one pass, 32 starts at a time: each of the four bytes of a
// start is compared in its own load.
__attribute__((target("avx2"))) std::optional<std::size_t> FindCandidateAvx2(const std::uint8_t* data,
                                                                              std::size_t from, std::size_t length) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i node = _mm256_set1_epi8(static_cast<char>(kChunkNodeSize));
  const __m256i header = _mm256_set1_epi8(static_cast<char>(Header::kSize));
  std::size_t p = from;
  for (; length >= 35 && p <= length - 35; p += 32) {
    const auto* at = reinterpret_cast<const __m256i*>(data + p);
    const __m256i first = _mm256_loadu_si256(at);
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + p + 1));
    const __m256i third = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + p + 2));
    const __m256i fourth = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + p + 3));
    const __m256i value = _mm256_or_si256(_mm256_cmpeq_epi8(first, node), _mm256_cmpeq_epi8(first, header));
    const __m256i zeros = _mm256_and_si256(_mm256_cmpeq_epi8(second, zero),
                                           _mm256_and_si256(_mm256_cmpeq_epi8(third, zero), _mm256_cmpeq_epi8(fourth, zero)));
    const auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(value, zeros)));
    if (mask != 0) return p + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  return FindCandidateBytewise(data, p, length);
}
#endif

std::optional<std::size_t> FindCandidate(const std::uint8_t* data, std::size_t from, std::size_t length) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return FindCandidateAvx2(data, from, length);
#endif
  return FindCandidateBytewise(data, from, length);
}

class Scanner {
 public:
  Scanner(const Tovi::Reader& source, CarveSink& sink) : source_(source), sink_(sink), size_(source.Size()) {}

  CarveResult Run(const CarveProgressFn& progress, const std::atomic<bool>* cancel) {
    source_.Advise(Tovi::ReadAdvice::Sequential, 0, 0);
    window_.resize(std::min<std::uint64_t>(kScanPiece, size_));
    std::uint64_t told = 0;
    std::uint64_t pos = 0;  // no candidate starts before this
    while (pos < size_ && size_ - pos >= sizeof(std::uint32_t)) {
      if (cancel && cancel->load(std::memory_order_relaxed)) {
        result_.cancelled = true;
        break;
      }
      if (progress && pos >= told + kProgressStep) progress({told = pos, size_});
      pos = ScanPiece(pos);
    }
    CloseRun();
    result_.scanned = result_.cancelled ? std::min(pos, size_) : size_;
    if (progress) progress({result_.scanned, size_});
    return result_;
  }

 private:
  // Reads the piece at pos and looks at every candidate in it; returns where
  // the next piece starts.
  std::uint64_t ScanPiece(std::uint64_t pos) {
    base_ = pos;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(window_.size(), size_ - pos));
    length_ = source_.ReadAt(pos, window_.data(), want);
    if (length_ < sizeof(std::uint32_t)) {
      length_ = 0;
      if (pos + want >= size_) return size_;
      const std::uint64_t skip = std::min(kUnreadableStep, size_ - pos);
      result_.unreadable += skip;
      return pos + skip;
    }
    const bool last = pos + length_ >= size_;
    std::size_t i = 0;
    while (const std::optional<std::size_t> found = FindCandidate(window_.data(), i, length_)) {
      if (window_[*found] == Header::kSize) {
        NoteHeader(base_ + *found);
        i = *found + 1;
        continue;
      }
      const std::uint64_t next = TryChunk(base_ + *found);
      if (next >= base_ + length_) {
        DropPassedHeaders(next);
        return next;
      }
      i = static_cast<std::size_t>(next - base_);
    }
    // A size field may straddle this piece and the next: its first bytes
    // are looked at again.
    // A skip over a chunk's payloads may have passed that point already.
    const std::uint64_t next =
        last ? size_ : std::max<std::uint64_t>(base_ + length_ - (sizeof(std::uint32_t) - 1), base_ + i);
    DropPassedHeaders(next);
    return std::max(next, pos + 1);
  }

  // Bytes [at, at + count) of the source, from the piece when it holds them,
  // otherwise read into scratch; null when the source does not give them all.
  const std::uint8_t* Bytes(std::uint64_t at, std::size_t count, std::vector<std::uint8_t>& scratch) const {
    if (at > size_ || count > size_ - at) return nullptr;
    if (at >= base_ && at - base_ <= length_ && count <= length_ - (at - base_)) return window_.data() + (at - base_);
    scratch.resize(count);
    return source_.ReadAt(at, scratch.data(), count) == count ? scratch.data() : nullptr;
  }

  // The node at, when its fields hold together and its node, stream infos
  // and payloads lie within the source.
  std::optional<FoundNode> NodeAt(std::uint64_t at) {
    const std::uint8_t* n = Bytes(at, kChunkNodeSize, scratch_);
    if (!n || records::GetU32(n, Node::SizeField) != kChunkNodeSize) return std::nullopt;
    FoundNode found;
    std::memcpy(found.row.data(), n, kChunkNodeSize);
    const std::uint64_t video = records::GetU32(n, Node::VideoDataSize);
    const std::uint64_t count = records::GetU32(n, Node::VideoStreamCount);
    const std::uint64_t size = kChunkNodeSize + video + records::GetU32(n, Node::AudioDataSize) +
                               records::GetU32(n, Node::MetaDataSize);
    found.prev = records::GetS32(n, Node::PrevNodeOffset);
    found.next = records::GetS32(n, Node::NextNodeOffset);
    if (size > kMaxChunkBytes || size > size_ - at) return std::nullopt;
    // A node's links never name the node itself or lie behind each other.
    if (found.next > 0 && found.prev >= 0 && found.next <= found.prev) return std::nullopt;
    if (video == 0) {
      if (count != 0) return std::nullopt;
    } else {
      if (count == 0 || count > kMaxStreamInfos || count * Info::kSize > video) return std::nullopt;
      const std::uint8_t* infos = Bytes(at + kChunkNodeSize, static_cast<std::size_t>(count * Info::kSize), scratch_);
      if (!infos) return std::nullopt;
      for (std::uint64_t k = 0; k < count; ++k)
        if (records::GetU32(infos + k * Info::kSize, Info::SizeField) != Info::kSize) return std::nullopt;
      std::memcpy(found.row.data() + kChunkNodeSize, infos, Info::kSize);
      found.hasStreamInfo = true;
    }
    found.start = at;
    found.end = at + size;
    return found;
  }

  // A node stands behind a's payloads and names a as its previous one, at
  // the distance of a's size. Only its size field and link are asked for:
  // the node behind may be cut short where the source or a piece of it
  // ends, and a is whole all the same.
  bool LinkedOnward(const FoundNode& a) {
    if (a.next <= 0) return false;
    const std::uint8_t* b = Bytes(a.end, kChunkNodeSize, scratch_);
    if (!b || records::GetU32(b, Node::SizeField) != kChunkNodeSize) return false;
    const std::int32_t prev = records::GetS32(b, Node::PrevNodeOffset);
    return prev >= 0 && std::int64_t{a.next} - prev == static_cast<std::int64_t>(a.Size());
  }

  // Looks at a node size field at `at`; returns where the scan goes on.
  std::uint64_t TryChunk(std::uint64_t at) {
    const std::optional<FoundNode> a = NodeAt(at);
    if (!a) return at + 1;
    const bool linked = LinkedOnward(*a);
    const bool saysLast = a->next == 0 || a->next == -1;
    if (!linked && !saysLast) return at + 1;
    if (!runOpen_ || expected_ != at) OpenRun(*a);
    Hold(*a);
    if (linked) {
      expected_ = a->end;
    } else {
      CloseRun();
    }
    // The payloads are not searched: a node inside them is no chunk.
    return a->end;
  }

  void NoteHeader(std::uint64_t at) {
    std::vector<std::uint8_t>& scratch = scratch_;
    const std::uint8_t* h = Bytes(at, Header::kSize, scratch);
    if (!h) return;
    const std::int32_t first = records::GetS32(h, Header::FirstNodeOffset);
    const std::int32_t last = records::GetS32(h, Header::LastNodeOffset);
    if (records::GetU32(h, Header::StructSize) != Header::kSize || !IsDataBlock(records::GetU32(h, Header::BlockType)))
      return;
    if (first < static_cast<std::int32_t>(Header::kSize) || static_cast<std::uint64_t>(first) > kMaxChunkBytes ||
        last < first)
      return;
    if (records::GetS64(h, Header::StartTime) > records::GetS64(h, Header::EndTime)) return;
    const records::StreamKey stream = records::GetStream(h, Header::StreamId);
    if (stream.guid == Tovi::Guid{}) return;
    const std::uint64_t node = at + static_cast<std::uint64_t>(first);
    if (node >= size_) return;
    pending_[node] = {at, records::GetU32(h, Header::BlockId), records::GetU32(h, Header::PrevBlockId), stream};
    // The farthest first node goes when there are too many.
    if (pending_.size() > kMaxPendingHeaders) pending_.erase(std::prev(pending_.end()));
  }

  void DropPassedHeaders(std::uint64_t pos) { pending_.erase(pending_.begin(), pending_.lower_bound(pos)); }

  void OpenRun(const FoundNode& first) {
    CloseRun();
    runOpen_ = true;
    streamChosen_ = false;
    header_.reset();
    const auto found = pending_.find(first.start);
    // The header's first node must be this one: its link says where it lies
    // in its file, which must be the header's distance.
    if (found != pending_.end() &&
        (first.next <= 0 ||
         std::int64_t{first.next} - static_cast<std::int64_t>(first.Size()) ==
             static_cast<std::int64_t>(first.start - found->second.at))) {
      header_ = found->second;
      ++result_.blocks;
    }
    DropPassedHeaders(first.start + 1);
  }

  void Hold(const FoundNode& node) {
    if (!node.HasPayload()) return;
    CarvedChunk chunk;
    chunk.offset = node.start;
    chunk.end = node.end;
    chunk.run = result_.runs;
    chunk.row = node.row;
    chunk.hasStreamInfo = node.hasStreamInfo;
    held_.push_back(chunk);
    if (held_.size() >= kMaxHeldChunks) HandOver();
  }

  // The run's stream: its header's, or the AvId of its first chunk with
  // video (audio chunks name their own id), or of its first chunk.
  void ChooseStream() {
    if (streamChosen_ || held_.empty()) return;
    streamChosen_ = true;
    if (header_) {
      stream_ = header_->stream;
      return;
    }
    const auto video = std::find_if(held_.begin(), held_.end(), [](const CarvedChunk& c) {
      return records::GetU32(c.row.data(), Node::VideoDataSize) > 0;
    });
    const CarvedChunk& named = video != held_.end() ? *video : held_.front();
    stream_ = {records::GetGuid(named.row.data(), Node::AvId), 0};
  }

  void HandOver() {
    ChooseStream();
    for (CarvedChunk& chunk : held_) {
      chunk.stream = stream_;
      chunk.indexKnown = header_.has_value();
      chunk.foundBy = header_ ? FoundBy::CarvedBlock : FoundBy::CarvedChunk;
      if (header_) chunk.block = header_->block, chunk.prevBlock = header_->prevBlock, chunk.blockOffset = header_->at;
      sink_.OnChunk(chunk);
      ++result_.chunks;
      handed_ = true;
    }
    held_.clear();
  }

  void CloseRun() {
    if (!runOpen_) return;
    HandOver();
    if (handed_) ++result_.runs;
    runOpen_ = false;
    handed_ = false;
    expected_ = 0;
  }

  const Tovi::Reader& source_;
  CarveSink& sink_;
  const std::uint64_t size_;
  std::vector<std::uint8_t> window_;
  std::uint64_t base_ = 0;
  std::size_t length_ = 0;
  std::vector<std::uint8_t> scratch_;
  std::map<std::uint64_t, PendingHeader> pending_;  // by the first node's place
  CarveResult result_;
  // The run being gathered.
  bool runOpen_ = false, streamChosen_ = false, handed_ = false;
  std::uint64_t expected_ = 0;  // where its next chunk lies
  std::optional<PendingHeader> header_;
  records::StreamKey stream_;
  std::vector<CarvedChunk> held_;
};

}  // namespace

std::string_view FoundByText(FoundBy how) {
  switch (how) {
    case FoundBy::CarvedBlock: return "carved-block";
    case FoundBy::DeletedFile: return "deleted-file";
    default: return "carved-chunk";
  }
}

CarveResult Carve(const Tovi::Reader& source, CarveSink& sink, const CarveProgressFn& progress,
                  const std::atomic<bool>* cancel) {
  return Scanner(source, sink).Run(progress, cancel);
}

}  // namespace merovin::recover

namespace merovin::recover {

std::size_t SpanReader::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  if (offset >= size_) return 0;
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
  if (n > 0) std::memcpy(buffer, data_ + offset, n);
  return n;
}

}  // namespace merovin::recover
