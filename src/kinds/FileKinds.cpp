#include "kinds/FileKinds.h"

#include "records/Layouts.h"

namespace merovin::kinds {
namespace {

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

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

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

}  // namespace merovin::kinds
