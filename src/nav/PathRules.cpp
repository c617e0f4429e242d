/*
 * Builds the paths of a database's files by adding one level at a time: the database folder, the
 * type folder, then the schema file. Each step passes on an empty result from the step before, so
 * a bad root or type shows up as no path at all. ResolveDroppedFolder goes the other way, from a
 * path inside the tree back to its root, and then tries the types in order.
 */
#include "nav/PathRules.h"

#include <cstdio>

#include "base/FileIo.h"
#include "base/Separator.h"
#include "kinds/FileKinds.h"
#include "nav/PathText.h"
#include "records/ValueForms.h"

namespace merovin {

namespace {

// Indexed by type - 1.
const std::array<Tovi::Guid, kDatabaseTypeCount>& TypeGuids() {
  // Parsed once, on the first call. The array lives until the program ends, so the pointers that
  // DatabaseTypeGuid hands out stay valid.
  static const std::array<Tovi::Guid, kDatabaseTypeCount> guids = [] {
    const char* texts[kDatabaseTypeCount] = {
        "E87A4A62-7DC1-4565-87C9-0C98E44E7E35",
        "91D3E79C-BBF1-478F-BB4C-82AEB4C047B9",
        "5DF1C0FE-6778-4259-8B76-E8770D5EE68C",
        "7EE41ED9-A1CE-4F4F-9E38-036D7B7E6FB3",
    };
    std::array<Tovi::Guid, kDatabaseTypeCount> parsed{};
    for (int i = 0; i < kDatabaseTypeCount; ++i) Tovi::Guid::Parse(texts[i], parsed[i]);
    return parsed;
  }();
  return guids;
}

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && std::string_view(kPathSeparators).find(path.back()) != std::string_view::npos;
}

}  // namespace

const Tovi::Guid* DatabaseTypeGuid(int type) {
  if (type < 1 || type > kDatabaseTypeCount) return nullptr;
  return &TypeGuids()[type - 1];
}

std::optional<std::string> DatabaseFolderPath(const std::string& root) {
  if (root.empty()) return std::nullopt;
  std::string path = root;
  if (!EndsWithSeparator(path)) path += kSeparator;
  return path + "Database";
}

std::optional<std::string> TypeFolderPath(const std::string& root, int type) {
  const Tovi::Guid* guid = DatabaseTypeGuid(type);
  auto database = DatabaseFolderPath(root);
  if (!guid || !database) return std::nullopt;
  return *database + kSeparator + guid->ToString(1);
}

std::optional<std::string> SchemaFilePath(const std::string& root, int type) {
  auto typeFolder = TypeFolderPath(root, type);
  if (!typeFolder) return std::nullopt;
  return *typeFolder + kSeparator + kinds::PathInTypeFolder(kinds::FileKind::Schema);
}

std::string FormatBlockPath(std::uint32_t id) {
  char folder[8];
  // The folder is the low 16 bits in decimal: id 0x0159000C has 12 there and gives "0012". The
  // largest value, 65535, takes five digits and still fits the buffer.
  std::snprintf(folder, sizeof folder, "%04u", static_cast<unsigned>(id & 0xFFFF));
  return folder + std::string(1, kSeparator) + FormatBlockId(id);
}

std::string ResolveDroppedFolder(const std::string& path) {
  const auto database = FindLastComponent(path, "Database");
  if (!database || *database == 0) return path;
  // The root is the text in front of "Database" less its separator, unless
  // that separator is all there is ("/Database" lies under "/").
  const std::string root = path.substr(0, *database == 1 ? 1 : *database - 1);
  std::string candidate;
  for (int type = 1; type <= kDatabaseTypeCount; ++type) {
    // The dereference relies on a root that is not empty, which the test for position 0 ensures,
    // and on a type within 1 to 4. When no file exists, the last candidate tried, type 4, is what
    // remains.
    candidate = *SchemaFilePath(root, type);
    if (Tovi::FileSys::IsExistFile(candidate)) break;
  }
  return candidate;
}

}  // namespace merovin
