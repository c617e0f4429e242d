#pragma once
// Where the database's files lie, as the writer needs them; the records'
// layouts are the core's own descriptions (records/Layouts.h).
#include <cstdint>
#include <string>

#include "base/Guid.h"
#include "kinds/FileKinds.h"
#include "records/Layouts.h"

namespace merovin::mkdb {

constexpr std::uint32_t kNoBlockId = records::kNoBlockId;

// Record types of chunks; a block's type is the union of its chunks' types.
using records::kRecAlarm;
using records::kRecMotion;
using records::kRecNormal;
// Encoding types of a video frame.
constexpr std::uint16_t kEncI = records::VideoStreamInfo::kEncI, kEncP = records::VideoStreamInfo::kEncP,
                        kEncB = records::VideoStreamInfo::kEncB;

// Paths relative to the output folder, for a database type 1 to 4, with the
// platform's separator:
// "Database/{GUID}/Schema/Database.scm", "Database/{GUID}/Data/0001/00010002.bdx".
std::string TypeFolder(int type);
// The file of the kind where the tree puts it (kinds::PathInTypeFolder); the
// block id counts for a block's files only.
std::string KindFile(int type, kinds::FileKind kind, std::uint32_t blockId = 0);

// The block id whose low half is the folder number and whose high half is the
// slot within that folder.
constexpr std::uint32_t MakeBlockId(std::uint32_t folder, std::uint32_t slot) { return folder | slot << 16; }

}  // namespace merovin::mkdb
