#include "app/ShowOutcome.h"

#include "source/Source.h"

namespace merovin {
namespace {

std::string CannotOpen(const std::string& why) { return "cannot open (" + why + ")"; }

}  // namespace

std::string ShowFailureReason(ViewKind view, const std::string& path) {
  if (view == ViewKind::None) return "no view for this extension";
  // The views open their file this same way.
  std::string why;
  if (source::Open(path, &why)) return {};

  const source::EntryStat entry = source::Stat(path);
  switch (entry.kind) {
    case source::EntryKind::None: return CannotOpen(entry.error);
    case source::EntryKind::Folder: return "is a folder";
    case source::EntryKind::Other: return "not a regular file";
    // A regular file that does not open (no read permission, say).
    case source::EntryKind::File: break;
  }
  return CannotOpen(why);
}

}  // namespace merovin
