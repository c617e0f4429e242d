#include "ui/LocalPaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMimeData>
#include <QUrl>

namespace merovin::ui {
namespace {

// A file URL's path as bytes; none for a URL that names no local file.
std::optional<std::string> LocalFileBytes(QUrl url) {
  if (!url.isLocalFile()) return std::nullopt;
  // QUrl::toLocalFile decodes the path to text and loses what is not UTF-8.
  // Given the still percent-encoded path as its literal text, it applies its
  // own rules (host, drive letter) and leaves the escapes to be decoded to
  // bytes here.
  url.setPath(url.path(QUrl::FullyEncoded), QUrl::DecodedMode);
  return QByteArray::fromPercentEncoding(QByteArray::fromStdString(LocalPath(url.toLocalFile()))).toStdString();
}

}  // namespace

std::string LocalPath(const QString& path) {
  const QString native = QDir::toNativeSeparators(path);
#ifdef Q_OS_WIN
  // The core takes UTF-8 paths everywhere; encodeName would give the ANSI
  // code page on Windows.
  return native.toUtf8().toStdString();
#else
  return QFile::encodeName(native).toStdString();
#endif
}

std::optional<std::string> FirstDroppedFile(const QMimeData& data) {
  // The list's lines end with CR LF; those that start with "#" are comments.
  const QByteArray uriList = data.data(QStringLiteral("text/uri-list"));
  for (const QByteArray& line : uriList.split('\n')) {
    const QByteArray uri = line.trimmed();
    if (uri.isEmpty() || uri.startsWith('#')) continue;
    if (auto path = LocalFileBytes(QUrl::fromEncoded(uri))) return path;
  }
  if (!uriList.isEmpty()) return std::nullopt;
  for (const QUrl& url : data.urls())
    if (url.isLocalFile()) return LocalPath(url.toLocalFile());
  return std::nullopt;
}

}  // namespace merovin::ui
