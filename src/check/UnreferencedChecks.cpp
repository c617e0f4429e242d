// Block files in the type folder's Data tree that no schema record names:
// a block the schema lost, or files put there by hand. Only the Data folder
// and the folders right in it are listed, the way block files lie; names not
// of a block file's form are left alone.
#include <algorithm>
#include <string_view>
#include <tuple>

#include "check/Reporter.h"
#include "nav/PathRules.h"
#include "base/Separator.h"
#include "source/Source.h"

namespace merovin::check {
namespace {

using db::BlockFileKind;

// A half of a block id as the file names write it ("%04u"): four digits, or
// five without a leading zero for 10000 to 65535.
std::optional<std::uint32_t> HalfOf(std::string_view text) {
  if (text.size() != 4 && text.size() != 5) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (text.size() == 5 && (value < 10000 || value > 0xFFFF)) return std::nullopt;
  return value;
}

struct Stem {
  bool blockForm = false;             // two halves, split one way or another
  std::optional<std::uint32_t> id;    // none when two splits remain
};

// A file name's stem read as a block id. Nine digits split as 4 + 5 or as
// 5 + 4; the folder, which is named by the first half, decides between them.
Stem ReadStem(std::string_view stem, std::string_view folder) {
  Stem read;
  std::optional<std::uint32_t> ids[2];
  for (std::size_t split : {4u, 5u}) {
    if (stem.size() <= split) continue;
    const auto low = HalfOf(stem.substr(0, split)), high = HalfOf(stem.substr(split));
    if (low && high) ids[split - 4] = *low | *high << 16;
  }
  read.blockForm = ids[0] || ids[1];
  if (ids[0] && ids[1]) {
    if (!folder.empty() && stem.substr(0, folder.size()) == folder) read.id = ids[folder.size() == 5];
  } else {
    read.id = ids[0] ? ids[0] : ids[1];
  }
  return read;
}

// The kind of a block file's extension, letter case of A to Z ignored.
std::optional<BlockFileKind> KindOf(std::string_view extension) {
  std::string lower(extension);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (BlockFileKind kind : db::kBlockFileKinds)
    if (lower == db::Extension(kind)) return kind;
  return std::nullopt;
}

struct Unnamed {
  std::optional<std::uint32_t> id;
  BlockFileKind kind;
  std::string name;
  bool operator<(const Unnamed& o) const {
    return std::tie(id, kind, name) < std::tie(o.id, o.kind, o.name);  // files without an id first
  }
};

std::string ExtensionOf(const std::string& name) { return name.substr(name.rfind('.')); }

// One finding per block id (every file of it named), and one per file whose
// id cannot be read.
void ReportFolder(Reporter& r, const std::string& folder, std::vector<Unnamed>& files) {
  std::sort(files.begin(), files.end());
  for (std::size_t i = 0; i < files.size();) {
    std::size_t j = i + 1;
    while (files[i].id && j < files.size() && files[j].id == files[i].id) ++j;
    std::string names = files[i].name;
    for (std::size_t k = i + 1; k < j; ++k) names += ", " + ExtensionOf(files[k].name);
    const std::string what = files[i].id ? "block " + BlockText(*files[i].id) : "a block whose id the name leaves open";
    r.Report("block.unreferenced", JoinPath(folder, files[i].name), std::nullopt, files[i].id,
             names + ": expected a schema record of " + what + " naming " + (j - i > 1 ? "them" : "it") +
                 ", found none");
    i = j;
  }
}

// The block files of one folder that no schema record names.
void CheckFolder(Reporter& r, const std::string& data, const std::string& name) {
  const std::string folder = name.empty() ? data : JoinPath(data, name);
  std::vector<Unnamed> files;
  for (const source::FolderEntry& entry : source::List(folder).entries) {
    if (r.Cancelled()) break;
    const std::string& file = entry.name;
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos) continue;
    const std::optional<BlockFileKind> kind = KindOf(std::string_view(file).substr(dot));
    if (!kind) continue;
    const Stem stem = ReadStem(std::string_view(file).substr(0, dot), name);
    if (!stem.blockForm) continue;
    // Folders in Data itself are the block folders, walked on their own.
    if (name.empty() && entry.kind == source::EntryKind::Folder) continue;
    const bool named = stem.id && r.Database().FindBlock(*stem.id) &&
                       FormatBlockPath(*stem.id) == name + kSeparator + file.substr(0, dot);
    if (!named) files.push_back({stem.id, *kind, file});
  }
  ReportFolder(r, folder, files);
}

}  // namespace

void CheckUnreferencedFiles(Reporter& r) {
  const std::string data = JoinPath(r.Database().Where().typeFolder, "Data");
  std::vector<std::string> folders{""};  // "": the Data folder itself
  for (const source::FolderEntry& entry : source::List(data).entries)
    if (entry.kind == source::EntryKind::Folder) folders.push_back(entry.name);
  std::sort(folders.begin(), folders.end());
  for (const std::string& folder : folders) {
    if (r.Cancelled()) return;
    CheckFolder(r, data, folder);
  }
}

}  // namespace merovin::check
