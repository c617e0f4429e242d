// The footage export of a 1 GB stream against copying the same bytes, in
// the same run, warm cache: the export must reach at least half the speed of
// cp, and the export with --container mkv take at most 1.25 times the export
// without. Run by hand: build/bench/bench/merovin_export_bench [ROUNDS]
//
// The database (one stream of 4 blocks of 1024 chunks, frames of 340 KiB) is
// written once into the temporary folder and reused.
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

}  // namespace

int main(int argc, char** argv) {
  Tovi::BasesInit();
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  const fs::path work = fs::temp_directory_path() / "merovin-export-bench-h264";
  const std::string root = (work / "db").string();
  if (!fs::exists(work / "db" / "Database")) {
    fs::remove_all(work);
    const merovin::mkdb::Footage clip = merovin::bench::MadeUpFrames(kFrameBytes);
    merovin::mkdb::Options options;
    options.streams = 1, options.blocks = 4, options.nodes = 1024, options.footage = &clip;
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
  std::cout << "stream: " << files.size() << " data files, " << mb << " MB\n";

  double best[4] = {1e9, 1e9, 1e9, 1e9}, cpu[4] = {1e9, 1e9, 1e9, 1e9};
  for (int r = 0; r < rounds; ++r) {
    fs::remove_all(work / "copy");
    fs::create_directories(work / "copy");
    auto t = Clock::now();
    double c = CpuSeconds();
    const std::string command = "cp " + (fs::path(files.front()).parent_path() / "*.bdt").string() + " " +
                                (work / "copy").string();
    if (std::system(command.c_str()) != 0) return 1;
    best[0] = std::min(best[0], Seconds(t));
    cpu[0] = std::min(cpu[0], CpuSeconds() - c);

    fs::remove_all(work / "copy");
    fs::create_directories(work / "copy");
    t = Clock::now();
    c = CpuSeconds();
    for (const std::string& f : files) CopyLoop(f, (work / "copy" / fs::path(f).filename()).string());
    best[1] = std::min(best[1], Seconds(t));
    cpu[1] = std::min(cpu[1], CpuSeconds() - c);
    fs::remove_all(work / "copy");

    // The export, then the export with --container mkv.
    for (int e = 2; e < (merovin::footage::ContainersBuilt() ? 4 : 3); ++e) {
      merovin::footage::ExportRequest request;
      request.source = root;
      request.outDir = (work / "out").string();
      request.force = true;
      if (e == 3) request.container = merovin::footage::ContainerKind::Mkv;
      fs::remove_all(work / "out");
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
  const char* names[] = {"cp", "read/write loop", "export", "export + mkv"};
  for (int i = 0; i < 4; ++i)
    std::printf("%-16s %7.3f s  %8.1f MB/s   processor %6.3f s\n", names[i], best[i], mb / best[i], cpu[i]);
  std::printf("export / cp speed: %.2f (target at least 0.50); by processor time %.2f\n", best[0] / best[2],
              cpu[0] / cpu[2]);
  if (merovin::footage::ContainersBuilt())
    std::printf("export + mkv / export time: %.2f (target at most 1.25); by processor time %.2f\n", best[3] / best[2],
                cpu[3] / cpu[2]);
  Tovi::BasesRelease();
  return 0;
}
