/*
 * Puts the input in place of one blob data file of the small database, exports the whole tree and
 * aborts if the export does not finish or claims more payload than the data files hold.
 */
#include <cstdlib>
#include <filesystem>

#include "FuzzBodies.h"
#include "FuzzFiles.h"
#include "FuzzTree.h"
#include "export/Export.h"

namespace merovin::fuzz {

void ExportBody(const std::uint8_t* data, std::size_t size) {
  const FuzzTree& tree = Tree();
  if (size < 1) return;
  std::vector<std::size_t> dataFiles;
  for (std::size_t i = 0; i < tree.files.size(); ++i)
    if (tree.files[i].ends_with(".bdt")) dataFiles.push_back(i);
  // Needs at least one .bdt file in the tree, or the modulus divides by zero.
  const std::size_t replaced = dataFiles[data[0] % dataFiles.size()];
  WriteScratchFile("tree/" + tree.files[replaced], data + 1, size - 1);

  footage::ExportRequest request;
  request.source = tree.root;
  request.outDir = std::filesystem::path(tree.root).parent_path().string() + "/export-out";
  request.force = true;
  const footage::ExportSummary summary = footage::ExportFootage(request);
  // The export writes no payload byte that the files do not hold.
  std::uint64_t held = 0;
  // Summed before the restore, so the limit counts the input's bytes, not the original's.
  for (std::size_t i : dataFiles) held += std::filesystem::file_size(tree.root + "/" + tree.files[i]);
  if (summary.bytesExported > held) std::abort();
  if (summary.status != footage::ExportStatus::Done) std::abort();
  RestoreFile(replaced);
}

}  // namespace merovin::fuzz
