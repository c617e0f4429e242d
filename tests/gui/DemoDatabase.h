#pragma once
// A small database written by merovin-mkdb for the GUI tests of the
// whole-database windows.
#include <string>

#include "mkdb/Database.h"
#include "mkdb/Options.h"
#include "support/TempDir.h"
#include "support/TypeTrees.h"

namespace merovin::test {

// Two streams of two blocks of 12 chunks under dir, damaged or clean; the
// path of its schema file, empty when it could not be written.
inline std::string WriteDemoDatabase(const TempDir& dir, bool damaged) {
  mkdb::Options options;
  options.streams = 2;
  options.blocks = 2;
  options.nodes = 12;
  options.damage = damaged;
  mkdb::DatabaseSummary summary;
  std::string error;
  if (!mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) return {};
  return dir.Join(summary.schemaFile);
}

// A tree of two types under dir: type 1 intact, type 2 damaged, each of
// two streams of two blocks; false when it could not be written.
inline bool WriteTwoTypeDatabase(const TempDir& dir) {
  for (const int type : {1, 2}) {
    mkdb::Options options;
    options.streams = 2, options.blocks = 2, options.nodes = 12;
    options.type = type, options.damage = type == 2;
    if (!WriteTypeInto(dir.Path(), options)) return false;
  }
  return true;
}

}  // namespace merovin::test
