#pragma once
// Whether the last shown path was shown from a file, and if not, why.
#include <string>

#include "app/ViewKind.h"

namespace merovin {

// The empty text when the view ran on a file that opens; else the reason:
// "no view for this extension", "is a folder", "not a regular file" or
// "cannot open (<system's reason>)".
std::string ShowFailureReason(ViewKind view, const std::string& path);

}  // namespace merovin
