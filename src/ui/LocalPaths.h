#pragma once
// Paths that reach the window from Qt (the file dialog, a drop) as the bytes
// that name the file. The core opens files by those bytes; a name that is not
// UTF-8 must reach it whole, where a QString would hold U+FFFD instead.
#include <QString>
#include <optional>
#include <string>

class QMimeData;

namespace merovin::ui {

// A path that Qt hands over as text: the platform's separators, encoded the
// way Qt encodes a name to open the file.
std::string LocalPath(const QString& path);

// The first local file of a drop, or none. Taken from the drop's URL list
// text, in which a byte that is not UTF-8 stands percent-encoded ("%FF");
// without that text, from the drop's URLs.
std::optional<std::string> FirstDroppedFile(const QMimeData& data);

}  // namespace merovin::ui
