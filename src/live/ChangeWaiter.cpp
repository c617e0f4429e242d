#include "live/ChangeWaiter.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#elif defined(_WIN32)
#include <windows.h>

#include "base/PathWin.h"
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

#elif defined(_WIN32)

// Windows: a change notification handle for each folder, in watched_'s
// order; fd_ is 0 once there is one.

ChangeWaiter::ChangeWaiter() = default;

ChangeWaiter::~ChangeWaiter() {
  for (HANDLE h : handles_) FindCloseChangeNotification(h);
}

void ChangeWaiter::Watch(const std::string& folder) {
  if (std::find(watched_.begin(), watched_.end(), folder) != watched_.end()) return;
  const HANDLE h = FindFirstChangeNotificationW(
      Tovi::WidePath(folder).c_str(), FALSE,
      FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (h == INVALID_HANDLE_VALUE) return;
  watched_.push_back(folder);
  handles_.push_back(h);
  fd_ = 0;
}

bool ChangeWaiter::Wait(std::chrono::milliseconds timeout) {
  // Writes to a file held open may be told late: never wait longer than a poll.
  const auto wait = std::min(timeout, kPollInterval);
  if (handles_.empty()) {
    std::this_thread::sleep_for(wait);
    return false;
  }
  const DWORD got = WaitForMultipleObjects(static_cast<DWORD>(handles_.size()), handles_.data(), FALSE,
                                           static_cast<DWORD>(std::max<std::int64_t>(0, wait.count())));
  if (got >= WAIT_OBJECT_0 + handles_.size()) return false;
  for (HANDLE h : handles_)
    if (WaitForSingleObject(h, 0) == WAIT_OBJECT_0) FindNextChangeNotification(h);
  return true;
}

#else

// No file notifications here: every wait is a poll.
ChangeWaiter::ChangeWaiter() = default;
ChangeWaiter::~ChangeWaiter() = default;
void ChangeWaiter::Watch(const std::string&) {}
bool ChangeWaiter::Wait(std::chrono::milliseconds timeout) {
  std::this_thread::sleep_for(std::min(timeout, kPollInterval));
  return false;
}

#endif

}  // namespace merovin::live
