#pragma once
// The platform's path separator: every path rule uses it.

namespace merovin {

#ifdef _WIN32
constexpr char kSeparator = '\\';
constexpr const char* kPathSeparators = "\\/";
#else
constexpr char kSeparator = '/';
constexpr const char* kPathSeparators = "/";
#endif

}  // namespace merovin
