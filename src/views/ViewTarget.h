#pragma once
// What a file view fills: the two tables, a way to show a message box, and
// the outcome of reading its file.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/FileIo.h"
#include "records/Layouts.h"
#include "views/Table.h"
#include "views/WalkEnd.h"

namespace merovin {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // A message box with the stop icon, an OK button and the program's name as
  // caption.
  virtual void ShowMessage(const std::string& text) = 0;
};

// How a view's reading of its file went, so that nobody has to open or read
// the file again to learn it.
struct ReadOutcome {
  // The longest header a view reads: the block header.
  static constexpr std::uint32_t kMaxHeader = records::BlockHeader::kSize;

  bool opened = false;
  // Why the file did not open: "is a folder", "not a regular file" or
  // "cannot open (<system's reason>)". Empty when it opened.
  std::string failure;
  std::uint64_t fileSize = 0;  // when opened
  bool deleted = false;        // its filesystem lists it as deleted (inside a disk image)
  // The parts of a deleted file that another file took since: never read.
  std::vector<Tovi::ByteRange> reused;
  // The header record as the view read it from the start of the file:
  // headerSize bytes asked for, of which the file held headerRead. Behind
  // those, the bytes the view put there (zeros, or no block in a block id).
  std::array<std::uint8_t, kMaxHeader> header{};
  std::uint32_t headerSize = 0;
  std::uint32_t headerRead = 0;
  // Why the walk over the records ended, and where it stood then.
  WalkEnd end = WalkEnd::PastLast;
  std::uint64_t stoppedAt = 0;

  // The file is shorter than its header: some of what the header list shows
  // is not in the file.
  bool HeaderCut() const { return opened && headerRead < headerSize; }
  // Keeps the header record read from the start of the file, of which the
  // file held `held` bytes.
  void KeepHeader(std::span<const std::uint8_t> record, std::uint64_t held);
  void KeepWalkEnd(WalkEnd why, std::uint64_t at) {
    end = why;
    stoppedAt = at;
  }
};

static_assert(ReadOutcome::kMaxHeader >= records::SchemaHeader::kSize &&
              ReadOutcome::kMaxHeader >= records::LastWriteBlockHeader::kSize);

struct ViewTarget {
  Table& header;
  Table& contents;
  MessageSink& messages;
  ReadOutcome outcome{};
};

// Every view opens its file here: true when it opened; else false, and the
// outcome says why (the source is asked what the path names only then).
bool OpenViewFile(const std::string& path, Tovi::FileIo& file, ReadOutcome& outcome);

// The header list's two columns, the same in every view.
void AddHeaderColumns(Table& header);
// Appends one "Item" / "Contents" row per field of a fixed header.
void AddHeaderRows(Table& header, std::span<const HeaderField> fields, const std::uint8_t* record);
// Adds the contents list's columns of a layout and makes it the list's layout.
void AddContentsColumns(Table& contents, const ContentsLayout& layout);

}  // namespace merovin
