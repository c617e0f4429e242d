// How the whole-database commands grow with the database: databases of 1, 4
// and 16 GB (or the sizes given) are written by merovin-mkdb's writer, and
// check, timeline (with its damage walk) and export are measured with
// --jobs 1 and --jobs 2, warm and cold, beside a plain read of every file
// (what `cat` costs). Prints seconds and seconds per GB, so that linear growth
// shows as a flat column.
//
// Run by hand: build/bench/bench/merovin_growth_bench [GB ...]
//   e.g. merovin_growth_bench 0.25 1    (default: 1 4 16)
// Cold runs drop the page cache (`echo 3 > /proc/sys/vm/drop_caches`), which
// needs root; without it they are left out and the table says so. A
// database is written with real (random) frames when the disk holds it and
// its export twice over, else with frames of zeros written as holes (sparse
// files, which read without touching the disk: their cold figures say little).
// Each database is removed before the next is written.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/Crypto.h"
#include "bench_frames.h"
#include "cli/Cli.h"
#include "mkdb/Database.h"
#include "mkdb/Footage.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint32_t kFrameBytes = 64 * 1024;
constexpr std::uint32_t kNodes = 1024;  // per block: 64 MiB blocks
constexpr std::uint32_t kStreams = 4;
constexpr double kBlockGb = static_cast<double>(kFrameBytes) * kNodes / 1e9;

// Writes a file, leaving its 64 KiB pieces of zeros as holes when sparse.
bool WriteFile(const fs::path& path, const merovin::mkdb::Bytes& bytes, bool sparse) {
  fs::create_directories(path.parent_path());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  constexpr std::size_t kPiece = 64 * 1024;
  bool ok = true;
  for (std::size_t at = 0; at < bytes.size() && ok; at += kPiece) {
    const std::size_t n = std::min(kPiece, bytes.size() - at);
    bool zero = sparse;
    for (std::size_t i = 0; zero && i < n; ++i) zero = bytes[at + i] == 0;
    if (zero) continue;
    ok = ::pwrite(fd, bytes.data() + at, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
  }
  ok = ok && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  return ::close(fd) == 0 && ok;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

bool DropCaches() {
  ::sync();
  std::ofstream drop("/proc/sys/vm/drop_caches");
  if (!drop) return false;
  drop << "3\n";
  drop.flush();
  return static_cast<bool>(drop);
}

// Reads every file under the folder once, in the order of their names.
void ReadAll(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<char> buffer(1 << 20);
  for (const fs::path& f : files) {
    const int fd = ::open(f.c_str(), O_RDONLY);
    if (fd < 0) continue;
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
  }
}

struct Measure {
  std::string name;
  std::vector<std::string> args;  // merovin-cli's, without --jobs; empty: read every file
};

// One timed run; false when the command failed.
bool Run(const Measure& m, unsigned jobs, const fs::path& db, double& seconds) {
  const auto t = Clock::now();
  if (m.args.empty()) {
    ReadAll(db);
    seconds = Seconds(t);
    return true;
  }
  std::vector<std::string> args = m.args;
  args.insert(args.end(), {"--jobs", std::to_string(jobs)});
  std::ostringstream out, err;
  const int status = merovin::RunCli(args, out, err);
  seconds = Seconds(t);
  if (status != 0) std::cerr << m.name << ": exit " << status << ": " << err.str().substr(0, 300) << "\n";
  return status == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Tovi::BasesInit();
  std::vector<double> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atof(argv[i]));
  if (sizes.empty()) sizes = {1, 4, 16};
  const fs::path work = fs::temp_directory_path() / "merovin-growth-bench";
  const bool canDrop = DropCaches();
  std::printf("cores: %u; cold runs: %s\n", std::thread::hardware_concurrency(),
              canDrop ? "page cache dropped before each" : "left out (dropping the page cache needs root)");
  std::printf("%-8s %-9s %-4s %9s %9s %9s %9s\n", "GB", "command", "jobs", "warm s", "warm s/GB", "cold s",
              "cold s/GB");
  for (const double gb : sizes) {
    fs::remove_all(work);
    fs::create_directories(work);
    const std::uint32_t blocks =
        std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(gb / kBlockGb / kStreams)));
    const double wanted = blocks * kStreams * kBlockGb;
    const bool sparse = fs::space(work).available < static_cast<std::uintmax_t>(wanted * 2.3e9);
    const merovin::mkdb::Footage clip = merovin::bench::MadeUpFrames(kFrameBytes, sparse);
    merovin::mkdb::Options options;
    options.streams = kStreams, options.blocks = blocks, options.nodes = kNodes, options.footage = &clip;
    merovin::mkdb::DatabaseSummary summary;
    const fs::path db = work / "db";
    std::uint64_t bytes = 0;
    const bool written = merovin::mkdb::BuildDatabase(
        options,
        [&](const std::string& relative, const merovin::mkdb::Bytes& file) {
          bytes += file.size();
          return WriteFile(db / relative, file, sparse);
        },
        summary);
    if (!written) {
      std::cerr << "cannot write the database under " << work << "\n";
      return 1;
    }
    const double size = static_cast<double>(bytes) / 1e9;
    std::printf("-- %.2f GB: %u streams x %u blocks of %u chunks%s\n", size, kStreams, blocks, kNodes,
                sparse ? ", sparse (too little free space for real frames)" : "");
    const std::string root = db.string(), out = (work / "out").string();
    const Measure measures[] = {
        {"read", {}},
        {"check", {"check", root}},
        {"timeline", {"timeline", root, "--format", "json"}},
        {"export", {"export", root, out, "--force"}},
    };
    for (const Measure& m : measures) {
      for (unsigned jobs : {1u, 2u}) {
        if (m.args.empty() && jobs > 1) continue;
        double warm = 0, cold = NAN, seconds = 0;
        if (!Run(m, jobs, db, seconds)) return 1;  // the first run warms the cache
        if (!Run(m, jobs, db, warm)) return 1;
        fs::remove_all(out);
        if (canDrop && DropCaches() && Run(m, jobs, db, seconds)) cold = seconds;
        fs::remove_all(out);
        std::printf("%-8.2f %-9s %-4s %9.3f %9.3f %9.3f %9.3f\n", size, m.name.c_str(),
                    m.args.empty() ? "-" : std::to_string(jobs).c_str(), warm, warm / size, cold, cold / size);
        std::fflush(stdout);
      }
    }
    fs::remove_all(work);
  }
  Tovi::BasesRelease();
  return 0;
}
