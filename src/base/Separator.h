#pragma once
// The platform's path separator: every path rule uses it.
#include <string>
#include <string_view>

namespace merovin {

#ifdef _WIN32
constexpr char kSeparator = '\\';
constexpr const char* kPathSeparators = "\\/";
#else
constexpr char kSeparator = '/';
constexpr const char* kPathSeparators = "/";
#endif

// folder, a separator unless folder ends with one, then name.
inline std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (!path.empty() && std::string_view(kPathSeparators).find(path.back()) == std::string_view::npos)
    path += kSeparator;
  return path.append(name);
}

}  // namespace merovin
