#pragma once
// Waits for a change in some folders: through the system's file
// notifications (inotify on Linux, change notifications on Windows) where
// there are, else by a poll that only lets the time pass. A folder that does not exist yet is watched once it does.
#include <chrono>
#include <string>
#include <vector>

namespace merovin::live {

class ChangeWaiter {
 public:
  ChangeWaiter();
  ~ChangeWaiter();
  ChangeWaiter(const ChangeWaiter&) = delete;
  ChangeWaiter& operator=(const ChangeWaiter&) = delete;

  // Adds a folder to watch; one already watched, or one missing, changes
  // nothing. Cheap enough to call before every wait.
  void Watch(const std::string& folder);
  // Returns when a file in a watched folder changed, or when timeout has
  // passed; true when a change was notified. Without notifications it
  // sleeps for the poll interval (at most timeout) and returns false.
  bool Wait(std::chrono::milliseconds timeout);
  // The system notifies changes; otherwise each Wait is a poll.
  bool Notifying() const { return fd_ >= 0; }

  static constexpr std::chrono::milliseconds kPollInterval{100};

 private:
  int fd_ = -1;  // inotify's; on Windows 0 once a folder is watched
  std::vector<std::string> watched_;
#ifdef _WIN32
  std::vector<void*> handles_;  // one change notification for each watched folder
#endif
};

}  // namespace merovin::live
