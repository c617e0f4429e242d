/*
 * Opens a view's file, notes in its ReadOutcome how that went, and helps to fill the two tables.
 * OpenViewFile records either the reason for a failure or the file's size and deletion state.
 * KeepHeader stores the header bytes a view has read, and the Add functions set up columns and
 * turn header fields into rows.
 */
#include "views/ViewTarget.h"

#include <algorithm>
#include <cstring>

#include "source/Source.h"

namespace merovin {
namespace {

std::string CannotOpen(const std::string& why) { return "cannot open (" + why + ")"; }

// Why a path that did not open shows nothing: a folder or a FIFO is named as
// such; otherwise the system's reason.
std::string WhyNotOpened(const std::string& path, const std::string& openError) {
  const source::EntryStat entry = source::Stat(path);
  switch (entry.kind) {
    case source::EntryKind::None: return CannotOpen(entry.error);
    case source::EntryKind::Folder: return "is a folder";
    case source::EntryKind::Other: return "not a regular file";
    // A regular file that does not open (no read permission, say).
    case source::EntryKind::File: break;
  }
  return CannotOpen(openError);
}

}  // namespace

void ReadOutcome::KeepHeader(std::span<const std::uint8_t> record, std::uint64_t held) {
  // The whole record is kept, filler included, while headerRead counts only the file's own bytes:
  // a 40-byte record of which the file held 25 gives 40 and 25, and HeaderCut() is then true for
  // an opened file.
  headerSize = static_cast<std::uint32_t>(std::min<std::size_t>(record.size(), header.size()));
  headerRead = static_cast<std::uint32_t>(std::min<std::uint64_t>(held, headerSize));
  std::memcpy(header.data(), record.data(), headerSize);
}

bool OpenViewFile(const std::string& path, Tovi::FileIo& file, ReadOutcome& outcome) {
  std::string why;
  if (!file.Open(source::Open(path, &why))) {
    // Only the reason is written on failure; the other fields stay as the caller passed them.
    outcome.failure = WhyNotOpened(path, why);
    return false;
  }
  outcome.opened = true;
  outcome.fileSize = file.Size();
  outcome.deleted = file.Deleted();
  outcome.reused = file.Reused();
  return true;
}

void AddHeaderColumns(Table& header) {
  header.AddColumn("Item", 100);
  header.AddColumn("Contents", 300);
}

void AddHeaderRows(Table& header, std::span<const HeaderField> fields, const std::uint8_t* record) {
  // No length is passed, so the record must cover each field's offset and width even when the file
  // was shorter.
  for (const HeaderField& f : fields)
    header.AddTextRow({std::string(f.label), FormatField(f.form, record + f.offset)});
}

void AddContentsColumns(Table& contents, const ContentsLayout& layout) {
  for (const ColumnSpec& c : layout.columns) contents.AddColumn(std::string(c.title), c.width);
  contents.SetLayout(&layout);
}

}  // namespace merovin
