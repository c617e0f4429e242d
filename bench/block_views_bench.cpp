// Fill times of the block views, each beside a bare loop that reads the same
// bytes through Tovi::FileIo and makes no rows; and the resynchronising scan
// beside a plain read of the same file with memchr. The views should stay
// within twice their bare loop, the scan within twice the plain read.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/FileIo.h"
#include "bare_loops.h"
#include "bench_files.h"
#include "views/BlobDataView.h"
#include "views/BlobEntryViews.h"
#include "views/BlockHeader.h"
#include "views/ResyncScan.h"

namespace merovin::bench {
namespace {

constexpr std::uint64_t kScanBytes = 1ull << 30;

std::string NoMatchFile() { return Warm(ZeroFile(kScanBytes)); }

// With MEROVIN_BENCH_KEEP_FREED_PAGES=1 the allocator keeps the pages a
// cleared table frees, so that the next fill writes into memory already
// mapped: this parts the views' own work from the first touch of fresh
// pages, which some virtual machines make very costly. (glibc only; the
// benchmarks run on Linux.)
const bool kKeepFreedPages = [] {
  const char* keep = std::getenv("MEROVIN_BENCH_KEEP_FREED_PAGES");
  if (!keep || std::strcmp(keep, "1") != 0) return false;
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

class CountingSink : public MessageSink {
 public:
  void ShowMessage(const std::string&) override { ++shown; }
  int shown = 0;
};

std::uint64_t FileSize(const std::string& path) {
  Tovi::FileIo file;
  file.Open(path);
  return file.Size();
}

void ViewFill(benchmark::State& state, void (*show)(const std::string&, ViewTarget&), std::string (*file)()) {
  const std::string path = file();
  Table header, contents;
  CountingSink sink;
  ViewTarget target{header, contents, sink};
  std::size_t rows = 0;
  for (auto _ : state) {
    show(path, target);
    rows = contents.RowCount();
    state.PauseTiming();
    header.Clear();
    contents.Clear();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["keptPages"] = kKeepFreedPages;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileSize(path)));
}

void ScanWithoutMatch(benchmark::State& state) {
  const std::string path = NoMatchFile();
  for (auto _ : state) {
    Tovi::FileIo io;
    io.Open(path);
    benchmark::DoNotOptimize(FindNodeSizeField(io, 0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kScanBytes));
}

void MemchrRead(benchmark::State& state) {
  const std::string path = NoMatchFile();
  std::vector<std::uint8_t> buffer(kLargestScanPiece);
  for (auto _ : state) {
    Tovi::FileIo io;
    io.Open(path);
    const void* hit = nullptr;
    for (std::size_t got; !hit && (got = io.Read(buffer.data(), buffer.size())) > 0;)
      hit = std::memchr(buffer.data(), 0x4D, got);
    benchmark::DoNotOptimize(hit);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kScanBytes));
}

BENCHMARK_CAPTURE(ViewFill, blob_index_1M, ShowBlobIndex, IndexFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareEntryLoop, blob_index_1M, IndexFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ViewFill, blob_timeline_1M, ShowBlobTimeline, TimelineFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareEntryLoop, blob_timeline_1M, TimelineFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ViewFill, blob_data_200k, ShowBlobData, DataFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareChunkLoop, blob_data_200k, DataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanWithoutMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(MemchrRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace merovin::bench
