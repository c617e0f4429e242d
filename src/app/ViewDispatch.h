#pragma once
// The five file views, one per kind of file, chosen by a path's extension
// (letter case ignored).
#include <span>
#include <string>

#include "app/ViewKind.h"
#include "kinds/FileKinds.h"
#include "views/ViewTarget.h"

namespace merovin {

struct ViewEntry {
  kinds::FileKind file;
  ViewKind kind;
  void (*show)(const std::string& path, ViewTarget& out);
};

std::span<const ViewEntry> ViewTable();

}  // namespace merovin
