#pragma once
// A fresh folder for one test, removed with everything in it at the end.
#include <cstdint>
#include <string>
#include <vector>

namespace merovin::test {

// The path with every "/" turned into the platform's separator ("\\" on
// Windows), as the path rules write it.
std::string NativePath(std::string path);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Writes a file (folders created as needed) and returns its full path.
  std::string Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;
  std::string MakeDir(const std::string& relative) const;
  // The folder, a separator and relative, every "/" of which becomes the
  // platform's separator.
  std::string Join(const std::string& relative) const;

 private:
  std::string path_;
};

}  // namespace merovin::test
