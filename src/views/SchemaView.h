#pragma once
// The schema file (.scm): a 65-byte header, 101-byte block records, an
// 8-byte checksum trailer and the stored checksum.
#include <cstdint>
#include <string>

#include "base/FileIo.h"
#include "records/Layouts.h"
#include "views/ViewTarget.h"

namespace merovin {

constexpr std::uint32_t kSchemaHeaderSize = records::SchemaHeader::kSize;
constexpr std::uint32_t kSchemaBlockSize = records::SchemaBlock::kSize;
constexpr std::uint32_t kSchemaTrailerSize = records::ChecksumTrailer::kSize;

const ContentsLayout& SchemaBlockLayout();
// The header list's rows, in order, each a field of the 65-byte header.
std::span<const HeaderField> SchemaHeaderFields();

void ShowSchemaFile(const std::string& path, ViewTarget& out);

// 1 when the checksum recomputed over the header and the block records
// equals the stored one, else 0 (kinds::VerifySchemaChecksum says why).
// Moves the file position.
int VerifySchemaChecksum(Tovi::FileIo& file, const std::uint8_t* header);

// Order of two block records for a click on the contents column: negative,
// 0 or positive.
int CompareSchemaBlocks(const std::uint8_t* a, const std::uint8_t* b, int column);

}  // namespace merovin
