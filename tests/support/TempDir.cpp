#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "base/Separator.h"

namespace merovin::test {

TempDir::TempDir() {
#ifdef _WIN32
  // No mkdtemp() on Windows: a random name, taken only when it is new.
  std::random_device random;
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / ("merovin-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) path_ = candidate.string();
  }
  if (path_.empty()) throw std::runtime_error("no temporary folder");
#else
  std::string pattern = (std::filesystem::temp_directory_path() / "merovin-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
#endif
}

std::string NativePath(std::string path) {
  for (char& c : path)
    if (c == '/') c = kSeparator;
  return path;
}

std::string TempDir::Join(const std::string& relative) const { return path_ + kSeparator + NativePath(relative); }

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
  const std::string path = Join(relative);
  const std::filesystem::path full(path);
  std::filesystem::create_directories(full.parent_path());
  // A new file rather than a truncated one: truncating a file with data makes
  // some file systems flush it on close, which makes rewriting tests slow.
  std::error_code ignored;
  std::filesystem::remove(full, ignored);
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string TempDir::MakeDir(const std::string& relative) const {
  const std::string path = Join(relative);
  std::filesystem::create_directories(std::filesystem::path(path));
  return path;
}

}  // namespace merovin::test
