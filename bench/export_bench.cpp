// The footage export of 1 GB against copying the same bytes, in the same
// run, warm cache: the export must reach at least half the speed of cp, and
// the export with --container mkv take at most 1.25 times the export without.
// Run by hand: build/bench/bench/merovin_export_bench [ROUNDS] [STREAMS]
//
// The database (4096 chunks with frames of 340 KiB: one stream of 4 blocks,
// or STREAMS streams sharing them) is written once into the temporary folder
// and reused.
//
// The container's floor is what no muxer can save: writing a file of the
// footage's size and reading it back through SHA-256, which can only begin
// once the muxer has written the file's head, at its end.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "base/Crypto.h"
#include "bench_frames.h"
#include "export/Export.h"
#include "export/Sha256.h"
#include "mkdb/Database.h"
#include "mkdb/Footage.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint32_t kFrameBytes = 340 * 1024;

std::vector<std::string> DataFiles(const std::string& root) {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.path().extension() == ".bdt") files.push_back(e.path().string());
  return files;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Processor seconds (user and system) of this process and of its finished
// children: on a machine shared with other work the wall time says little.
double CpuSeconds() {
  double total = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(who, &usage);
    total += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  return total;
}

// What a plain cp does: read and write through one buffer.
void CopyLoop(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  std::FILE* out = std::fopen(to.c_str(), "wb");
  std::vector<char> buffer(1 << 20);
  for (std::size_t n; in && out && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
    std::fwrite(buffer.data(), 1, n, out);
  if (in) std::fclose(in);
  if (out) std::fclose(out);
}

void WriteBytes(std::uint64_t size, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::vector<char> buffer(1 << 20, 'x');
  for (std::uint64_t left = size; out && left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
    std::fwrite(buffer.data(), 1, n, out);
    left -= n;
  }
  if (out) std::fclose(out);
}

// Writes size bytes to path through one buffer, then hashes the file as it
// lies.
bool WriteAndHashBack(std::uint64_t size, const std::string& path) {
  WriteBytes(size, path);
  return merovin::footage::HashFile(path).has_value();
}

// A virtual machine's host may take back the memory its guest frees (this
// one does, within seconds), and the first write into each page it gives
// again then costs about 2 s of processor time per GB: an export that writes
// twice the bytes would pay that twice. Writing and deleting a scratch file of
// the size a step writes just before it lets every step write into memory
// the host has given, as on a machine of its own.
void BackPages(std::uint64_t size, const fs::path& scratch) {
  WriteBytes(size, scratch.string());
  fs::remove(scratch);
}

}  // namespace

int main(int argc, char** argv) {
  Tovi::BasesInit();
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  const int streams = std::clamp(argc > 2 ? std::atoi(argv[2]) : 1, 1, 4);
  const fs::path work = fs::temp_directory_path() / ("merovin-export-bench-h264" +
                                                     (streams > 1 ? "-" + std::to_string(streams) : std::string()));
  const std::string root = (work / "db").string();
  if (!fs::exists(work / "db" / "Database")) {
    fs::remove_all(work);
    const merovin::mkdb::Footage clip = merovin::bench::MadeUpFrames(kFrameBytes);
    merovin::mkdb::Options options;
    options.streams = streams, options.blocks = 4 / streams, options.nodes = 1024, options.footage = &clip;
    merovin::mkdb::DatabaseSummary summary;
    std::string error;
    if (!merovin::mkdb::WriteDatabaseTree(root, options, summary, error)) {
      std::cerr << error << "\n";
      return 1;
    }
  }
  const std::vector<std::string> files = DataFiles(root);
  std::uint64_t bytes = 0;
  for (const std::string& f : files) bytes += fs::file_size(f);
  for (const std::string& f : files) CopyLoop(f, "/dev/null");  // warm the cache
  const double mb = static_cast<double>(bytes) / 1e6;
  std::cout << streams << (streams > 1 ? " streams: " : " stream: ") << files.size() << " data files, " << mb
            << " MB\n";

  double best[5] = {1e9, 1e9, 1e9, 1e9, 1e9}, cpu[5] = {1e9, 1e9, 1e9, 1e9, 1e9};
  for (int r = 0; r < rounds; ++r) {
    fs::remove_all(work / "copy");
    fs::create_directories(work / "copy");
    const fs::path scratch = work / "scratch";
    const std::uint64_t written = 2 * bytes + (std::uint64_t{64} << 20);  // the most a step writes
    BackPages(written, scratch);
    auto t = Clock::now();
    double c = CpuSeconds();
    std::string command = "cp";
    for (const std::string& f : files) command += " '" + f + "'";
    command += " '" + (work / "copy").string() + "'";
    if (std::system(command.c_str()) != 0) return 1;
    best[0] = std::min(best[0], Seconds(t));
    cpu[0] = std::min(cpu[0], CpuSeconds() - c);

    fs::remove_all(work / "copy");
    fs::create_directories(work / "copy");
    BackPages(written, scratch);
    t = Clock::now();
    c = CpuSeconds();
    for (const std::string& f : files) CopyLoop(f, (work / "copy" / fs::path(f).filename()).string());
    best[1] = std::min(best[1], Seconds(t));
    cpu[1] = std::min(cpu[1], CpuSeconds() - c);
    fs::remove_all(work / "copy");
    fs::create_directories(work / "copy");
    // The container's floor: a file of the footage's size written, then read
    // back and hashed.
    BackPages(written, scratch);
    t = Clock::now();
    c = CpuSeconds();
    if (!WriteAndHashBack(bytes, (work / "copy" / "container").string())) return 1;
    best[4] = std::min(best[4], Seconds(t));
    cpu[4] = std::min(cpu[4], CpuSeconds() - c);
    fs::remove_all(work / "copy");

    // The export, then the export with --container mkv.
    for (int e = 2; e < (merovin::footage::ContainersBuilt() ? 4 : 3); ++e) {
      merovin::footage::ExportRequest request;
      request.source = root;
      request.outDir = (work / "out").string();
      request.force = true;
      if (e == 3) request.container = merovin::footage::ContainerKind::Mkv;
      fs::remove_all(work / "out");
      BackPages(written, scratch);
      t = Clock::now();
      c = CpuSeconds();
      const auto summary = merovin::footage::ExportFootage(request);
      best[e] = std::min(best[e], Seconds(t));
      cpu[e] = std::min(cpu[e], CpuSeconds() - c);
      if (summary.status != merovin::footage::ExportStatus::Done || summary.Incomplete()) {
        std::cerr << "export failed: " << summary.message << "\n";
        return 1;
      }
    }
  }
  const char* names[] = {"cp", "read/write loop", "export", "export + mkv", "write + hash back"};
  for (int i = 0; i < 5; ++i)
    std::printf("%-16s %7.3f s  %8.1f MB/s   processor %6.3f s\n", names[i], best[i], mb / best[i], cpu[i]);
  std::printf("export / cp speed: %.2f (target at least 0.50); by processor time %.2f\n", best[0] / best[2],
              cpu[0] / cpu[2]);
  if (merovin::footage::ContainersBuilt()) {
    std::printf("export + mkv / export time: %.2f (target at most 1.25); by processor time %.2f\n", best[3] / best[2],
                cpu[3] / cpu[2]);
    const double floorTime = best[4], floorCpu = cpu[4];
    std::printf("floor (the export, and a file of its size written and hashed after it): %.2f; "
                "on two busy cores by processor time %.2f\n",
                (best[2] + floorTime) / best[2], (cpu[2] + floorCpu) / cpu[2]);
  }
  Tovi::BasesRelease();
  return 0;
}
