// The one walk over the entries of blob index and timeline files, and the one
// walk over the schema's grid of block records.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <optional>

#include "base/FileIo.h"
#include "kinds/SchemaKind.h"
#include "support/BlockFixtures.h"
#include "support/SchemaFixtures.h"
#include "support/TempDir.h"
#include "views/EntryWalk.h"

namespace merovin::test {
namespace {

using Positions = std::vector<std::uint64_t>;

// A case's name as a test name: its words joined by underscores.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

struct EntryWalkCase {
  const char* name;
  std::optional<std::int32_t> first, last;  // default: the builder's
  std::size_t entries;
  std::size_t cutBytes;  // taken off the file's end
  std::optional<std::uint64_t> stopAt;  // the visitor stops at this entry
  Positions visited;
  WalkEnd end;
  std::uint64_t endAt;
  std::uint64_t atMost;
};

// Entries start at 89, 129, 169, ...
const EntryWalkCase kEntryWalkCases[] = {
    {"up to nLastNodeOffset", {}, {}, 3, 0, {}, {89, 129, 169}, WalkEnd::PastLast, 209, 3},
    {"last before the file's end", {}, 129, 3, 0, {}, {89, 129}, WalkEnd::PastLast, 169, 2},
    {"last inside an entry", {}, 150, 3, 0, {}, {89, 129}, WalkEnd::PastLast, 169, 2},
    {"last past the file's end", {}, INT_MAX, 3, 0, {}, {89, 129, 169}, WalkEnd::FileEnded, 209, 3},
    {"the file ends inside an entry", {}, INT_MAX, 3, 30, {}, {89, 129}, WalkEnd::FileEnded, 169, 2},
    {"the file ends inside the last entry", {}, {}, 3, 1, {}, {89, 129}, WalkEnd::FileEnded, 169, 2},
    {"last before first", {}, 50, 3, 0, {}, {}, WalkEnd::PastLast, 89, 0},
    {"negative last", {}, -1, 3, 0, {}, {}, WalkEnd::PastLast, 89, 0},
    // A negative nFirstNodeOffset cannot be sought to: the walk starts
    // behind the header, where its read left the file.
    {"negative first", -40, {}, 3, 0, {}, {89, 129, 169}, WalkEnd::PastLast, 209, 3},
    {"first past the file's end", 10000, INT_MAX, 3, 0, {}, {}, WalkEnd::FileEnded, 10000, 0},
    {"first off the entry grid", 99, INT_MAX, 3, 0, {}, {99, 139}, WalkEnd::FileEnded, 179, 2},
    {"stopped by the visitor", {}, {}, 3, 0, 129, {89, 129}, WalkEnd::Stopped, 129, 3},
};

class EntryWalkTest : public testing::TestWithParam<EntryWalkCase> {};

TEST_P(EntryWalkTest, VisitsTheEntriesAndSaysWhereAndWhyItStopped) {
  const EntryWalkCase& c = GetParam();
  BlobIndexFileSpec spec;
  spec.header.firstNodeOffset = c.first;
  spec.header.lastNodeOffset = c.last;
  spec.entries.resize(c.entries);
  for (std::size_t i = 0; i < c.entries; ++i) spec.entries[i].startTime = std::int64_t(i);
  std::vector<std::uint8_t> bytes = spec.Bytes();
  bytes.resize(bytes.size() - c.cutBytes);
  TempDir dir;
  Tovi::FileIo file;
  ASSERT_TRUE(file.Open(dir.Write("x.bdx", bytes)));

  const BlockHeader header = ReadBlockHeader(file);
  EntryWalk walk(file, header);
  EXPECT_EQ(walk.EntriesAtMost(), c.atMost);
  Positions visited;
  const EntryWalkResult result = walk.Run([&](std::uint64_t at, const BlobEntry& entry) {
    visited.push_back(at);
    if (at >= 89 && (at - 89) % kBlobEntrySize == 0) {  // an entry as the builder wrote it
      EXPECT_EQ(records::GetS64(entry.data(), records::BlobIndexEntry::StartTime), std::int64_t((at - 89) / 40));
    }
    return !c.stopAt || at != *c.stopAt;
  });
  EXPECT_EQ(visited, c.visited);
  EXPECT_EQ(result.end, c.end);
  EXPECT_EQ(result.position, c.endAt);
  // A second run walks the same entries again.
  Positions again;
  walk.Run([&](std::uint64_t at, const BlobEntry&) {
    again.push_back(at);
    return !c.stopAt || at != *c.stopAt;
  });
  EXPECT_EQ(again, visited);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryWalkTest, testing::ValuesIn(kEntryWalkCases), CaseName<EntryWalkCase>);

struct SchemaGridCase {
  const char* name;
  std::uint32_t rows, cols;
  std::optional<std::uint32_t> blockCount;  // default: the records written
  std::size_t records;
  std::size_t cutBytes;
  std::uint64_t slots, claimed, held;
};

const SchemaGridCase kSchemaGridCases[] = {
    {"all records", 2, 2, {}, 3, 0, 4, 3, 3},
    {"count past the grid", 1, 2, 3, 3, 0, 2, 2, 2},
    {"count below the records", 4, 4, 1, 3, 0, 16, 1, 1},
    {"empty grid", 0, 16, {}, 3, 0, 0, 0, 0},
    {"the file ends inside the last record", 4, 4, {}, 3, 8 + 4 + 1, 16, 3, 2},
    {"a count the file does not hold", 65536, 65536, 0xFFFFFFFF, 2, 0, 1ull << 32, 0xFFFFFFFF, 2},
};

class SchemaGridTest : public testing::TestWithParam<SchemaGridCase> {};

TEST_P(SchemaGridTest, VisitsTheRecordsTheFileHoldsInFull) {
  const SchemaGridCase& c = GetParam();
  SchemaSpec spec;
  spec.allocRowSize = c.rows;
  spec.allocColSize = c.cols;
  spec.blockCount = c.blockCount;
  spec.blocks.resize(c.records);
  for (std::size_t i = 0; i < c.records; ++i) spec.blocks[i].blockId = std::uint32_t(i + 1);
  std::vector<std::uint8_t> bytes = spec.Bytes();
  // The checksum trailer and stored checksum follow the records; a cut takes
  // them first.
  bytes.resize(bytes.size() - c.cutBytes);
  TempDir dir;
  Tovi::FileIo file;
  ASSERT_TRUE(file.Open(dir.Write("x.scm", bytes)));

  const kinds::SchemaGrid grid = kinds::SchemaGridOf(bytes.data(), file.Size());
  EXPECT_EQ(grid.slots, c.slots);
  EXPECT_EQ(grid.claimed, c.claimed);
  EXPECT_EQ(grid.held, c.held);
  Positions visited;
  grid.Walk(file, [&](std::uint64_t at, const auto& record) {
    EXPECT_EQ(records::GetU32(record.data(), records::SchemaBlock::BlockId), visited.size() + 1);
    visited.push_back(at);
  });
  ASSERT_EQ(visited.size(), c.held);
  for (std::size_t i = 0; i < visited.size(); ++i) EXPECT_EQ(visited[i], 65 + 101 * i);
}

INSTANTIATE_TEST_SUITE_P(Cases, SchemaGridTest, testing::ValuesIn(kSchemaGridCases), CaseName<SchemaGridCase>);

}  // namespace
}  // namespace merovin::test
