/*
 * Looks at one file again and again, driven by a watcher and two timers, and hands what each look
 * found to a callback. Notifications start the short timer, and the poll covers changes the system
 * does not report. Both end in LookNow, which restarts the poll.
 */
#include "ui/Following.h"

#include <QFile>
#include <QFileInfo>

namespace merovin::ui {

Following::Following(std::string path, Looked looked, QObject* parent)
    : QObject(parent), path_(std::move(path)), looked_(std::move(looked)), follower_(path_), watcher_(this) {
  // Taken before the follower starts, so that a write in between shows as a change at the first
  // look.
  stamp_ = live::StampOf(path_);
  if (!follower_.Start()) follower_.StartFromNothing();
  if (const auto& where = follower_.Where()) pace_.SetShownFile(where->Relative(path_));
  clock_.start();
  due_.setSingleShot(true);
  due_.setInterval(kGapMs);
  poll_.setInterval(kPollMs);
  connect(&due_, &QTimer::timeout, this, &Following::LookNow);
  connect(&poll_, &QTimer::timeout, this, &Following::LookNow);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &Following::Changed);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &Following::Changed);
  WatchPaths();
  poll_.start();
}

void Following::Changed() {
  // A running timer is left alone: notifications at 0, 40 and 120 ms give one look at 150 ms, and
  // a steady stream cannot put it off.
  if (!due_.isActive()) due_.start();
}

void Following::WatchPaths() {
  // A file written anew under its name is watched again.
  QStringList paths{QFile::decodeName(path_.c_str())};
  if (const auto& where = follower_.Where()) paths << QFile::decodeName(where->schemaFile.c_str());
  for (const QString& path : paths)
    if (!watcher_.files().contains(path) && QFileInfo::exists(path)) watcher_.addPath(path);
}

void Following::LookNow() {
  due_.stop();
  FollowLook look;
  follower_.Look([&look](const live::FollowEvent& e) { look.events.push_back(e); });
  const live::FileStamp now = live::StampOf(path_);
  look.change = live::ChangeOf(stamp_, now);
  stamp_ = now;
  if (const auto& where = follower_.Where()) pace_.SetShownFile(where->Relative(path_));
  pace_.Take(look.events, static_cast<double>(clock_.nsecsElapsed()) / 1e9);
  look.status = pace_.Text();
  WatchPaths();
  poll_.start();
  looked_(look);
}

}  // namespace merovin::ui
