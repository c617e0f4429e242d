#pragma once
// The process's working folder moved for one scope and put back at its end,
// for tests of paths relative to it.
#include <filesystem>
#include <string>

namespace merovin::test {

class WorkingFolder {
 public:
  explicit WorkingFolder(const std::string& folder);
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path before_;
};

}  // namespace merovin::test
