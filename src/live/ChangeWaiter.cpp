#include "live/ChangeWaiter.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace merovin::live {

#ifdef __linux__

ChangeWaiter::ChangeWaiter() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

ChangeWaiter::~ChangeWaiter() {
  if (fd_ >= 0) close(fd_);
}

void ChangeWaiter::Watch(const std::string& folder) {
  if (fd_ < 0 || std::find(watched_.begin(), watched_.end(), folder) != watched_.end()) return;
  constexpr std::uint32_t kEvents =
      IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB;
  if (inotify_add_watch(fd_, folder.c_str(), kEvents | IN_ONLYDIR) >= 0) watched_.push_back(folder);
}

bool ChangeWaiter::Wait(std::chrono::milliseconds timeout) {
  if (fd_ < 0) {
    std::this_thread::sleep_for(std::min(timeout, kPollInterval));
    return false;
  }
  pollfd p{fd_, POLLIN, 0};
  const int ready = poll(&p, 1, static_cast<int>(std::max<std::int64_t>(0, timeout.count())));
  if (ready <= 0) return false;
  // Drains what queued up: one look answers all of it.
  alignas(inotify_event) char buffer[4096];
  while (read(fd_, buffer, sizeof buffer) > 0) {
  }
  return true;
}

#else

// No file notifications here yet: every wait is a poll.
ChangeWaiter::ChangeWaiter() = default;
ChangeWaiter::~ChangeWaiter() = default;
void ChangeWaiter::Watch(const std::string&) {}
bool ChangeWaiter::Wait(std::chrono::milliseconds timeout) {
  std::this_thread::sleep_for(std::min(timeout, kPollInterval));
  return false;
}

#endif

}  // namespace merovin::live
