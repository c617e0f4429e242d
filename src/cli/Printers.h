#pragma once
// The printers of merovin-cli. Each prints the same state, the window's
// after the run, in its own format: JSON, aligned text, CSV.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/CsvTable.h"
#include "app/HexSpans.h"
#include "app/ViewKind.h"
#include "views/Table.h"

namespace merovin {

struct ShownState {
  std::string_view pathBox;
  std::string_view currentPath;
  ViewKind view;
  const Table& header;
  const Table& contents;
  const std::vector<std::string>& messages;
  // What is wrong with the shown file beyond its rows, as the desktop's
  // status bar says it; empty when nothing is.
  std::string_view fileProblem = {};
  // The file shown is listed as deleted by its filesystem.
  bool deleted = false;
  // The parts of it that another file took since (ReusedText); empty when none.
  std::string_view reused = {};
  // `--then hex`: whether it ran, and the bytes of the row then selected.
  bool hexAsked = false;
  const HexDump* hex = nullptr;
};

// One JSON object, written row by row. Bytes that are not UTF-8 (paths may
// hold any) are each replaced by U+FFFD, so the output is always valid.
void PrintJson(const ShownState& state, std::ostream& out);

// A line with the path and the view, both tables aligned (header list
// first), then the messages.
void PrintText(const ShownState& state, std::ostream& out);
// Columns of a text table are as wide as their widest text, counted in code
// points.
std::size_t DisplayWidth(std::string_view text);

}  // namespace merovin
