// The five kinds of database file: each extension names its kind in either
// letter case, and nothing else does.
#include <gtest/gtest.h>

#include "kinds/FileKinds.h"

namespace merovin::test {
namespace {

using kinds::FileKind;

TEST(FileKinds, EachEndingNamesItsKind) {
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
    EXPECT_EQ(&kinds::Describe(info.kind), &info);
    EXPECT_EQ(kinds::Describe(info.kind).place == kinds::Place::SchemaFolder,
              info.kind == FileKind::Schema || info.kind == FileKind::LastWriteBlock);
    EXPECT_TRUE(info.header && info.entry);
  }
}

}  // namespace
}  // namespace merovin::test
