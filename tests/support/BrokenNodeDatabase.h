#pragma once
// A database written by merovin-mkdb for the tests of merovin-cli: one
// stream of two blocks of twelve chunks, whose first block's data file has a
// broken node (the check names its file, the view says "Broken!!!").
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "mkdb/Database.h"
#include "support/TempDir.h"

namespace merovin::test {

class BrokenNodeDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    mkdb::Options options;
    options.streams = 1, options.blocks = 2, options.nodes = 12;
    options.damageKinds = {"data.broken-node"};
    ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
    type = std::filesystem::path(summary.schemaFile).parent_path().parent_path().string();
  }
  TempDir dir;
  mkdb::DatabaseSummary summary;
  std::string type;  // the type folder, relative to the root
};

}  // namespace merovin::test
