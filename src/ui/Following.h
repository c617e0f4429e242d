#pragma once
// View > Follow's watch on one file shown: the database's follower looks
// again when the system says the file changed (at most one look per gap,
// so that a burst of writes is one look) and at least every poll interval;
// each look tells the window how the file changed, what the recorder wrote
// and the status text.
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "live/Follow.h"
#include "live/FollowFile.h"

namespace merovin::ui {

struct FollowLook {
  live::FileChange change = live::FileChange::Same;
  std::vector<live::FollowEvent> events;
  std::string status;  // "following: block 12 of stream ... being written, 25.0 chunks/s"
};

class Following : public QObject {
 public:
  using Looked = std::function<void(const FollowLook& look)>;

  // Follows the host file at path from now on.
  Following(std::string path, Looked looked, QObject* parent);
  const std::string& Path() const { return path_; }
  // Looks at once, without waiting for a notification or the poll.
  void LookNow();

  static constexpr int kGapMs = 150;
  static constexpr int kPollMs = 500;

 private:
  void Changed();
  void WatchPaths();

  std::string path_;
  Looked looked_;
  live::Follower follower_;
  live::FollowPace pace_;
  live::FileStamp stamp_;
  QFileSystemWatcher watcher_;
  QTimer due_, poll_;
  QElapsedTimer clock_;
};

}  // namespace merovin::ui
