#include "database/Location.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/FileIo.h"
#include "kinds/FileKinds.h"
#include "nav/PathRules.h"
#include "nav/PathText.h"
#include "base/Separator.h"

namespace merovin::db {
namespace {

bool IsSeparator(char c) { return std::string_view(kPathSeparators).find(c) != std::string_view::npos; }

// The path less its trailing separators; a lone "/" stays.
std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
  return path;
}

// A path as the standard library takes it, its bytes read as UTF-8 on
// Windows, and back.
std::filesystem::path FsPath(const std::string& path) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
#else
  return std::filesystem::path(path);
#endif
}
std::string TextOf(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
#else
  return path.string();
#endif
}

// Whether the path starts at the working folder or steps through "." or
// "..": the folder rules below read the components in front of a name, and
// "Data/0001/.." names the type folder only once it is spelt out.
bool NeedsResolving(const std::string& path) {
  const std::filesystem::path p = FsPath(path);
  if (!p.is_absolute()) return true;
  for (const std::filesystem::path& part : p)
    if (part == "." || part == "..") return true;
  return false;
}

// The path made absolute against the working folder and its "." and ".."
// resolved by name, as a shell does; unchanged when the working folder
// cannot be read.
std::string Resolved(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(FsPath(path), error);
  if (error) return path;
  return WithoutTrailingSeparators(TextOf(absolute.lexically_normal()));
}

// The folder in front of the last component; none when there is none.
std::optional<std::string> Parent(const std::string& path) {
  const std::size_t cut = path.find_last_of(kPathSeparators);
  if (cut == std::string::npos) return std::nullopt;
  return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

std::string LastComponent(const std::string& path) {
  const std::size_t cut = path.find_last_of(kPathSeparators);
  return cut == std::string::npos ? path : path.substr(cut + 1);
}


std::string SchemaFileOf(const std::string& typeFolder) {
  return JoinPath(typeFolder, kinds::PathInTypeFolder(kinds::FileKind::Schema));
}

std::optional<kinds::FileKind> KindOf(const std::string& ending) { return kinds::KindOfEnding(ending); }

bool IsBlockEnding(const std::string& ending) {
  const auto kind = KindOf(ending);
  return kind && kinds::Describe(*kind).place == kinds::Place::BlockFolder;
}

// The type named by a type folder's last component; 0 for none.
int TypeOf(const std::string& typeFolder) {
  const std::string name = LastComponent(typeFolder);
  for (int type = 1; type <= kDatabaseTypeCount; ++type)
    if (DatabaseTypeGuid(type)->ToString(1) == name) return type;
  return 0;
}

Location Make(const std::string& typeFolder, const std::string& schemaFile) {
  Location at;
  at.type = TypeOf(typeFolder);
  at.typeFolder = typeFolder;
  at.schemaFile = schemaFile;
  at.lastWriteBlockFile = schemaFile.substr(0, schemaFile.size() - 4).append(kinds::Extension(kinds::FileKind::LastWriteBlock));
  // The root lies above the Database folder; a type folder kept elsewhere
  // has its own parent as the root.
  const std::optional<std::string> database = Parent(typeFolder);
  at.root = database ? *database : std::string();
  if (database && LastComponent(*database) == "Database") {
    if (auto above = Parent(*database)) at.root = *above;
  }
  return at;
}

// The type folder in front of the last marker folder of a file's path.
std::optional<std::string> TypeFolderBefore(const std::string& path, std::string_view marker,
                                            std::string_view fallback) {
  const auto at = FindMarkerFolder(path, marker, fallback);
  if (!at || *at == 0) return std::nullopt;
  return WithoutTrailingSeparators(path.substr(0, *at));
}

std::optional<Location> FromFile(const std::string& path) {
  // Endings compare with A to Z lowered.
  const std::string ending = PathEnding(path).value_or("");
  if (const auto kind = KindOf(ending); kind && kinds::Describe(*kind).place == kinds::Place::SchemaFolder) {
    const std::string schema = path.substr(0, path.size() - 4).append(kinds::Extension(kinds::FileKind::Schema));
    if (!Tovi::FileSys::IsExistFile(schema)) return std::nullopt;
    const auto schemaFolder = Parent(schema);
    const auto typeFolder = schemaFolder ? Parent(*schemaFolder) : std::nullopt;
    return Make(typeFolder ? *typeFolder : std::string(), schema);
  }
  if (!IsBlockEnding(ending)) return std::nullopt;
  const auto typeFolder = TypeFolderBefore(path, "Data", "data");
  if (!typeFolder || !Tovi::FileSys::IsExistFile(SchemaFileOf(*typeFolder))) return std::nullopt;
  return Make(*typeFolder, SchemaFileOf(*typeFolder));
}

// A type folder, or its Schema or Data folder.
std::optional<Location> FromTypeFolder(const std::string& folder) {
  if (Tovi::FileSys::IsExistFile(SchemaFileOf(folder))) return Make(folder, SchemaFileOf(folder));
  const std::string name = LowerAsciiLetters(LastComponent(folder));
  if (name == "schema" || name == "data") {
    if (auto parent = Parent(folder); parent && Tovi::FileSys::IsExistFile(SchemaFileOf(*parent)))
      return Make(*parent, SchemaFileOf(*parent));
  }
  return std::nullopt;
}

// A folder named after a database type, or the Schema or Data folder of one.
bool IsNamedTypeFolder(const std::string& folder) {
  if (TypeOf(folder) != 0) return true;
  const std::string name = LowerAsciiLetters(LastComponent(folder));
  const std::optional<std::string> parent = Parent(folder);
  return (name == "schema" || name == "data") && parent && TypeOf(*parent) != 0;
}

// The Database folder, or the root above it: the first type whose schema
// file exists, the drop's decision.
std::optional<Location> FromDatabaseFolder(const std::string& folder) {
  for (const std::string& dropped : {folder, JoinPath(folder, "Database")}) {
    const std::string schema = ResolveDroppedFolder(dropped);
    if (schema != dropped && Tovi::FileSys::IsExistFile(schema)) return FromFile(schema);
  }
  return std::nullopt;
}

std::optional<Location> FromFolder(const std::string& folder) {
  if (auto at = FromTypeFolder(folder)) return at;
  return FromDatabaseFolder(folder);
}

// The given path made absolute where the folder rules need it, without its
// trailing separators when it names a folder.
std::string Prepared(const std::string& given) {
  return NeedsResolving(given) ? Resolved(given) : given;
}

}  // namespace

std::string Location::BlockFilePath(std::uint32_t blockId, kinds::FileKind kind) const {
  return JoinPath(typeFolder, kinds::PathInTypeFolder(kind, blockId));
}

std::string Location::Relative(const std::string& path) const {
  std::string relative = path;
  if (!root.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0) {
    const std::size_t skip = IsSeparator(root.back()) ? root.size() : root.size() + 1;
    if (IsSeparator(root.back()) || IsSeparator(path[root.size()])) relative = path.substr(skip);
  }
  for (char& c : relative)
    if (IsSeparator(c)) c = '/';
  return relative;
}

std::optional<Location> LocateDatabase(const std::string& given) {
  if (given.empty()) return std::nullopt;
  const std::string path = Prepared(given);
  if (Tovi::FileSys::IsExistFile(path)) return FromFile(path);
  if (Tovi::FileSys::IsExistFolder(path)) return FromFolder(WithoutTrailingSeparators(path));
  return std::nullopt;
}

std::vector<Location> LocateTypes(const std::string& given) {
  if (given.empty()) return {};
  const std::string path = Prepared(given);
  std::optional<Location> one;
  if (Tovi::FileSys::IsExistFile(path)) {
    one = FromFile(path);
  } else if (Tovi::FileSys::IsExistFolder(path)) {
    const std::string folder = WithoutTrailingSeparators(path);
    one = FromTypeFolder(folder);
    // A type folder named after its type, or its Schema or Data folder,
    // names that type alone, even when its schema file is missing.
    if (!one && IsNamedTypeFolder(folder)) return {};
    if (!one) {
      // Above the type folders: every type of the Database folder that the
      // drop's decision found, in the order of the types.
      const std::optional<Location> first = FromDatabaseFolder(folder);
      const std::optional<std::string> database = first ? Parent(first->typeFolder) : std::nullopt;
      if (!database) return {};
      std::vector<Location> types;
      for (int type = 1; type <= kDatabaseTypeCount; ++type) {
        const std::string typeFolder = JoinPath(*database, DatabaseTypeGuid(type)->ToString(1));
        if (Tovi::FileSys::IsExistFile(SchemaFileOf(typeFolder)) || Tovi::FileSys::IsExistFolder(typeFolder))
          types.push_back(Make(typeFolder, SchemaFileOf(typeFolder)));
      }
      return types;
    }
  }
  if (!one) return {};
  return {std::move(*one)};
}

bool IsWithin(const std::string& path, const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  const fs::path f = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  auto pi = p.begin();
  for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
    if (fi->empty()) continue;  // a trailing separator
    if (pi == p.end() || *pi != *fi) return false;
  }
  return true;
}

}  // namespace merovin::db
