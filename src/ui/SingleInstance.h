#pragma once
// One desktop window per user: a second start of `merovin` (from the file
// manager, say) hands its path to the running program through a local
// socket and exits, and the running window shows the path and comes to the
// front. `--new-instance` starts another program all the same.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>
#include <string>

class QLocalServer;

namespace merovin::ui {

// What a start asks the running window to do.
struct OpenRequest {
  std::optional<std::string> path;  // the bytes given, so that a name that is not UTF-8 still opens
  bool check = false;               // start the whole-database check of the path
  bool timeline = false;            // open the timeline of the path's database
  bool follow = false;              // follow the path as the recorder writes it
  bool operator==(const OpenRequest&) const = default;
};

// A request on the wire; nothing else is taken from the socket. A request
// that does not decode whole, or is larger than any path, is no request.
QByteArray EncodeRequest(const OpenRequest& request);
std::optional<OpenRequest> DecodeRequest(const QByteArray& bytes);

// The socket's name for this user: in the user's own runtime folder where
// the system has one (no other user can listen there), else a name that
// carries the user's name.
QString InstanceSocketName();

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QString socketName, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Sends the request to a program listening on the name. True when one
  // took it; false when none listens (or it did not answer in time).
  bool HandOver(const OpenRequest& request) const;
  // Listens on the name, replacing a socket that a program which ended
  // without closing it left behind. False when another program listens.
  bool Listen();

 signals:
  void Requested(const merovin::ui::OpenRequest& request);

 private:
  void TakeConnection();

  QString socketName_;
  QLocalServer* server_ = nullptr;
};

}  // namespace merovin::ui
