#pragma once
// The five file views, chosen by a path's extension (letter case ignored),
// tried in this order.
#include <span>
#include <string>

#include "app/ViewKind.h"
#include "views/ViewTarget.h"

namespace merovin {

struct ViewEntry {
  const char* extension;
  ViewKind kind;
  void (*show)(const std::string& path, ViewTarget& out);
};

std::span<const ViewEntry> ViewTable();

}  // namespace merovin
