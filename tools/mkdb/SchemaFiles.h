#pragma once
// The schema file (Database.scm) and the last-write-block file
// (Database.lbk) of the database.
#include <vector>

#include "mkdb/BlockFiles.h"
#include "mkdb/Plan.h"
#include "mkdb/Record.h"

namespace merovin::mkdb {

// summaries[b] describes plan.blocks[b]. The stored CRC-32 is right unless
// the plan damages it.
Bytes BuildSchemaFile(const Plan& plan, const std::vector<BlockSummary>& summaries);
// Where the stored checksum starts: it follows the header, the block records
// and the 8-byte trailer.
std::uint64_t SchemaChecksumOffset(const Plan& plan);
// The CRC-32 the schema file stores over its header and block records.
std::vector<std::uint8_t> SchemaCrc32(const Bytes& bytes);
// Appends the 8-byte trailer and the stored checksum behind the covered bytes.
void AppendChecksumTrailer(Bytes& bytes, const std::vector<std::uint8_t>& crc);

Bytes BuildLastWriteFile(const Plan& plan, const std::vector<BlockSummary>& summaries);

}  // namespace merovin::mkdb
