#pragma once
// What the status bar says about the file shown: its size, its rows, its
// broken rows, and why it shows nothing or less than it should.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ViewKind.h"
#include "views/Table.h"
#include "views/ViewTarget.h"

namespace merovin {

struct FileFacts {
  bool opened = false;
  std::uint64_t size = 0;
  std::size_t rows = 0;
  std::size_t brokenRows = 0;
  // Empty when all is well; else "cannot open (...)", "not a database file
  // (...)", "the file ends early (...)" and the like.
  std::string problem;
  // The file is shorter than the header its view reads: what the header
  // list shows past the end is not in the file.
  bool headerCut = false;
  // Its filesystem lists the file as deleted (inside a disk image); see
  // kDeletedFileText.
  bool deleted = false;
  // The parts of a deleted file that another file took since; see ReusedText.
  std::vector<Tovi::ByteRange> reused;
};

// What the status bar and `show` say of a deleted file.
inline constexpr const char* kDeletedFileText =
    "deleted in its filesystem: the bytes shown are those the filesystem still maps to it";

// What the status bar and `show` say of the reused parts of a deleted file:
// "reused by another file: bytes 0-5,119 (5,120 bytes) are not this file's
// and are not shown"; empty when there are none.
std::string ReusedText(const std::vector<Tovi::ByteRange>& reused);

// From what the view said of its reading (Controller::Outcome()): the file is
// not opened or read again.
FileFacts DescribeShownFile(ViewKind view, const ReadOutcome& outcome, const Table& contents);

}  // namespace merovin
