#include "views/SchemaView.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "base/Crypto.h"
#include "base/Guid.h"
#include "views/Bytes.h"
#include "views/ValueForms.h"

namespace merovin {
namespace {

constexpr HeaderField kHeaderFields[] = {
    {0, Form::Dec32, "uStructSize"},
    {4, Form::Dec32, "uVersion"},
    {8, Form::Hex32, "uOemId"},
    {12, Form::PdbTypeName, "nPdbType"},
    {16, Form::GuidText, "VolumeId"},
    {32, Form::MountStateName, "MountState"},
    {36, Form::Dec8, "bNowWriting"},
    {37, Form::GroupedS64, "uSize"},
    {45, Form::Hex32, "nRecType"},
    {49, Form::Dec32, "BlockCount"},
    {53, Form::Dec32, "AllocColSize"},
    {57, Form::Dec32, "AllocRowSize"},
};

constexpr ColumnSpec kBlockColumns[] = {
    {"uBlockId", 100, CellSource::Field, 4, Form::BlockId},
    {"StreamId", 100, CellSource::Field, 8, Form::StreamId},
    {"nMountRecType", 100, CellSource::Field, 25, Form::Hex32},
    {"nRecType", 100, CellSource::Field, 29, Form::Hex32},
    {"xStartTime", 150, CellSource::Field, 33, Form::Time},
    {"xEndTime", 150, CellSource::Field, 41, Form::Time},
    {"uStartOverlapId", 100, CellSource::Field, 49, Form::GroupedU32},
    {"uEndOverlapId", 100, CellSource::Field, 53, Form::GroupedU32},
    {"uLastOverlapId", 100, CellSource::Field, 57, Form::GroupedU32},
    {"nOrder", 150, CellSource::Field, 61, Form::GroupedU32},
    {"uFlags", 100, CellSource::Field, 65, Form::Hex32},
    {"uRecSize", 100, CellSource::Field, 69, Form::GroupedU32},
    {"uNormalRecSize", 100, CellSource::Field, 73, Form::GroupedU32},
    {"uMotionRecSize", 100, CellSource::Field, 77, Form::GroupedU32},
    {"uAlarmRecSize", 100, CellSource::Field, 81, Form::GroupedU32},
    {"uAddonRecSize", 100, CellSource::Field, 85, Form::GroupedU32},
    {"uEtcRecSize", 100, CellSource::Field, 89, Form::GroupedU32},
    {"uDummyRecSize", 100, CellSource::Field, 93, Form::GroupedU32},
};

constexpr ContentsLayout kBlockLayout{kSchemaBlockSize, kBlockColumns};

// Chunk size for feeding the checksum and reading the stored bytes; any size
// gives the same result.
constexpr std::size_t kChunk = 64 * 1024;

std::uint64_t TrailerOffset(const std::uint8_t* header) {
  return kSchemaHeaderSize + std::uint64_t{kSchemaBlockSize} * LoadU32(header + schema::kBlockCount);
}

// The stored checksum as hex text: every byte of the L announced that the
// file holds, read in chunks so that no buffer is larger than the file.
std::string StoredChecksumText(Tovi::FileIo& file, std::uint64_t trailerOffset) {
  std::array<std::uint8_t, kSchemaTrailerSize> trailer{};
  if (!file.SeekFromBegin(static_cast<std::int64_t>(trailerOffset))) return {};
  file.Read(trailer.data(), trailer.size());
  std::uint64_t remaining = LoadU32(trailer.data() + 4);
  std::string text;
  std::vector<std::uint8_t> chunk;
  while (remaining > 0) {
    chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kChunk)));
    std::size_t got = file.Read(chunk.data(), chunk.size());
    text += FormatHexBytes(chunk.data(), got);
    if (got < chunk.size()) break;
    remaining -= got;
  }
  return text;
}

int CompareKeys(auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

std::span<const HeaderField> SchemaHeaderFields() { return kHeaderFields; }

const ContentsLayout& SchemaBlockLayout() { return kBlockLayout; }

int VerifySchemaChecksum(Tovi::FileIo& file, const std::uint8_t* header) {
  std::unique_ptr<Tovi::Crypto, void (*)(Tovi::Crypto*)> engine(Tovi::CreateCrypto(1), Tovi::DestroyCrypto);
  if (!engine) return 0;
  // The checksum covers the header, as long as it says it is, and the block
  // records. The length is a 64-bit sum so that it cannot wrap.
  const std::uint64_t covered =
      std::uint64_t{LoadU32(header + schema::kStructSize)} +
      std::uint64_t{kSchemaBlockSize} * LoadU32(header + schema::kBlockCount);
  file.SeekToBegin();
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(covered, kChunk)));
  std::vector<std::uint8_t> computed = engine->Update(nullptr, 0);
  for (std::uint64_t fed = 0; fed < covered;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(covered - fed, chunk.size()));
    // A file that ends inside the covered bytes cannot verify.
    if (file.Read(chunk.data(), want) != want) return 0;
    computed = engine->Update(chunk.data(), want);
    fed += want;
  }
  std::array<std::uint8_t, kSchemaTrailerSize> trailer{};
  if (file.Read(trailer.data(), trailer.size()) != trailer.size()) return 0;
  if (LoadU32(trailer.data()) != kSchemaTrailerSize) return 0;
  // The stored checksum must be as long as the computed one; a longer L is
  // never allocated.
  if (LoadU32(trailer.data() + 4) != computed.size()) return 0;
  std::vector<std::uint8_t> stored(computed.size());
  if (file.Read(stored.data(), stored.size()) != stored.size()) return 0;
  return stored == computed ? 1 : 0;
}

void ShowSchemaFile(const std::string& path, ViewTarget& out) {
  AddHeaderColumns(out.header);
  AddContentsColumns(out.contents, kBlockLayout);

  Tovi::FileIo file;
  if (!file.Open(path)) return;

  // A header the file does not hold in full reads as zeros behind its end.
  std::array<std::uint8_t, kSchemaHeaderSize> header{};
  file.SeekToBegin();
  file.Read(header.data(), header.size());
  AddHeaderRows(out.header, kHeaderFields, header.data());

  out.header.AddTextRow({"CRC", StoredChecksumText(file, TrailerOffset(header.data()))});
  out.header.AddTextRow({"CRC Verfication", FormatDec(static_cast<std::uint32_t>(VerifySchemaChecksum(file, header.data())))});

  // The grid of AllocRowSize rows of AllocColSize slots, walked row by row,
  // holds at most BlockCount records; a record the file does not hold in
  // full gets no row and ends the walk.
  const std::uint64_t slots = std::uint64_t{LoadU32(header.data() + schema::kAllocRowSize)} *
                              LoadU32(header.data() + schema::kAllocColSize);
  const std::uint64_t count = std::min<std::uint64_t>(slots, LoadU32(header.data() + schema::kBlockCount));
  const std::uint64_t size = file.Size();
  const std::uint64_t held = size > kSchemaHeaderSize ? (size - kSchemaHeaderSize) / kSchemaBlockSize : 0;
  out.contents.ReserveRecords(static_cast<std::size_t>(std::min(count, held)));
  file.SeekFromBegin(kSchemaHeaderSize);
  std::array<std::uint8_t, kSchemaBlockSize> block{};
  for (std::uint64_t i = 0; i < count; ++i) {
    block.fill(0);
    StoreU32(block.data() + schema::kBlockId, kNoBlockId);
    if (file.Read(block.data(), block.size()) != block.size()) break;
    out.contents.AddRecordRow(block, kSchemaHeaderSize + i * kSchemaBlockSize);
  }
}

int CompareSchemaBlocks(const std::uint8_t* a, const std::uint8_t* b, int column) {
  int first = 0;
  switch (column) {
    case 0: first = CompareKeys(LoadU32(a + schema::kBlockId), LoadU32(b + schema::kBlockId)); break;
    case 3: first = CompareKeys(LoadU32(a + schema::kRecType), LoadU32(b + schema::kRecType)); break;
    case 4: first = CompareKeys(LoadS64(a + schema::kStartTime), LoadS64(b + schema::kStartTime)); break;
    case 5: first = CompareKeys(LoadS64(a + schema::kEndTime), LoadS64(b + schema::kEndTime)); break;
    default: break;
  }
  if (first != 0) return first;
  const int guid = Tovi::Guid::FromBytes(a + schema::kStreamGuid).Compare(Tovi::Guid::FromBytes(b + schema::kStreamGuid));
  if (guid != 0) return guid < 0 ? -1 : 1;
  if (int c = CompareKeys(a[schema::kStreamIndex], b[schema::kStreamIndex])) return c;
  if (int c = CompareKeys(LoadS64(a + schema::kStartTime), LoadS64(b + schema::kStartTime))) return c;
  return CompareKeys(LoadS64(a + schema::kEndTime), LoadS64(b + schema::kEndTime));
}

}  // namespace merovin
