/*
 * Carves the input from memory and aborts when the chunks handed to the sink, or the totals in the
 * result, contradict each other or the input's size.
 */
#include <cstdlib>

#include "FuzzBodies.h"
#include "recover/Carver.h"

namespace merovin::fuzz {
namespace {

class CheckedSink final : public recover::CarveSink {
 public:
  explicit CheckedSink(std::size_t size) : size_(size) {}
  void OnChunk(const recover::CarvedChunk& chunk) override {
    // Ends are exclusive: after a chunk 0 to 100, one at 100 passes and one at 99 aborts.
    if (chunk.offset < end_ || chunk.end <= chunk.offset || chunk.end > size_) std::abort();
    end_ = chunk.end;
    ++count_;
  }
  std::uint64_t Count() const { return count_; }

 private:
  std::size_t size_;
  std::uint64_t end_ = 0;
  std::uint64_t count_ = 0;
};

}  // namespace

void RecoverBody(const std::uint8_t* data, std::size_t size) {
  recover::SpanReader source(data, size);
  CheckedSink sink(size);
  const recover::CarveResult result = recover::Carve(source, sink);
  if (result.chunks != sink.Count() || result.scanned != size) std::abort();
}

}  // namespace merovin::fuzz
