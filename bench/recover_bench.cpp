// Carving a 1 GB source of noise with data files scattered in it, against
// reading the same file (cat to /dev/null), in the same run, warm cache: the
// scan must take at most 1.5 times the read. Run by hand:
// build/bench/bench/merovin_recover_bench [ROUNDS]
//
// The source (noise, and a database's data files at 4 KiB-aligned places
// between) is written once into the temporary folder and reused.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "base/Crypto.h"
#include "bench_frames.h"
#include "mkdb/Database.h"
#include "mkdb/Footage.h"
#include "recover/Carver.h"
#include "source/Source.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint64_t kSourceBytes = std::uint64_t{1} << 30;
constexpr std::uint32_t kFrameBytes = 64 * 1024;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

class Count final : public merovin::recover::CarveSink {
 public:
  // Counts the chunk and keeps nothing of it, so the scan's time holds no cost of storing results.
  void OnChunk(const merovin::recover::CarvedChunk&) override { ++chunks; }
  std::uint64_t chunks = 0;
};

// Noise with every data file written into it, spread over the whole source.
bool WriteSource(const fs::path& work, const std::string& path) {
  // The options hold only a pointer to the clip, so it must outlive the WriteDatabaseTree call.
  const merovin::mkdb::Footage clip = merovin::bench::MadeUpFrames(kFrameBytes);
  merovin::mkdb::Options options;
  options.streams = 2, options.blocks = 4, options.nodes = 256, options.footage = &clip;
  merovin::mkdb::DatabaseSummary summary;
  std::string error;
  const std::string root = (work / "db").string();
  if (!merovin::mkdb::WriteDatabaseTree(root, options, summary, error)) {
    std::cerr << error << "\n";
    return false;
  }
  std::vector<std::vector<char>> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.path().extension() == ".bdt") {
      std::ifstream in(e.path(), std::ios::binary);
      files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::vector<char> piece(1 << 20);
  // The fixed start gives the same noise on every build of the source. It must not be zero, since
  // shifts and xors would then yield zeros for ever.
  std::uint64_t state = 0x9E3779B97F4A7C15ull, written = 0;
  // Splits the source into one stretch more than there are files, rounded down to 4 KiB: 8 files
  // give 119304647, cut to 119304192.
  const std::uint64_t every = kSourceBytes / (files.size() + 1) / 4096 * 4096;
  std::size_t next = 0;
  while (written < kSourceBytes) {
    // Tested only between pieces, so a file goes in at the first piece boundary at or past its
    // mark. Offsets here are multiples of 4096, because noise pieces are 1 MiB and each file is
    // padded.
    if (next < files.size() && written >= every * (next + 1)) {
      std::fwrite(files[next].data(), 1, files[next].size(), out);
      written += files[next].size();
      // With 100 bytes over a boundary the pad is 3996; the outer remainder makes it 0, not 4096,
      // when the file already ends on one. The filler is the last noise piece.
      const std::uint64_t pad = (4096 - written % 4096) % 4096;
      written += std::fwrite(piece.data(), 1, pad, out);
      ++next;
      continue;
    }
    for (std::size_t i = 0; i + 8 <= piece.size(); i += 8) {
      state ^= state << 13, state ^= state >> 7, state ^= state << 17;
      std::memcpy(piece.data() + i, &state, 8);
    }
    // Shortens the last piece so that noise ends exactly at kSourceBytes.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), kSourceBytes - written));
    written += std::fwrite(piece.data(), 1, n, out);
  }
  // Closing flushes what is still buffered, so a failure of that last write is reported here.
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Tovi::BasesInit();
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  const fs::path work = fs::temp_directory_path() / "merovin-recover-bench";
  const std::string path = (work / "source.raw").string();
  // A file shorter than the full size, such as one left by an interrupted run, is built again. The
  // existence test comes first because file_size throws for a missing file.
  if (!fs::exists(path) || fs::file_size(path) < kSourceBytes) {
    fs::remove_all(work);
    fs::create_directories(work);
    if (!WriteSource(work, path)) return 1;
  }
  const std::string cat = "cat '" + path + "' > /dev/null";
  if (std::system(cat.c_str()) != 0) return 1;  // warm the cache
  // Starts far above any real time, so the first round replaces it; after that the fastest round
  // is kept.
  double read = 1e9, scan = 1e9;
  std::uint64_t chunks = 0;
  for (int r = 0; r < rounds; ++r) {
    auto t = Clock::now();
    if (std::system(cat.c_str()) != 0) return 1;
    read = std::min(read, Seconds(t));
    std::string error;
    // Opened before the clock is restarted, so the carve time covers the scan alone.
    const std::unique_ptr<merovin::source::Reader> reader = merovin::source::Open(path, &error);
    if (!reader) {
      std::cerr << error << "\n";
      return 1;
    }
    // New for each round, so the printed figure is the chunks of one scan and not a sum over
    // rounds.
    Count count;
    t = Clock::now();
    merovin::recover::Carve(*reader, count);
    scan = std::min(scan, Seconds(t));
    chunks = count.chunks;
  }
  // Millions of bytes, from the real file size: 1 GiB alone is 1073.7 MB.
  const double mb = static_cast<double>(fs::file_size(path)) / 1e6;
  std::printf("source: %.1f MB, %llu chunks recovered\n", mb, static_cast<unsigned long long>(chunks));
  std::printf("cat      %7.3f s  %8.1f MB/s\n", read, mb / read);
  std::printf("carve    %7.3f s  %8.1f MB/s\n", scan, mb / scan);
  // Compares the best scan with the best read, which may come from different rounds. The ratio is
  // only printed and does not change the exit status.
  std::printf("carve / cat time: %.2f (target at most 1.50)\n", scan / read);
  Tovi::BasesRelease();
  return 0;
}
