#pragma once
// Where the database's files lie and how their records are laid out, as the
// writer needs them. Offsets count from the start of each record.
#include <cstdint>
#include <string>

#include "base/Guid.h"

namespace merovin::mkdb {

constexpr std::uint32_t kNoBlockId = 0xFFFFFFFFu;

namespace schemafile {
constexpr std::uint32_t kHeaderSize = 65, kBlockSize = 101, kTrailerSize = 8;
// SchemaHeader
constexpr std::uint32_t kStructSize = 0, kVersion = 4, kOemId = 8, kPdbType = 12, kVolumeId = 16,
                        kMountState = 32, kNowWriting = 36, kSize = 37, kRecType = 45, kBlockCount = 49,
                        kAllocColSize = 53, kAllocRowSize = 57;
// SchemaBlock
constexpr std::uint32_t kBlockId = 4, kStreamId = 8, kMountRecType = 25, kBlockRecType = 29, kStartTime = 33,
                        kEndTime = 41, kStartOverlapId = 49, kEndOverlapId = 53, kLastOverlapId = 57,
                        kOrder = 61, kFlags = 65, kRecSize = 69, kNormalRecSize = 73, kMotionRecSize = 77,
                        kAlarmRecSize = 81, kAddonRecSize = 85, kEtcRecSize = 89, kDummyRecSize = 93;
}  // namespace schemafile

namespace lastwritefile {
constexpr std::uint32_t kHeaderSize = 24, kEntrySize = 45;
constexpr std::uint32_t kStructSize = 0, kVersion = 4, kOemId = 8, kPdbType = 12, kStreamCount = 16;
constexpr std::uint32_t kStreamId = 4, kLastBlockId = 21, kLastBlobIndexOffset = 25, kLastBlobDataOffset = 29,
                        kLastPrevChunkSize = 33, kLastTimelineOffset = 37;
}  // namespace lastwritefile

namespace blockheader {
constexpr std::uint32_t kSize = 89;
constexpr std::uint32_t kStructSize = 0, kVersion = 4, kOemId = 8, kStreamId = 12, kBlockId = 29, kBlockType = 33,
                        kPrevBlockId = 37, kNextBlockId = 41, kFirstNodeOffset = 45, kLastNodeOffset = 49,
                        kStartTime = 53, kEndTime = 61, kStartOverlapId = 69, kEndOverlapId = 73,
                        kLastOverlapId = 77, kFlags = 81;
constexpr std::uint32_t kTypeIndex = 0x1, kTypeDataNormal = 0x1000, kTypeDataEvent = 0x2000,
                        kTypeDataAll = 0x3000, kTypeTimeline = 0x1000000;
}  // namespace blockheader

// BlobIndexEntry and BlobTimelineEntry: the same 40 bytes up to offset 24.
namespace entry {
constexpr std::uint32_t kSize = 40;
constexpr std::uint32_t kStartTime = 4, kEndTime = 12, kOverlapId = 20;
constexpr std::uint32_t kIndexChunkNodeOffset = 24, kIndexChunkNodeCount = 28, kIndexFlags = 32;
constexpr std::uint32_t kTimelineRecType = 24, kTimelineChunkNodeOffset = 28, kTimelineFlags = 32;
}  // namespace entry

namespace chunknode {
// The size field at offset 0 must hold kSize; a reader resynchronises on it.
constexpr std::uint32_t kSize = 77;
constexpr std::uint32_t kSizeField = 0, kAvId = 4, kTime = 21, kOverlapId = 29, kRecType = 33,
                        kVideoDataSize = 37, kVideoStreamCount = 41, kAudioDataSize = 45,
                        kAudioStreamCount = 49, kMetaDataSize = 53, kMetaItemCount = 57, kPrevNodeOffset = 61,
                        kNextNodeOffset = 65, kFlags = 69;
}  // namespace chunknode

namespace streaminfo {
// The size field at offset 0 must hold kSize.
constexpr std::uint32_t kSize = 42;
constexpr std::uint32_t kSizeField = 0, kWidth = 12, kHeight = 16, kCodecId = 20, kEncType = 36;
}  // namespace streaminfo

// Record types of chunks; a block's type is the union of its chunks' types.
constexpr std::uint32_t kRecNormal = 0x1, kRecMotion = 0x2, kRecAlarm = 0x4;
// Encoding types of a video frame.
constexpr std::uint16_t kEncI = 2, kEncP = 3, kEncB = 4;

// Paths relative to the output folder, for a database type 1 to 4, with the
// platform's separator:
// "Database/{GUID}/Schema/Database.scm", "Database/{GUID}/Data/0001/00010002.bdx".
std::string TypeFolder(int type);
std::string SchemaFile(int type, const char* extension);
std::string BlockFile(int type, std::uint32_t blockId, const char* extension);

// The block id whose low half is the folder number and whose high half is the
// slot within that folder.
constexpr std::uint32_t MakeBlockId(std::uint32_t folder, std::uint32_t slot) { return folder | slot << 16; }

}  // namespace merovin::mkdb
