/*
 * Splits paths at the platform's separators and answers where a named component starts, or swaps a
 * file's base name. Both Find functions share one scan, LastComponentNamed, and differ in whether
 * a last component without a separator behind it counts. Positions are byte offsets into the path
 * as given.
 */
#include "nav/PathText.h"

#include "base/Separator.h"

namespace merovin {

namespace {

bool IsSeparator(char c) { return std::string_view(kPathSeparators).find(c) != std::string_view::npos; }

// The first character of the last component equal to `name`; with
// folderOnly, only components that a separator follows count.
std::optional<std::size_t> LastComponentNamed(const std::string& path, std::string_view name, bool folderOnly) {
  std::optional<std::size_t> found;
  std::size_t start = 0;
  // In "a/b/a" the name "a" matches at 0 and at 4, so 4 is returned; with folderOnly the last one
  // does not count and the result is 0. The "<=" also visits the empty component behind a trailing
  // separator.
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const bool isFolder = end < path.size();
    if ((isFolder || !folderOnly) && std::string_view(path).substr(start, end - start) == name) found = start;
    start = end + 1;
  }
  return found;
}

}  // namespace

std::string LowerAsciiLetters(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered;
}

std::optional<std::string> PathEnding(const std::string& path) {
  if (path.size() < 4) return std::nullopt;
  return LowerAsciiLetters(std::string_view(path).substr(path.size() - 4));
}

std::optional<std::size_t> FindMarkerFolder(const std::string& path, std::string_view name,
                                            std::string_view fallback) {
  // This tests whether a position was found, not its value, so a marker folder at offset 0 counts.
  if (auto found = LastComponentNamed(path, name, true)) return found;
  return LastComponentNamed(path, fallback, true);
}

std::optional<std::size_t> FindLastComponent(const std::string& path, std::string_view name) {
  return LastComponentNamed(path, name, false);
}

std::optional<std::string> ReplaceBaseName(const std::string& path, const std::string& baseName) {
  const std::size_t sep = path.find_last_of(kPathSeparators);
  if (sep == std::string::npos) return std::nullopt;
  std::size_t dot = path.rfind('.');
  // A dot in front of the last separator belongs to a folder. In "v1.2/clip" the file has no
  // extension, so the new name simply ends the path.
  if (dot == std::string::npos || dot <= sep) dot = path.size();
  return path.substr(0, sep + 1) + baseName + path.substr(dot);
}

}  // namespace merovin
