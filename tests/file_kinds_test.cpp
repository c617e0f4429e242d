// The five kinds of database file: each extension names its kind in either
// letter case, and nothing else does.
#include <gtest/gtest.h>

#include "kinds/FileKinds.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

using kinds::FileKind;

// Checks the file-kind table and the block file naming in both directions. An ending must give its
// kind, a kind and block id must give a path, and a file name with its folder must give back kind
// and id. The tests share no state; each walks its own table of cases.
TEST(FileKinds, EachEndingNamesItsKind) {
  // In the last ending the literal is split because a hex escape takes every hex digit after it,
  // so the d of dx would join \xB0.
  const struct {
    const char* ending;
    std::optional<FileKind> kind;
  } cases[] = {
      {".scm", FileKind::Schema},         {".LBK", FileKind::LastWriteBlock}, {".bdx", FileKind::BlobIndex},
      {".BdT", FileKind::BlobData},       {".btl", FileKind::BlobTimeline},   {".bd", std::nullopt},
      {".bdtx", std::nullopt},            {"bdt", std::nullopt},              {"", std::nullopt},
      {".\xC4\xB0" "dx", std::nullopt},  // only A to Z fold
  };
  for (const auto& c : cases) EXPECT_EQ(kinds::KindOfEnding(c.ending), c.kind) << c.ending;
  for (const kinds::FileKindInfo& info : kinds::AllFileKinds()) {
    // Compares addresses, so Describe must return a reference to the table's own entry, not to an
    // equal copy.
    EXPECT_EQ(&kinds::Describe(info.kind), &info);
    EXPECT_EQ(kinds::Describe(info.kind).place == kinds::Place::SchemaFolder,
              info.kind == FileKind::Schema || info.kind == FileKind::LastWriteBlock);
    EXPECT_TRUE(info.header && info.entry);
  }
}

TEST(FileKinds, EachKindLiesInItsPlaceOfTheTypeFolder) {
  const struct {
    FileKind kind;
    // The low 16 bits give the folder and the name's first half, the high 16 bits the second, in
    // decimal padded to four digits: 0xFFFF2710 gives 10000 and 65535. The schema folder's paths
    // carry no id.
    std::uint32_t blockId;
    const char* path;
  } cases[] = {
      {FileKind::Schema, 0x00020001, "Schema/Database.scm"},
      {FileKind::LastWriteBlock, 0, "Schema/Database.lbk"},
      {FileKind::BlobIndex, 0x00020001, "Data/0001/00010002.bdx"},
      {FileKind::BlobData, 0xFFFF2710, "Data/10000/1000065535.bdt"},
      {FileKind::BlobTimeline, 0, "Data/0000/00000000.btl"},
  };
  for (const auto& c : cases) EXPECT_EQ(kinds::PathInTypeFolder(c.kind, c.blockId), NativePath(c.path)) << c.path;
}

TEST(FileKinds, ABlockFilesNameGivesItsKindAndId) {
  const struct {
    const char* name;
    const char* folder;
    std::optional<FileKind> kind;         // none: not a block file's name
    // None beside a set kind means the digits split two ways and the folder settles neither:
    // 123451234 is 1234 and 51234, or 12345 and 1234.
    std::optional<std::uint32_t> id;
  } cases[] = {
      {"00010002.bdt", "0001", FileKind::BlobData, 0x00020001},
      {"00010002.BDX", "", FileKind::BlobIndex, 0x00020001},
      {"1000065535.btl", "10000", FileKind::BlobTimeline, 0xFFFF2710},
      {"000112345.bdt", "", FileKind::BlobData, 0x30390001},    // 4 + 5 only: 00011 is no five-digit half
      {"650000001.bdt", "", FileKind::BlobData, 0x0001FDE8},    // 5 + 4 only
      {"123451234.bdt", "1234", FileKind::BlobData, 0xC82204D2},  // two splits: the folder decides
      {"123451234.bdt", "12345", FileKind::BlobData, 0x04D23039},
      {"123451234.bdt", "", FileKind::BlobData, std::nullopt},  // two splits, no folder
      {"123451234.bdt", "9999", FileKind::BlobData, std::nullopt},
      {"00010002.scm", "0001", std::nullopt, std::nullopt},
      {"00010002", "0001", std::nullopt, std::nullopt},
      {"0001000x.bdt", "0001", std::nullopt, std::nullopt},
      {"0001.bdt", "0001", std::nullopt, std::nullopt},
      {"7000070000.bdt", "", std::nullopt, std::nullopt},  // halves past 65535
  };
  for (const auto& c : cases) {
    const auto read = kinds::ReadBlockFileName(c.name, c.folder);
    // Must stop the test on a mismatch, since c.kind is dereferenced below.
    ASSERT_EQ(read.has_value(), c.kind.has_value()) << c.name;
    if (!read) continue;
    EXPECT_EQ(read->kind, *c.kind) << c.name;
    EXPECT_EQ(read->id, c.id) << c.name << " in " << c.folder;
  }
}

}  // namespace
}  // namespace merovin::test
