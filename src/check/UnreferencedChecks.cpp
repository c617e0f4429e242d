// Block files in the type folder's Data tree that no schema record names:
// a block the schema lost, or files put there by hand. Only the Data folder
// and the folders right in it are listed, the way block files lie; names not
// of a block file's form are left alone.
#include <algorithm>
#include <string_view>
#include <tuple>

#include "check/Reporter.h"
#include "kinds/FileKinds.h"
#include "nav/PathRules.h"
#include "base/Separator.h"
#include "source/Source.h"

namespace merovin::check {
namespace {

using kinds::FileKind;

struct Unnamed {
  std::optional<std::uint32_t> id;
  FileKind kind;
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
    const std::optional<kinds::BlockFileName> read = kinds::ReadBlockFileName(file, name);
    if (!read) continue;
    // Folders in Data itself are the block folders, walked on their own.
    if (name.empty() && entry.kind == source::EntryKind::Folder) continue;
    const bool named = read->id && r.Database().FindBlock(*read->id) &&
                       FormatBlockPath(*read->id) == name + kSeparator + file.substr(0, file.rfind('.'));
    if (!named) files.push_back({read->id, read->kind, file});
  }
  ReportFolder(r, folder, files);
}

}  // namespace

void CheckUnreferencedFiles(Reporter& r) {
  const std::string data = JoinPath(r.Database().Where().typeFolder, kinds::FolderName(kinds::Place::BlockFolder));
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
