/*
 * Runs the recorder through its command-line entry point, either directly or in a forked child
 * that is later stopped and reaped.
 */
#include "support/RecorderChild.h"

#include <sstream>

#include "mkdb/Cli.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#endif

namespace merovin::test {

int RunRecorder(const std::string& root, const std::vector<std::string>& options) {
  std::vector<const char*> argv{"merovin-mkdb", "--record", root.c_str()};
  for (const std::string& option : options) argv.push_back(option.c_str());
  std::ostringstream out, err;
  return mkdb::RunMkdb(static_cast<int>(argv.size()), argv.data(), out, err);
}

#ifndef _WIN32
RecorderChild::RecorderChild(const std::string& root, const std::vector<std::string>& options,
                             std::chrono::milliseconds delay) {
  pid_ = fork();
  // The parent leaves here, also when fork fails and pid_ stays -1, which Started reports.
  if (pid_ != 0) return;
  std::this_thread::sleep_for(delay);
  // _exit skips the exit handlers and stream buffers copied from the test process.
  _exit(RunRecorder(root, options));
}

RecorderChild::~RecorderChild() {
  if (pid_ > 0) Stop();
}

int RecorderChild::Stop() {
  if (pid_ > 0) kill(pid_, SIGTERM);
  return Wait();
}

int RecorderChild::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  const pid_t waited = waitpid(pid_, &status, 0);
  // Cleared once waited for, so a later Stop cannot signal a reused process id.
  pid_ = -1;
  return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

}  // namespace merovin::test
