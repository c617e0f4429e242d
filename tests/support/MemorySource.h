#pragma once
// A source whose files live in memory, for tests that must show that the
// core reads through the source layer: mounted under a path that the host
// does not hold, every read that went around the layer would fail.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "source/Source.h"

namespace merovin::test {

class MemorySource final : public source::Source {
 public:
  // A file at a path below the mount, "/" (or the platform's separator)
  // between its components; the folders above it come with it.
  void AddFile(const std::string& path, std::vector<std::uint8_t> bytes);
  void AddFolder(const std::string& path);
  // Every file and folder below a host folder, read now, at the same
  // relative paths.
  void AddHostTree(const std::string& folder);

  source::EntryStat Stat(const std::string& path) const override;
  source::Listing List(const std::string& folder, std::size_t limit) const override;
  std::unique_ptr<source::Reader> Open(const std::string& path, std::string& error) const override;

 private:
  std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> files_;
  std::set<std::string> folders_{""};
};

}  // namespace merovin::test
