#pragma once
// Whether the last shown path was shown from a file, and if not, why.
#include <string>

#include "app/ViewKind.h"
#include "views/ViewTarget.h"

namespace merovin {

// The empty text when the view ran on a file that opened; else the reason:
// "no view for this extension", or why the view's file did not open ("is a
// folder", "not a regular file", "cannot open (<system's reason>)").
std::string ShowFailureReason(ViewKind view, const ReadOutcome& outcome);

}  // namespace merovin
