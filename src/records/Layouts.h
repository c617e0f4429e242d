/*
 * Describes the database's records as compile-time tables, with no code that reads a file. Each
 * struct holds its fields as constants, lists them again in kFields and states its size in kSize;
 * Describe joins these into a Record for code that walks any record in the same way. Code that
 * wants one value passes the single Field to the accessors in Access.h instead. The static_asserts
 * at the end tie the parts together, so a change to an offset, a width or a size has to be carried
 * through the whole struct.
 */
#pragma once
// Every on-disk record of a database, described once. All numbers are
// little-endian and every record is packed (no gaps between fields).
//
// Schema file (.scm):  SchemaHeader, BlockCount x SchemaBlock, ChecksumTrailer,
//                      then the stored checksum of L bytes.
// Last-write-block (.lbk): LastWriteBlockHeader, uStreamCount x LastWriteBlockEntry.
// Block files (.bdx, .bdt, .btl): BlockHeader, then from nFirstNodeOffset
//                      BlobIndexEntry, ChunkNode (+ payloads) or BlobTimelineEntry.
#include "records/Field.h"

namespace merovin::records {

// Marks a missing neighbour in uPrevBlockId and uNextBlockId. It is the top of the 32-bit range,
// so a link of 0 does not mean "none".
constexpr std::uint32_t kNoBlockId = 0xFFFFFFFFu;

// BlockCount tells how many 101-byte SchemaBlock records follow. Behind a 65-byte header, block n
// starts at 65 + n * 101, so block 2 starts at 267; with 10 blocks the checksum trailer starts at
// 1075.
struct SchemaHeader {
  static constexpr Field StructSize{"uStructSize", 0, 4, Type::U32};  // 65 in this layout
  static constexpr Field Version{"uVersion", 4, 4, Type::U32};
  static constexpr Field OemId{"uOemId", 8, 4, Type::U32};
  static constexpr Field PdbType{"nPdbType", 12, 4, Type::U32};
  static constexpr Field VolumeId{"VolumeId", 16, 16, Type::Guid};
  static constexpr Field MountState{"MountState", 32, 4, Type::U32};
  // This single byte moves the fields behind it to odd offsets, such as uSize at 37. Values are
  // therefore loaded from a byte position with the accessors, not through a pointer cast to a
  // wider type.
  static constexpr Field NowWriting{"bNowWriting", 36, 1, Type::U8};
  static constexpr Field Size{"uSize", 37, 8, Type::S64};
  static constexpr Field RecType{"nRecType", 45, 4, Type::U32};
  static constexpr Field BlockCount{"BlockCount", 49, 4, Type::U32};
  static constexpr Field AllocColSize{"AllocColSize", 53, 4, Type::U32};  // slots per grid row
  static constexpr Field AllocRowSize{"AllocRowSize", 57, 4, Type::U32};  // grid rows
  static constexpr Field Reserved{"reserved", 61, 4, Type::Bytes};
  // The order here must be the offset order, and every field must appear. Without NowWriting, for
  // example, the walk in IsWellFormed would stand at 36 when it meets uSize at 37, and the build
  // would fail.
  static constexpr Field kFields[] = {StructSize, Version,    OemId,        PdbType,      VolumeId,
                                      MountState, NowWriting, Size,         RecType,      BlockCount,
                                      AllocColSize, AllocRowSize, Reserved};
  static constexpr std::uint32_t kSize = 65;
};

struct SchemaBlock {
  // Bytes without a name still need an entry, because the fields must leave no gap. Type::Bytes
  // takes any width except 0.
  static constexpr Field Unnamed0{"", 0, 4, Type::Bytes};
  static constexpr Field BlockId{"uBlockId", 4, 4, Type::U32};
  // 17 bytes wide, the GUID and its index, so the next field starts at 8 + 17 = 25.
  static constexpr Field StreamId{"StreamId", 8, 17, Type::StreamId};
  static constexpr Field MountRecType{"nMountRecType", 25, 4, Type::U32};
  // A set of bits, kRecNormal, kRecMotion and kRecAlarm: a block with a normal chunk (1) and an
  // alarm chunk (4) holds 5. Test it with "&", not with "==".
  static constexpr Field RecType{"nRecType", 29, 4, Type::U32};
  static constexpr Field StartTime{"xStartTime", 33, 8, Type::S64};
  // For a block still being written this gives no time beyond the start, which is why
  // StretchToChunks takes the end from the chunk events instead.
  static constexpr Field EndTime{"xEndTime", 41, 8, Type::S64};
  static constexpr Field StartOverlapId{"uStartOverlapId", 49, 4, Type::U32};
  static constexpr Field EndOverlapId{"uEndOverlapId", 53, 4, Type::U32};
  static constexpr Field LastOverlapId{"uLastOverlapId", 57, 4, Type::U32};
  static constexpr Field Order{"nOrder", 61, 4, Type::U32};
  static constexpr Field Flags{"uFlags", 65, 4, Type::U32};
  // From here seven 4-byte sizes lie side by side, from 69 up to 97. As they share width and type,
  // exchanging two of their offsets together with their places in kFields would still compile.
  static constexpr Field RecSize{"uRecSize", 69, 4, Type::U32};
  static constexpr Field NormalRecSize{"uNormalRecSize", 73, 4, Type::U32};
  static constexpr Field MotionRecSize{"uMotionRecSize", 77, 4, Type::U32};
  static constexpr Field AlarmRecSize{"uAlarmRecSize", 81, 4, Type::U32};
  static constexpr Field AddonRecSize{"uAddonRecSize", 85, 4, Type::U32};
  static constexpr Field EtcRecSize{"uEtcRecSize", 89, 4, Type::U32};
  static constexpr Field DummyRecSize{"uDummyRecSize", 93, 4, Type::U32};
  static constexpr Field Unnamed97{"", 97, 4, Type::Bytes};
  static constexpr Field kFields[] = {Unnamed0,      BlockId,       StreamId,      MountRecType,   RecType,
                                      StartTime,     EndTime,       StartOverlapId, EndOverlapId,  LastOverlapId,
                                      Order,         Flags,         RecSize,       NormalRecSize,  MotionRecSize,
                                      AlarmRecSize,  AddonRecSize,  EtcRecSize,    DummyRecSize,   Unnamed97};
  static constexpr std::uint32_t kSize = 101;
};

// Behind the block records; the stored checksum of L bytes follows it.
struct ChecksumTrailer {
  // Counts the trailer's own 8 bytes only, not the checksum behind them.
  static constexpr Field TrailerSize{"size", 0, 4, Type::U32};  // must be 8
  // The checksum's length varies from file to file, so it is no part of kSize. With L = 16,
  // trailer and checksum together take 8 + 16 = 24 bytes.
  static constexpr Field Length{"L", 4, 4, Type::U32};
  static constexpr Field kFields[] = {TrailerSize, Length};
  static constexpr std::uint32_t kSize = 8;
};

// uStreamCount entries of 45 bytes follow the 24 bytes of this header: entry n starts at 24 + n *
// 45, so entry 2 starts at 114.
struct LastWriteBlockHeader {
  static constexpr Field StructSize{"uStructSize", 0, 4, Type::U32};
  static constexpr Field Version{"uVersion", 4, 4, Type::U32};
  static constexpr Field OemId{"uOemId", 8, 4, Type::U32};
  static constexpr Field PdbType{"nPdbType", 12, 4, Type::U32};
  static constexpr Field StreamCount{"uStreamCount", 16, 4, Type::U32};
  static constexpr Field Reserved{"reserved", 20, 4, Type::Bytes};
  static constexpr Field kFields[] = {StructSize, Version, OemId, PdbType, StreamCount, Reserved};
  static constexpr std::uint32_t kSize = 24;
};

// One entry per stream, with the places reached in the files of its last block: separate offsets
// for index, data and timeline.
struct LastWriteBlockEntry {
  static constexpr Field Unnamed0{"", 0, 4, Type::Bytes};
  static constexpr Field StreamId{"StreamId", 4, 17, Type::StreamId};
  static constexpr Field LastBlockId{"uLastBlockId", 21, 4, Type::U32};
  // File offsets are signed 32-bit throughout these records, so they reach 2147483647 at most.
  // Read them with GetS32; GetU32 would pass the width assert as well but turn a negative value
  // into a large positive one.
  static constexpr Field LastBlobIndexOffset{"nLastBlobIndexOffset", 25, 4, Type::S32};
  static constexpr Field LastBlobDataOffset{"nLastBlobDataOffset", 29, 4, Type::S32};
  static constexpr Field LastPrevChunkSize{"uLastPrevChunkSize", 33, 4, Type::U32};
  static constexpr Field LastTimelineOffset{"nLastTimelineOffset", 37, 4, Type::S32};
  static constexpr Field Unnamed41{"", 41, 4, Type::Bytes};
  static constexpr Field kFields[] = {Unnamed0,          StreamId,           LastBlockId, LastBlobIndexOffset,
                                      LastBlobDataOffset, LastPrevChunkSize, LastTimelineOffset, Unnamed41};
  static constexpr std::uint32_t kSize = 45;
};

// At the start of every block file.
struct BlockHeader {
  static constexpr Field StructSize{"uStructSize", 0, 4, Type::U32};
  static constexpr Field Version{"uVersion", 4, 4, Type::U32};
  static constexpr Field OemId{"uOemId", 8, 4, Type::U32};
  // The stream lies at 12 here, at 8 in SchemaBlock and at 4 in LastWriteBlockEntry. Take the
  // Field from the struct of the record at hand: another struct's StreamId passes the type assert
  // and reads the wrong bytes.
  static constexpr Field StreamId{"StreamId", 12, 17, Type::StreamId};
  static constexpr Field BlockId{"uBlockId", 29, 4, Type::U32};
  // kTypeDataAll (0x3000) contains the bits of both kTypeDataNormal and kTypeDataEvent, so a test
  // with "&" would take it for either one. Compare with "==".
  static constexpr Field BlockType{"uBlockType", 33, 4, Type::U32};
  static constexpr Field PrevBlockId{"uPrevBlockId", 37, 4, Type::U32};  // kNoBlockId: first of its chain
  static constexpr Field NextBlockId{"uNextBlockId", 41, 4, Type::U32};  // kNoBlockId: last of its chain
  // The records behind the header start at this offset, so a reader goes by this value and not by
  // kSize.
  static constexpr Field FirstNodeOffset{"nFirstNodeOffset", 45, 4, Type::S32};
  static constexpr Field LastNodeOffset{"nLastNodeOffset", 49, 4, Type::S32};  // start of the last record
  static constexpr Field StartTime{"xStartTime", 53, 8, Type::S64};
  static constexpr Field EndTime{"xEndTime", 61, 8, Type::S64};
  static constexpr Field StartOverlapId{"uStartOverlapId", 69, 4, Type::U32};
  static constexpr Field EndOverlapId{"uEndOverlapId", 73, 4, Type::U32};
  static constexpr Field LastOverlapId{"uLastOverlapId", 77, 4, Type::U32};
  static constexpr Field Flags{"uFlags", 81, 4, Type::U32};
  static constexpr Field Unnamed85{"", 85, 4, Type::Bytes};
  static constexpr Field kFields[] = {StructSize,      Version,        OemId,          StreamId,       BlockId,
                                      BlockType,       PrevBlockId,    NextBlockId,    FirstNodeOffset,
                                      LastNodeOffset,  StartTime,      EndTime,        StartOverlapId,
                                      EndOverlapId,    LastOverlapId,  Flags,          Unnamed85};
  static constexpr std::uint32_t kSize = 89;

  // uBlockType codes, compared as a whole.
  static constexpr std::uint32_t kTypeIndex = 0x1, kTypeDataNormal = 0x1000, kTypeDataEvent = 0x2000,
                                 kTypeDataAll = 0x3000, kTypeTimeline = 0x1000000;
};

// Entries are packed, so with nFirstNodeOffset 89 the third one starts at 89 + 2 * 40 = 169.
struct BlobIndexEntry {
  static constexpr Field Unnamed0{"", 0, 4, Type::Bytes};
  static constexpr Field StartTime{"xStartTime", 4, 8, Type::S64};
  static constexpr Field EndTime{"xEndTime", 12, 8, Type::S64};
  static constexpr Field OverlapId{"uOverlapId", 20, 4, Type::U32};
  // Points into the block's data file, not into the index file that holds this entry.
  static constexpr Field ChunkNodeOffset{"nChunkNodeOffset", 24, 4, Type::S32};
  static constexpr Field ChunkNodeCount{"uChunkNodeCount", 28, 4, Type::U32};
  static constexpr Field Flags{"uFlags", 32, 4, Type::U32};
  static constexpr Field Unnamed36{"", 36, 4, Type::Bytes};
  static constexpr Field kFields[] = {Unnamed0,        StartTime,      EndTime, OverlapId,
                                      ChunkNodeOffset, ChunkNodeCount, Flags,   Unnamed36};
  static constexpr std::uint32_t kSize = 40;
};

// The same 40 bytes as an index entry up to offset 24.
struct BlobTimelineEntry {
  static constexpr Field Unnamed0{"", 0, 4, Type::Bytes};
  static constexpr Field StartTime{"xStartTime", 4, 8, Type::S64};
  static constexpr Field EndTime{"xEndTime", 12, 8, Type::S64};
  static constexpr Field OverlapId{"uOverlapId", 20, 4, Type::U32};
  // Stands at 24, where an index entry has nChunkNodeOffset; here that offset comes at 28. Both
  // records are 40 bytes long, so nothing in the size shows a mix-up, and the block's type has to
  // tell which description applies.
  static constexpr Field RecType{"nRecType", 24, 4, Type::U32};
  static constexpr Field ChunkNodeOffset{"nChunkNodeOffset", 28, 4, Type::S32};
  static constexpr Field Flags{"uFlags", 32, 4, Type::U32};
  static constexpr Field Unnamed36{"", 36, 4, Type::Bytes};
  static constexpr Field kFields[] = {Unnamed0, StartTime,       EndTime, OverlapId,
                                      RecType,  ChunkNodeOffset, Flags,   Unnamed36};
  static constexpr std::uint32_t kSize = 40;
};

// Opens every chunk of a blob data file; the video payload (opening with
// uVideoStreamCount stream infos), the audio and the meta payloads follow.
struct ChunkNode {
  static constexpr Field SizeField{"size", 0, 4, Type::U32};  // must be 77; the scan looks for it
  static constexpr Field AvId{"AvId", 4, 16, Type::Guid};
  // This one byte puts xTime at 21 and so leaves the fields behind it off any 4-byte boundary.
  static constexpr Field Unnamed20{"", 20, 1, Type::Bytes};
  static constexpr Field Time{"xTime", 21, 8, Type::S64};
  static constexpr Field OverlapId{"uOverlapId", 29, 4, Type::U32};
  static constexpr Field RecType{"nRecType", 33, 4, Type::U32};
  // The video, audio and meta sizes are unsigned 32-bit each, so adding them to the node's 77
  // bytes can exceed 32 bits. Form the sum in 64 bits.
  static constexpr Field VideoDataSize{"uVideoDataSize", 37, 4, Type::U32};
  // The stream infos are part of the video payload, not an addition to it: two of them take the
  // first 2 * 42 = 84 bytes.
  static constexpr Field VideoStreamCount{"uVideoStreamCount", 41, 4, Type::U32};
  static constexpr Field AudioDataSize{"uAudioDataSize", 45, 4, Type::U32};
  static constexpr Field AudioStreamCount{"uAudioStreamCount", 49, 4, Type::U32};
  static constexpr Field MetaDataSize{"uMetaDataSize", 53, 4, Type::U32};
  // The text is the layout's own spelling and differs from the C++ name, so a search by field name
  // must use the text.
  static constexpr Field MetaItemCount{"uMetaItmeCount", 57, 4, Type::U32};
  static constexpr Field PrevNodeOffset{"nPrevNodeOffset", 61, 4, Type::S32};
  static constexpr Field NextNodeOffset{"nNextNodeOffset", 65, 4, Type::S32};
  static constexpr Field Flags{"uFlags", 69, 4, Type::U32};
  static constexpr Field Unnamed73{"", 73, 4, Type::Bytes};
  static constexpr Field kFields[] = {SizeField,        AvId,          Unnamed20,        Time,
                                      OverlapId,        RecType,       VideoDataSize,    VideoStreamCount,
                                      AudioDataSize,    AudioStreamCount, MetaDataSize,  MetaItemCount,
                                      PrevNodeOffset,   NextNodeOffset, Flags,           Unnamed73};
  static constexpr std::uint32_t kSize = 77;
};

// These stand one behind another at the start of a chunk's video payload, the first directly
// behind the 77-byte ChunkNode.
struct VideoStreamInfo {
  static constexpr Field SizeField{"size", 0, 4, Type::U32};  // must be 42
  static constexpr Field Unnamed4{"", 4, 8, Type::Bytes};
  static constexpr Field Width{"width", 12, 4, Type::S32};
  static constexpr Field Height{"height", 16, 4, Type::S32};
  static constexpr Field CodecId{"CodecId", 20, 16, Type::Guid};
  // The only 16-bit field in these records, so it needs GetU16. Its values are codes and not bits:
  // kEncP (3) shares a bit with kEncI (2), so compare with "==".
  static constexpr Field EncType{"EncType", 36, 2, Type::U16};
  static constexpr Field Unnamed38{"", 38, 4, Type::Bytes};
  static constexpr Field kFields[] = {SizeField, Unnamed4, Width, Height, CodecId, EncType, Unnamed38};
  static constexpr std::uint32_t kSize = 42;

  // EncType of a video frame.
  static constexpr std::uint16_t kEncI = 2, kEncP = 3, kEncB = 4;
};

// nRecType bits of a chunk, a timeline entry and a block (the union of its
// chunks' kinds).
constexpr std::uint32_t kRecNormal = 0x1, kRecMotion = 0x2, kRecAlarm = 0x4;

// Works for any struct with kSize and kFields. The Record only views the fields, which is sound
// because kFields is static and outlives every view.
template <class R>
constexpr Record Describe(std::string_view name) {
  return {name, R::kSize, R::kFields};
}

// "inline" makes each description one object across all sources that include this header, instead
// of a copy in each.
inline constexpr Record kSchemaHeader = Describe<SchemaHeader>("SchemaHeader");
inline constexpr Record kSchemaBlock = Describe<SchemaBlock>("SchemaBlock");
inline constexpr Record kChecksumTrailer = Describe<ChecksumTrailer>("ChecksumTrailer");
inline constexpr Record kLastWriteBlockHeader = Describe<LastWriteBlockHeader>("LastWriteBlockHeader");
inline constexpr Record kLastWriteBlockEntry = Describe<LastWriteBlockEntry>("LastWriteBlockEntry");
inline constexpr Record kBlockHeader = Describe<BlockHeader>("BlockHeader");
inline constexpr Record kBlobIndexEntry = Describe<BlobIndexEntry>("BlobIndexEntry");
inline constexpr Record kBlobTimelineEntry = Describe<BlobTimelineEntry>("BlobTimelineEntry");
inline constexpr Record kChunkNode = Describe<ChunkNode>("ChunkNode");
inline constexpr Record kVideoStreamInfo = Describe<VideoStreamInfo>("VideoStreamInfo");

// These catch a gap, an overlap, a wrong order, a width that does not fit the type, and a wrong
// total. They cannot tell U32 from S32, or notice exchanged names. A new record is checked only
// once it is added here.
static_assert(IsWellFormed(kSchemaHeader) && IsWellFormed(kSchemaBlock) && IsWellFormed(kChecksumTrailer));
static_assert(IsWellFormed(kLastWriteBlockHeader) && IsWellFormed(kLastWriteBlockEntry));
static_assert(IsWellFormed(kBlockHeader) && IsWellFormed(kBlobIndexEntry) && IsWellFormed(kBlobTimelineEntry));
static_assert(IsWellFormed(kChunkNode) && IsWellFormed(kVideoStreamInfo));

}  // namespace merovin::records
