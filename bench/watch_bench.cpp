// From a chunk the recorder writes to its line from `merovin-cli watch`:
// the recorder (16 streams at 25 chunks a second by default) and watch run
// as two child processes; this program reads watch's lines as they come and
// takes each chunk's delay behind its time, which the recorder stamps as it
// writes the chunk. Then watch's processor time and peak memory.
//   build/bench/bench/merovin_watch_bench [SECONDS] [STREAMS] [FPS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "cli/Cli.h"
#include "mkdb/Recorder.h"

namespace {

std::int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
  const auto streams = static_cast<std::uint32_t>(argc > 2 ? std::atoi(argv[2]) : 16);
  const double fps = argc > 3 ? std::atof(argv[3]) : 25;
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("merovin-watch-bench-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);

  const pid_t recorder = fork();
  if (recorder == 0) {
    merovin::mkdb::RecordOptions o;
    o.root = root.string();
    o.streams = streams;
    o.fps = fps;
    o.blockSeconds = 2;
    o.ring = streams * 4;
    o.duration = seconds + 2;
    std::atomic<bool> stop{false};
    std::string error;
    _exit(merovin::mkdb::RecordLive(o, stop, error) ? 0 : 1);
  }
  // Watch starts once the database is there, from its end.
  while (!std::filesystem::exists(root / "Database")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int lines[2];
  if (pipe(lines) != 0) return 1;
  const pid_t watch = fork();
  if (watch == 0) {
    dup2(lines[1], STDOUT_FILENO);
    close(lines[0]);
    close(lines[1]);
    const int status = merovin::RunCli({"watch", root.string(), "--duration", std::to_string(seconds)}, std::cout,
                                       std::cerr);
    std::cout.flush();
    _exit(status);
  }
  close(lines[1]);
  std::vector<double> delays;  // ms
  std::string pending;
  char buffer[65536];
  for (ssize_t n; (n = read(lines[0], buffer, sizeof buffer)) > 0;) {
    const std::int64_t now = NowMicros();
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const auto j = nlohmann::json::parse(pending.substr(0, end), nullptr, false);
      if (j.is_object() && j["event"] == "chunk") delays.push_back(static_cast<double>(now - j["time"].get<std::int64_t>()) / 1000);
    }
  }
  int status = 0;
  rusage usage{};
  wait4(watch, &status, 0, &usage);
  waitpid(recorder, nullptr, 0);
  std::filesystem::remove_all(root);
  if (delays.empty()) {
    std::cerr << "no chunk lines\n";
    return 1;
  }
  std::sort(delays.begin(), delays.end());
  auto at = [&](double q) { return delays[std::min(delays.size() - 1, static_cast<std::size_t>(q * delays.size()))]; };
  const double cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  std::printf("%u streams x %.0f chunks/s for %.0f s: %zu chunk lines\n", streams, fps, seconds, delays.size());
  std::printf("chunk written -> watch line: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", at(0.5), at(0.99),
              delays.back());
  std::printf("watch: %.2f s of processor time (%.1f%% of one core), peak memory %ld MB\n", cpu,
              100 * cpu / seconds, usage.ru_maxrss / 1024);
  return 0;
}
