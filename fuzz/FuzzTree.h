#pragma once
// The small database that the command and path fuzz targets work in.
#include <cstdint>
#include <string>
#include <vector>

namespace merovin::fuzz {

struct FuzzTree {
  std::string root;                // absolute; also the working folder
  std::vector<std::string> files;  // relative to root, every file of the tree
  std::vector<std::string> folders;
  std::vector<std::vector<std::uint8_t>> original;  // bytes of each file
};

// Writes the tree on first use and makes its root the working folder.
const FuzzTree& Tree();
// Puts a file of the tree back as it was written.
void RestoreFile(std::size_t index);

}  // namespace merovin::fuzz
