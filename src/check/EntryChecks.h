#pragma once
// The entries of a blob index or blob timeline file against the nodes that
// the walk of the block's data file found.
#include <cstdint>
#include <string>
#include <vector>

#include "base/FileIo.h"
#include "check/Reporter.h"
#include "views/BlockHeader.h"

namespace merovin::check {

struct EntryFile {
  const std::string& path;
  Tovi::FileIo& file;
  const BlockHeader& header;
  std::uint32_t blockId;
  bool index;  // else a timeline file
  // The block is being written: an entry may already count chunks that the
  // data header does not count yet.
  bool writing = false;
};

// nodeStarts: the starts of the data walk's whole nodes in file order; null
// when the data file could not be walked, and then only the entries' own
// order is checked.
void CheckEntries(Reporter& r, const EntryFile& f, const std::vector<std::uint64_t>* nodeStarts);

}  // namespace merovin::check
