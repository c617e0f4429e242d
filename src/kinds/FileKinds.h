#pragma once
// The five kinds of file of a database, each described once: its extension,
// its name, where it lies in the tree and the records it holds. The views'
// dispatch, the navigation commands, the database model, the writer and the
// file dialog all take a kind's extension and place from here.
//
//   R/Database/{type GUID}/Schema/Database.scm   schema file
//   R/Database/{type GUID}/Schema/Database.lbk   last-write-block file
//   R/Database/{type GUID}/Data/F/B.bdx|.bdt|.btl a block's index, data and timeline files
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "records/Field.h"

namespace merovin::kinds {

// In the order of the views (the view kind of each is its position plus 1).
enum class FileKind : std::uint8_t { Schema, LastWriteBlock, BlobIndex, BlobData, BlobTimeline };

enum class Place : std::uint8_t {
  SchemaFolder,  // typeFolder/Schema/Database + extension
  BlockFolder,   // typeFolder/Data/F/B + extension, one of a block's three files
};

struct FileKindInfo {
  FileKind kind;
  std::string_view extension;  // lower case, with its "."
  std::string_view name;       // as the file dialog names it
  Place place;
  const records::Record* header;  // the fixed header at the file's start
  const records::Record* entry;   // each record behind it
};

std::span<const FileKindInfo> AllFileKinds();
const FileKindInfo& Describe(FileKind kind);
std::string_view Extension(FileKind kind);
// The kind whose extension the ending is (".BDT" too: letters A to Z in either case).
std::optional<FileKind> KindOfEnding(std::string_view ending);
// The file name of a schema-folder kind: "Database.scm", "Database.lbk".
inline constexpr std::string_view kSchemaFolderStem = "Database";

// The folder right in the type folder that holds a place's files: "Schema"
// or "Data".
std::string_view FolderName(Place place);
// A file of the kind relative to its type folder, with the platform's
// separator: "Schema/Database.scm", or for a block's file "Data/F/B" and the
// extension ("Data/0001/00010002.bdx"). The block id counts for block-folder
// kinds only.
std::string PathInTypeFolder(FileKind kind, std::uint32_t blockId = 0);

// A block file's name as the tree writes it: the block id's low half, then
// its high half, each "%04u" (so four digits, or five for 10000 to 65535),
// then a block-folder kind's extension (letter case of A to Z ignored).
struct BlockFileName {
  FileKind kind;
  // None when the digits split two ways (4 + 5 and 5 + 4) and the folder,
  // which is named by the low half, decides neither.
  std::optional<std::uint32_t> id;
};
// The name read, given the name of the folder it lies in (empty for none);
// none when the name is not of a block file's form.
std::optional<BlockFileName> ReadBlockFileName(std::string_view name, std::string_view folder);

}  // namespace merovin::kinds
