#include "ui/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QIODevice>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtGlobal>
#include <memory>

namespace merovin::ui {
namespace {

constexpr quint32 kMagic = 0x4d524f56;  // "MROV": the first four bytes of every request
constexpr qint64 kMaxRequest = 64 * 1024;  // far more than any path
constexpr int kWaitMs = 2000;

}  // namespace

QByteArray EncodeRequest(const OpenRequest& request) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << kMagic << request.path.has_value()
      << (request.path ? QByteArray::fromStdString(*request.path) : QByteArray()) << request.check
      << request.timeline << request.follow;
  return bytes;
}

std::optional<OpenRequest> DecodeRequest(const QByteArray& bytes) {
  if (bytes.size() > kMaxRequest) return std::nullopt;
  QDataStream in(bytes);
  quint32 magic = 0;
  bool hasPath = false;
  QByteArray path;
  OpenRequest request;
  in >> magic >> hasPath >> path >> request.check >> request.timeline >> request.follow;
  if (in.status() != QDataStream::Ok || magic != kMagic || !in.atEnd()) return std::nullopt;
  if (hasPath) request.path = path.toStdString();
  return request;
}

QString InstanceSocketName() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty() && QDir(runtime).exists()) return QDir(runtime).filePath(QStringLiteral("merovin.socket"));
  QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
  return QStringLiteral("merovin-") + (user.isEmpty() ? QStringLiteral("user") : user);
}

SingleInstance::SingleInstance(QString socketName, QObject* parent)
    : QObject(parent), socketName_(std::move(socketName)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::HandOver(const OpenRequest& request) const {
  QLocalSocket socket;
  socket.connectToServer(socketName_);
  if (!socket.waitForConnected(kWaitMs)) return false;
  socket.write(EncodeRequest(request));
  if (!socket.waitForBytesWritten(kWaitMs)) return false;
  // The running program closes the connection once it has the request.
  socket.waitForDisconnected(kWaitMs);
  return socket.state() == QLocalSocket::UnconnectedState;
}

bool SingleInstance::Listen() {
  // A program that answers on the name keeps it; a socket nobody answers on
  // was left by a program that ended badly.
  QLocalSocket probe;
  probe.connectToServer(socketName_);
  if (probe.waitForConnected(kWaitMs)) return false;
  QLocalServer::removeServer(socketName_);
  server_ = new QLocalServer(this);
  // Only this user may connect; the path is the user's own business.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(socketName_)) return false;
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::TakeConnection);
  return true;
}

void SingleInstance::TakeConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A request is whole when the sender stops writing; it is read as it
    // comes so that the window never blocks on a slow or silent sender.
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
      received->append(socket->readAll());
      if (received->size() > kMaxRequest) {
        socket->abort();
        return;
      }
      if (std::optional<OpenRequest> request = DecodeRequest(*received)) {
        socket->disconnectFromServer();
        emit Requested(*request);
      }
    });
  }
}

}  // namespace merovin::ui
