/*
 * Holds one table row for each file kind and answers questions about extensions, folders and block
 * file names from it. Describe finds a row by the kind's number, and KindOfEnding searches the
 * rows by extension. PathInTypeFolder builds a path from a kind and a block id; ReadBlockFileName
 * goes back from a name to the kind and, where the digits allow, the id.
 */
#include "kinds/FileKinds.h"

#include "base/Separator.h"
#include "nav/PathRules.h"
#include "records/Layouts.h"

namespace merovin::kinds {
namespace {

// Rows must stay in the order of FileKind, because Describe uses the enum's value as the index.
// Extensions must be lower case, because KindOfEnding lowers only the text it is given.
constexpr FileKindInfo kKinds[] = {
    {FileKind::Schema, ".scm", "Schema", Place::SchemaFolder, &records::kSchemaHeader, &records::kSchemaBlock},
    {FileKind::LastWriteBlock, ".lbk", "Last write block", Place::SchemaFolder, &records::kLastWriteBlockHeader,
     &records::kLastWriteBlockEntry},
    {FileKind::BlobIndex, ".bdx", "Blob index", Place::BlockFolder, &records::kBlockHeader,
     &records::kBlobIndexEntry},
    {FileKind::BlobData, ".bdt", "Blob data", Place::BlockFolder, &records::kBlockHeader, &records::kChunkNode},
    {FileKind::BlobTimeline, ".btl", "Blob timeline", Place::BlockFolder, &records::kBlockHeader,
     &records::kBlobTimelineEntry},
};

// Changes A to Z only and ignores the locale, so matching is the same on every system.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A half of a block id as a block file's name writes it ("%04u"): four
// digits, or five without a leading zero for 10000 to 65535.
std::optional<std::uint32_t> HalfOf(std::string_view text) {
  if (text.size() != 4 && text.size() != 5) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // Five digits must need all five: "00012" is refused because that half is written "0012", and
  // "70000" because it does not fit in 16 bits.
  if (text.size() == 5 && (value < 10000 || value > 0xFFFF)) return std::nullopt;
  return value;
}

}  // namespace

std::span<const FileKindInfo> AllFileKinds() { return kKinds; }

const FileKindInfo& Describe(FileKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

std::string_view Extension(FileKind kind) { return Describe(kind).extension; }

std::optional<FileKind> KindOfEnding(std::string_view ending) {
  for (const FileKindInfo& info : kKinds) {
    if (info.extension.size() != ending.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < ending.size() && same; ++i) same = Lower(ending[i]) == info.extension[i];
    if (same) return info.kind;
  }
  return std::nullopt;
}

std::string_view FolderName(Place place) { return place == Place::SchemaFolder ? "Schema" : "Data"; }

std::string PathInTypeFolder(FileKind kind, std::uint32_t blockId) {
  const FileKindInfo& info = Describe(kind);
  std::string path(FolderName(info.place));
  path += kSeparator;
  if (info.place == Place::SchemaFolder) {
    path += kSchemaFolderStem;
  } else {
    path += FormatBlockPath(blockId);
  }
  return path.append(info.extension);
}

std::optional<BlockFileName> ReadBlockFileName(std::string_view name, std::string_view folder) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::optional<FileKind> kind = KindOfEnding(name.substr(dot));
  // A known extension is not enough: "Database.scm" has a kind, but not one named by a block id.
  if (!kind || Describe(*kind).place != Place::BlockFolder) return std::nullopt;
  // Nine digits split as 4 + 5 or as 5 + 4; the folder, named by the low
  // half, decides between them.
  const std::string_view stem = name.substr(0, dot);
  // Slot 0 holds the reading with a four-digit low half, slot 1 the one with five digits.
  std::optional<std::uint32_t> ids[2];
  for (std::size_t split : {4u, 5u}) {
    // Leaves at least one digit for the high half, and keeps substr from throwing on a short stem.
    if (stem.size() <= split) continue;
    const auto low = HalfOf(stem.substr(0, split)), high = HalfOf(stem.substr(split));
    // For "00010002" the split at 4 gives low 1 and high 2, so the id is 1 + 2 * 65536 = 131073;
    // the split at 5 leaves "002", which HalfOf refuses.
    if (low && high) ids[split - 4] = *low | *high << 16;
  }
  if (!ids[0] && !ids[1]) return std::nullopt;
  BlockFileName read{*kind, std::nullopt};
  if (ids[0] && ids[1]) {
    // "123451234" reads as 1234 and 51234 or as 12345 and 1234. Folder "1234" picks the first,
    // "12345" the second; with a folder that is no prefix of the stem the id stays empty, though
    // the kind is still returned.
    if (!folder.empty() && stem.substr(0, folder.size()) == folder) read.id = ids[folder.size() == 5];
  } else {
    read.id = ids[0] ? ids[0] : ids[1];
  }
  return read;
}

}  // namespace merovin::kinds
