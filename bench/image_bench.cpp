// The whole-database check of a database of more than 1 GB read three ways
// in one run, warm cache: from its folder, from a raw ext4 image of that
// folder, and from E01 images of the raw one (uncompressed and compressed).
// The raw image may take at most 1.25 times the folder's time, the
// uncompressed E01 at most 1.5 times; the compressed E01 has no bar, its
// figure is printed beside them.
// Run by hand: build/bench/bench/merovin_image_bench [ROUNDS]
//
// The database (8 streams x 16 blocks x 6000 chunks) and its images are
// made once into the temporary folder with mke2fs and ewfacquire, and reused.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "base/Crypto.h"
#include "check/Checker.h"
#include "database/Database.h"
#include "image/Images.h"
#include "mkdb/Database.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Processor seconds (user and system) of this process: on a machine shared
// with other work the wall time says little.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool Run(const std::string& command) {
  std::cout << "$ " << command << "\n" << std::flush;
  return std::system(command.c_str()) == 0;
}

// Makes the folder and its images unless a marker says they were made.
bool Prepare(const fs::path& work) {
  const fs::path marker = work / "made-8x16x6000-seed3";
  if (fs::exists(marker)) return true;
  fs::remove_all(work);
  fs::create_directories(work);
  merovin::mkdb::Options options;
  options.streams = 8, options.blocks = 16, options.nodes = 6000, options.seed = 3;
  merovin::mkdb::DatabaseSummary summary;
  std::string error;
  if (!merovin::mkdb::WriteDatabaseTree((work / "tree").string(), options, summary, error)) {
    std::cerr << error << "\n";
    return false;
  }
  std::uint64_t bytes = 0;
  for (const auto& e : fs::recursive_directory_iterator(work / "tree"))
    if (e.is_regular_file()) bytes += e.file_size();
  // Room for the filesystem's own blocks beside the files.
  const std::uint64_t megabytes = bytes / 1000000 * 12 / 10 + 64;
  const std::string w = work.string();
  if (!Run("cd " + w + " && mke2fs -q -t ext4 -d tree disk.ext4 " + std::to_string(megabytes) + "M") ||
      !Run("cd " + w + " && ewfacquire -u -q -t plain -c none -S 500MiB disk.ext4 >/dev/null") ||
      !Run("cd " + w + " && ewfacquire -u -q -t packed -c fast -S 500MiB disk.ext4 >/dev/null"))
    return false;
  std::ofstream(marker).put('\n');
  return true;
}

struct Way {
  const char* name;
  std::string root;
  double wall = 1e9, cpu = 1e9;
  std::uint64_t findings = 0, files = 0;
};

bool CheckOnce(Way& way) {
  const auto t = Clock::now();
  const double c = CpuSeconds();
  const std::optional<merovin::db::Tree> tree = merovin::db::Tree::Open(way.root);
  if (!tree) {
    std::cerr << "no database at " << way.root << "\n";
    return false;
  }
  const merovin::check::CheckSummary summary = merovin::check::CheckTree(*tree, {});
  way.wall = std::min(way.wall, Seconds(t));
  way.cpu = std::min(way.cpu, CpuSeconds() - c);
  way.findings = summary.errors + summary.warnings;
  way.files = summary.files;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Tovi::BasesInit();
  merovin::image::EnableImages();
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const fs::path work = fs::temp_directory_path() / "merovin-image-bench";
  if (!Prepare(work)) return 1;
  // An image without a partition table holds one volume, "fs".
  Way ways[] = {{"folder", (work / "tree").string()},
                {"raw ext4", (work / "disk.ext4" / "fs").string()},
                {"E01", (work / "plain.E01" / "fs").string()},
                {"E01, compressed", (work / "packed.E01" / "fs").string()}};
  for (const Way& way : ways) std::cout << way.name << ": " << way.root << "\n";
  // Warm: each way once, untimed, so that the page cache holds every file.
  for (Way& way : ways)
    if (!CheckOnce(way)) return 1;
  for (Way& way : ways) way.wall = way.cpu = 1e9;
  for (int r = 0; r < rounds; ++r)
    for (Way& way : ways)
      if (!CheckOnce(way)) return 1;
  for (const Way& way : ways)
    std::printf("%-16s %7.3f s   processor %7.3f s   %llu files, %llu findings\n", way.name, way.wall, way.cpu,
                static_cast<unsigned long long>(way.files), static_cast<unsigned long long>(way.findings));
  std::printf("raw ext4 / folder: %.2f (target at most 1.25); by processor time %.2f\n", ways[1].wall / ways[0].wall,
              ways[1].cpu / ways[0].cpu);
  std::printf("E01 / folder: %.2f (target at most 1.50); by processor time %.2f\n", ways[2].wall / ways[0].wall,
              ways[2].cpu / ways[0].cpu);
  std::printf("compressed E01 / folder: %.2f; by processor time %.2f\n", ways[3].wall / ways[0].wall,
              ways[3].cpu / ways[0].cpu);
  Tovi::BasesRelease();
  const bool same = ways[1].findings == ways[0].findings && ways[2].findings == ways[0].findings &&
                    ways[3].findings == ways[0].findings && ways[1].files == ways[0].files;
  if (!same) std::cerr << "the ways do not give the same findings\n";
  return same ? 0 : 1;
}
