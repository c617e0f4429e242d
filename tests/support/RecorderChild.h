#pragma once
// merovin-mkdb --record for the live tests: run in the test's own process,
// or writing in a child process while the test reads what it writes.
#include <string>
#include <vector>

namespace merovin::test {

// Runs "merovin-mkdb --record ROOT OPTIONS..." until it ends; its exit status.
int RunRecorder(const std::string& root, const std::vector<std::string>& options);

}  // namespace merovin::test

#ifndef _WIN32  // the child is forked
#include <sys/types.h>

#include <chrono>

namespace merovin::test {

class RecorderChild {
 public:
  // Starts the recorder as RunRecorder does, after a pause of delay.
  RecorderChild(const std::string& root, const std::vector<std::string>& options,
                std::chrono::milliseconds delay = std::chrono::milliseconds(0));
  // Stops a recorder still running, so that no test leaves one behind.
  ~RecorderChild();
  RecorderChild(const RecorderChild&) = delete;
  RecorderChild& operator=(const RecorderChild&) = delete;

  bool Started() const { return pid_ > 0; }
  // Asks the recorder to stop (SIGTERM), then waits for it.
  int Stop();
  // Waits for the recorder to end (by its --duration): its exit status, or
  // -1 when it did not exit by itself.
  int Wait();

 private:
  pid_t pid_ = -1;
};

}  // namespace merovin::test
#endif
