// merovin_gui_fixture DIR: writes a small database for looking at the
// window (tools/screenshots.sh): a schema file of a dozen blocks and its
// last-write-block file. Prints the schema file's path.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/ByteWriter.h"
#include "support/SchemaFixtures.h"

namespace {

// Fills a schema spec and a last-write spec in memory, then writes each one's bytes to its own
// file in the same Schema folder. Write creates the missing folders first and replaces a file that
// is already there. The two specs must agree, since the last-write entries name blocks by the ids
// that the schema loop builds.
void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace merovin::test;
  if (argc != 2) {
    std::fprintf(stderr, "usage: merovin_gui_fixture DIR\n");
    return 2;
  }
  const std::string type = std::string(argv[1]) + "/Database/{E87A4A62-7DC1-4565-87C9-0C98E44E7E35}";
  const Tovi::Guid stream = GuidOf("{3F2504E0-4F89-11D3-9A0C-0305E82C3301}");
  // In microseconds, like the start time; 3,600,000,000 does not fit a signed 32-bit integer,
  // hence the LL.
  const std::int64_t hour = 3600LL * 1000 * 1000;
  const std::int64_t start = 1700000000LL * 1000 * 1000;

  SchemaSpec schema;
  schema.volumeId = GuidOf("{0D5A1C2B-9E8F-4A6B-8C7D-1E2F3A4B5C6D}");
  schema.size = 12LL * 256 * 1024 * 1024;
  LastWriteSpec lastWrite;
  for (std::uint16_t n = 0; n < 12; ++n) {
    SchemaBlockSpec block;
    const std::uint16_t streamIndex = n % 3;
    // The stream's number from 1 goes in the high 16 bits and the block's number within that
    // stream in the low ones: n = 7 gives stream index 1 and block 3, so 0x00020003.
    block.blockId = (std::uint32_t{streamIndex + 1u} << 16) | (n / 3 + 1u);
    block.streamGuid = stream;
    block.streamIndex = static_cast<std::uint8_t>(streamIndex);
    block.recType = 1u << streamIndex;
    block.startTime = start + n * hour;
    // Ends 1,000 microseconds before the next block starts, so that no two blocks overlap.
    block.endTime = start + (n + 1) * hour - 1000;
    block.order = n;
    block.recSize = 200000000u + n * 1234567u;
    block.normalRecSize = block.recSize / 2;
    block.motionRecSize = block.recSize / 4;
    block.alarmRecSize = block.recSize / 8;
    schema.blocks.push_back(block);
  }
  for (std::uint8_t streamIndex = 0; streamIndex < 3; ++streamIndex) {
    LastWriteEntrySpec entry;
    entry.streamGuid = stream;
    entry.streamIndex = streamIndex;
    // Twelve blocks over three streams make 4 the last block number of each; a different block
    // count in the loop above needs a new value here.
    entry.lastBlockId = (std::uint32_t{streamIndex + 1u} << 16) | 4u;
    entry.lastBlobIndexOffset = 4096;
    entry.lastBlobDataOffset = 123456789;
    lastWrite.entries.push_back(entry);
  }
  const std::string schemaPath = type + "/Schema/Database.scm";
  Write(schemaPath, schema.Bytes());
  Write(type + "/Schema/Database.lbk", lastWrite.Bytes());
  std::printf("%s\n", schemaPath.c_str());
  return 0;
}
