#pragma once
// Text rules that the navigation applies to paths: endings, marker folders
// and the block file's base name. Paths are UTF-8; letter case is ignored for
// A to Z only.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace merovin {

// A to Z turned into a to z; every other byte stays.
std::string LowerAsciiLetters(std::string_view text);

// The last four characters, A to Z lowered; none for a shorter path.
std::optional<std::string> PathEnding(const std::string& path);

// Where the marker folder starts: the last component named `name` that a
// separator follows (so never the last component); only when the path holds
// no such folder, the last one named `fallback`. Letter case matters.
std::optional<std::size_t> FindMarkerFolder(const std::string& path, std::string_view name,
                                            std::string_view fallback);

// The last component named exactly `name`, wherever it stands (also last):
// its first character, or none.
std::optional<std::size_t> FindLastComponent(const std::string& path, std::string_view name);

// The path with the base name of its last component (up to that component's
// last ".") replaced by `baseName`; folders and extension stay letter for
// letter. None when the path has no separator.
std::optional<std::string> ReplaceBaseName(const std::string& path, const std::string& baseName);

}  // namespace merovin
