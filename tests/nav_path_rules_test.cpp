#include <gtest/gtest.h>

#include "nav/PathRules.h"
#include "nav/PathText.h"
#include "base/Separator.h"
#include "support/SchemaFixtures.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

const std::string kTypeFolders[] = {
    "{E87A4A62-7DC1-4565-87C9-0C98E44E7E35}",
    "{91D3E79C-BBF1-478F-BB4C-82AEB4C047B9}",
    "{5DF1C0FE-6778-4259-8B76-E8770D5EE68C}",
    "{7EE41ED9-A1CE-4F4F-9E38-036D7B7E6FB3}",
};

// The cases are written with "/"; each runs with every separator the
// platform takes: "/" on POSIX, "\\" and "/" on Windows.
const std::string kSeparators = kPathSeparators;

// The path as written with separator sep.
std::string With(std::string path, char sep) {
  for (char& c : path)
    if (c == '/') c = sep;
  return path;
}

// Every separator as "/": the components and their order.
std::string Components(std::string path) {
  for (char& c : path)
    if (kSeparators.find(c) != std::string::npos) c = '/';
  return path;
}

// A path the rules built from one written with sep: the parts taken over
// keep their separator and the rules add the platform's. With the platform's
// own separator that is the expected text exactly; with another one (only
// "/" on Windows) the components and their order must match.
testing::AssertionResult SamePath(const std::optional<std::string>& built, const std::string& expected, char sep) {
  const std::string want = With(expected, sep);
  if (!built) return testing::AssertionFailure() << "no path; expected " << want;
  if (sep == kSeparator ? *built == want : Components(*built) == Components(want)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "built " << *built << ", expected " << want;
}

TEST(PathRules, TypeFoldersAreNamedByTheirGuids) {
  for (int type = 1; type <= kDatabaseTypeCount; ++type) {
    ASSERT_NE(DatabaseTypeGuid(type), nullptr);
    EXPECT_EQ(DatabaseTypeGuid(type)->ToString(1), kTypeFolders[type - 1]);
  }
  EXPECT_EQ(DatabaseTypeGuid(0), nullptr);
  EXPECT_EQ(DatabaseTypeGuid(5), nullptr);
}

TEST(PathRules, FolderAndSchemaPaths) {
  for (char sep : kSeparators) {
    EXPECT_TRUE(SamePath(DatabaseFolderPath(With("/rec", sep)), "/rec/Database", sep));
    EXPECT_TRUE(SamePath(DatabaseFolderPath(With("/rec/", sep)), "/rec/Database", sep));  // no second separator
    EXPECT_TRUE(SamePath(DatabaseFolderPath(With("/", sep)), "/Database", sep));
    EXPECT_TRUE(SamePath(DatabaseFolderPath("rec"), "rec/Database", kSeparator));

    EXPECT_TRUE(SamePath(TypeFolderPath(With("/rec", sep), 2), "/rec/Database/" + kTypeFolders[1], sep));
    EXPECT_TRUE(SamePath(SchemaFilePath(With("/rec", sep), 4),
                         "/rec/Database/" + kTypeFolders[3] + "/Schema/Database.scm", sep));
    for (int badType : {0, 5, -1}) {
      EXPECT_EQ(TypeFolderPath(With("/rec", sep), badType), std::nullopt) << badType;
      EXPECT_EQ(SchemaFilePath(With("/rec", sep), badType), std::nullopt) << badType;
    }
  }
  EXPECT_EQ(DatabaseFolderPath(""), std::nullopt);
  EXPECT_EQ(TypeFolderPath("", 1), std::nullopt);
  EXPECT_EQ(SchemaFilePath("", 1), std::nullopt);
}

TEST(PathRules, BlockPathIsTheFirstHalfFolderThenTheIdText) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0x0159000C, "0012/00120345"},
      {0x00000000, "0000/00000000"},
      {0x00012710, "10000/100000001"},  // a first half of 10000 takes five digits twice
      {0x27100001, "0001/000110000"},
      {0xFFFFFFFF, "65535/6553565535"},
  };
  for (auto [id, path] : cases) EXPECT_EQ(FormatBlockPath(id), With(path, kSeparator)) << id;
}

TEST(PathRules, MarkerFoldersAreWholeComponentsAndTheLastOneCounts) {
  struct Case {
    std::string path;
    std::optional<std::size_t> start;
  };
  const Case cases[] = {
      {"/r/Database/T/Data/0001/x.bdx", 14},
      {"Data/0001/x.bdx", 0},
      {"/r/Data/T/Data/0001/x.bdx", 10},       // the last one
      {"/r/MyData/T/x.bdx", std::nullopt},     // part of a longer name
      {"/r/DataX/T/x.bdx", std::nullopt},
      {"/r/T/Data", std::nullopt},             // the last component is no folder
      {"/r/T/data/0001/x.bdx", 5},             // the fallback spelling
      {"/r/Data/T/data/0001/x.bdx", 3},        // a Data folder anywhere rules out data
      {"/r/data/T/Data", 3},                   // a last component Data is no folder
      {"/r/DATA/0001/x.bdx", std::nullopt},
      {"", std::nullopt},
  };
  for (char sep : kSeparators)
    for (const Case& c : cases) EXPECT_EQ(FindMarkerFolder(With(c.path, sep), "Data", "data"), c.start) << c.path;
}

TEST(PathRules, BaseNameReplacementKeepsFoldersAndExtension) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"/d/0001/00019999.bdx", "/d/0001/NEW.bdx"},
      {"/d/0001/00010002.BDX", "/d/0001/NEW.BDX"},
      {"/d/0001/abc.bdx", "/d/0001/NEW.bdx"},
      {"/d/0001/a.b.bdx", "/d/0001/NEW.bdx"},
      {"/d/x.y/name", "/d/x.y/NEW"},  // a "." in a folder is not the extension
      {"/d/.bdx", "/d/NEW.bdx"},
      {"00010002.bdx", std::nullopt},
  };
  for (char sep : kSeparators) {
    for (const auto& [path, result] : cases) {
      const std::optional<std::string> expected = result ? std::optional(With(*result, sep)) : std::nullopt;
      EXPECT_EQ(ReplaceBaseName(With(path, sep), "NEW"), expected) << path;
    }
  }
}

TEST(PathRules, DroppedFolderFindsTheFirstTypeWithASchemaFile) {
  TempDir dir;
  const std::string root = dir.Join("Rec");
  for (int type : {2, 3}) dir.Write("Rec/Database/" + kTypeFolders[type - 1] + "/Schema/Database.scm", SchemaSpec{}.Bytes());
  dir.Write("Only3/Database/" + kTypeFolders[2] + "/Schema/Database.scm", SchemaSpec{}.Bytes());
  // A folder that looks like a schema file does not count.
  dir.MakeDir("Dir/Database/" + kTypeFolders[0] + "/Schema/Database.scm");
  const std::string type2 = root + "/Database/" + kTypeFolders[1] + "/Schema/Database.scm";
  const std::string longRoot = dir.Join(std::string(200, 'a') + "/" + std::string(200, 'b'));

  const std::pair<std::string, std::string> cases[] = {
      {root + "/Database", type2},
      {root + "/Database/", type2},
      {root + "/Database/" + kTypeFolders[0] + "/Data/0001", type2},
      {dir.Join("Only3/Database"), dir.Join("Only3/Database/" + kTypeFolders[2] + "/Schema/Database.scm")},
      {dir.Join("Empty/Database"), dir.Join("Empty/Database/" + kTypeFolders[3] + "/Schema/Database.scm")},
      {dir.Join("Dir/Database"), dir.Join("Dir/Database/" + kTypeFolders[3] + "/Schema/Database.scm")},
      // The last Database component is the one.
      {root + "/Database/x/Database/y", root + "/Database/x/Database/" + kTypeFolders[3] + "/Schema/Database.scm"},
      {longRoot + "/Database", longRoot + "/Database/" + kTypeFolders[3] + "/Schema/Database.scm"},
      {"/Database", "/Database/" + kTypeFolders[3] + "/Schema/Database.scm"},
      {"rel/Database/x", "rel/Database/" + kTypeFolders[3] + "/Schema/Database.scm"},
      // Unchanged: nothing in front, no component named exactly Database.
      {"Database/x", "Database/x"},
      {"Database", "Database"},
      {root + "/MyDatabase", root + "/MyDatabase"},
      {root + "/Database2/x", root + "/Database2/x"},
      {root + "/database", root + "/database"},
  };
  for (char sep : kSeparators)
    for (const auto& [dropped, shown] : cases)
      EXPECT_TRUE(SamePath(ResolveDroppedFolder(With(dropped, sep)), shown, sep)) << dropped;
}

}  // namespace
}  // namespace merovin::test
