/*
 * Builds the small database once per process, remembers every file's bytes and enters its root, so
 * that relative paths in the inputs resolve there. Targets overwrite one file by its index in the
 * list and then call RestoreFile with the same index.
 */
#include "FuzzTree.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "FuzzFiles.h"
#include "mkdb/Database.h"

namespace merovin::fuzz {
namespace {

FuzzTree MakeTree() {
  FuzzTree tree;
  // The empty file is written just to learn the scratch folder's path from its parent.
  tree.root = std::filesystem::path(WriteScratchFile(".probe", nullptr, 0)).parent_path().string() + "/tree";
  mkdb::Options options;
  options.streams = 2;
  options.blocks = 2;
  options.nodes = 10;
  options.damage = true;
  mkdb::DatabaseSummary summary;
  std::string error;
  std::filesystem::remove_all(tree.root);
  if (!mkdb::WriteDatabaseTree(tree.root, options, summary, error)) throw std::runtime_error(error);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.root)) {
    const std::string relative = std::filesystem::relative(entry.path(), tree.root).string();
    (entry.is_directory() ? tree.folders : tree.files).push_back(relative);
  }
  // Directory order is unspecified; sorting makes an input byte pick the same file in every run.
  std::sort(tree.files.begin(), tree.files.end());
  std::sort(tree.folders.begin(), tree.folders.end());
  for (const std::string& file : tree.files) {
    std::vector<std::uint8_t> bytes(std::filesystem::file_size(tree.root + "/" + file));
    FILE* in = std::fopen((tree.root + "/" + file).c_str(), "rb");
    if (in == nullptr || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size())
      throw std::runtime_error("cannot read " + file);
    std::fclose(in);
    // Pushed in the order of files, so that one index serves both lists.
    tree.original.push_back(std::move(bytes));
  }
  if (::chdir(tree.root.c_str()) != 0) throw std::runtime_error("cannot enter " + tree.root);
  return tree;
}

}  // namespace

// The static is set up on the first call; if MakeTree throws, the next call tries again.
const FuzzTree& Tree() {
  static const FuzzTree tree = MakeTree();
  return tree;
}

void RestoreFile(std::size_t index) {
  const FuzzTree& tree = Tree();
  WriteScratchFile("tree/" + tree.files[index], tree.original[index].data(), tree.original[index].size());
}

}  // namespace merovin::fuzz
