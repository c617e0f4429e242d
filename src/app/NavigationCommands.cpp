// The navigation commands of the main window: previous and next block, the
// jumps to the schema files and to a block's files, and the drop decision.
#include <array>
#include <cstdint>
#include <optional>

#include "app/Controller.h"
#include "base/Bytes.h"
#include "base/FileIo.h"
#include "base/Separator.h"
#include "kinds/FileKinds.h"
#include "nav/PathRules.h"
#include "nav/PathText.h"
#include "records/Access.h"
#include "records/ValueForms.h"
#include "views/BlockHeader.h"
#include "views/LastWriteBlockView.h"
#include "views/SchemaView.h"

namespace merovin {

namespace {

using kinds::FileKind;

bool IsBlockExtension(const std::string& extension) {
  const std::optional<FileKind> kind = kinds::KindOfEnding(extension);
  return kind && kinds::Describe(*kind).place == kinds::Place::BlockFolder;
}

// The schema folder's file of the given name, for the path shown: the other
// file of the Schema folder by swapping the ending, else the name under the
// folder in front of the last Data folder. None when there is nothing to do.
std::optional<std::string> SchemaFolderTarget(const std::string& current, FileKind own, FileKind swapped) {
  const auto ending = PathEnding(current);
  const std::string_view ownEnding = kinds::Extension(own);
  if (!ending || *ending == ownEnding) return std::nullopt;
  if (*ending == kinds::Extension(swapped)) return current.substr(0, current.size() - 4).append(ownEnding);
  const auto marker = FindMarkerFolder(current, "Data", "data");
  if (!marker) return std::nullopt;
  return current.substr(0, *marker) + kinds::PathInTypeFolder(own);
}

// Previous / Next Block: the file of the same kind of the block that the
// shown block file's header links to, in the same folder. Shows "first
// block!" / "last block!" at the end of the chain.
std::optional<std::string> LinkedBlockTarget(const std::string& current, const records::Field& link,
                                             const char* endOfChain, MessageSink& messages) {
  if (!IsBlockExtension(PathExtension(current))) return std::nullopt;
  Tovi::FileIo file;
  if (!file.Open(current, Tovi::kGenericRead, Tovi::kShareAll, Tovi::kOpenExisting)) return std::nullopt;
  const BlockHeader header = ReadBlockHeader(file);
  file.Close();
  const std::uint32_t id = header.U32(link);
  if (id == kNoBlockId) {
    messages.ShowMessage(endOfChain);
    return std::nullopt;
  }
  return ReplaceBaseName(current, FormatBlockId(id));
}

// Jump Blob Index / Data / Timeline: from a block file to its sibling of the
// other kind; from the schema or last-write-block file to the file of the
// block in the marked row, under the Data folder beside the Schema folder.
std::optional<std::string> BlockFileTarget(const std::string& current, FileKind kind, const Table& contents,
                                           ControllerHost& host) {
  const std::string extension(kinds::Extension(kind));
  const auto ending = PathEnding(current);
  if (!ending || *ending == extension) return std::nullopt;
  if (IsBlockExtension(*ending)) return current.substr(0, current.size() - 4) + extension;
  const auto marker = FindMarkerFolder(current, "Schema", "schema");
  if (!marker) return std::nullopt;
  const int mark = host.SelectionMark();
  if (mark < 0 || !host.IsSelectedAndFocused(mark)) {
    host.ShowMessage("Please, select a specific block!!!");
    return std::nullopt;
  }
  // The row's own block id, never its cell text: a text of nine or ten digits
  // cannot be split back into its halves.
  const records::Field& idField = *ending == kinds::Extension(FileKind::Schema) ? records::SchemaBlock::BlockId : records::LastWriteBlockEntry::LastBlockId;
  const RecordRow row = contents.Record(static_cast<std::size_t>(mark));
  if (row.bytes.size() < idField.End()) return std::nullopt;
  const std::uint32_t id = records::GetU32(row.bytes.data(), idField);
  return current.substr(0, *marker) + kinds::PathInTypeFolder(kind, id);
}

}  // namespace

void Controller::OnPrevBlock() {
  if (auto target = LinkedBlockTarget(currentPath_, records::BlockHeader::PrevBlockId, "first block!", host_)) Navigate(*target);
}
void Controller::OnNextBlock() {
  if (auto target = LinkedBlockTarget(currentPath_, records::BlockHeader::NextBlockId, "last block!", host_)) Navigate(*target);
}

void Controller::OnJumpSchema() {
  if (auto target = SchemaFolderTarget(currentPath_, FileKind::Schema, FileKind::LastWriteBlock)) Navigate(*target);
}
void Controller::OnJumpLastWriteBlock() {
  if (auto target = SchemaFolderTarget(currentPath_, FileKind::LastWriteBlock, FileKind::Schema)) Navigate(*target);
}

void Controller::OnJumpBlobIndex() {
  if (auto target = BlockFileTarget(currentPath_, FileKind::BlobIndex, contents_, host_)) Navigate(*target);
}
void Controller::OnJumpBlobData() {
  if (auto target = BlockFileTarget(currentPath_, FileKind::BlobData, contents_, host_)) Navigate(*target);
}
void Controller::OnJumpBlobTimeline() {
  if (auto target = BlockFileTarget(currentPath_, FileKind::BlobTimeline, contents_, host_)) Navigate(*target);
}

std::string Controller::DropTarget(const std::string& path) const {
  return Tovi::FileSys::IsExistFolder(path) ? ResolveDroppedFolder(path) : path;
}

}  // namespace merovin
