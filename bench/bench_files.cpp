/*
 * Builds synthetic block files whose sizes follow exactly from their parameters, so that a later
 * run can recognise a finished one. Each generator puts the parameters into the file name, returns
 * at once if the size agrees, and otherwise writes the file from scratch. Size is the only test: a
 * change to the bytes that keeps the size needs a new name, or the old file is returned.
 */
#include "bench_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <zlib.h>

#include "views/Bytes.h"

namespace merovin::bench {
namespace {

constexpr std::uint32_t kHeaderSize = 89;

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("merovin-bench-" + name)).string();
}

// The error_code overload reports a missing file through ec instead of throwing, so it simply
// counts as the wrong size.
bool HasSize(const std::string& path, std::uint64_t size) {
  std::error_code ec;
  return std::filesystem::file_size(path, ec) == size && !ec;
}

std::vector<std::uint8_t> Header(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint8_t> h(kHeaderSize, 0);
  StoreU32(h.data(), kHeaderSize);
  StoreU32(h.data() + 45, first);
  StoreU32(h.data() + 49, last);
  return h;
}

// Writes the header, then `count` copies of the record, each after `vary`
// set its own fields for its index.
template <class Vary>
void Write(const std::string& path, const std::vector<std::uint8_t>& header, std::vector<std::uint8_t> record,
           std::uint32_t count, Vary vary) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  for (std::uint32_t i = 0; i < count; ++i) {
    // One buffer serves every record, so what vary sets stays for the next one; it must overwrite
    // its varying fields each time.
    vary(record.data(), i);
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  }
}

// Times as a recording has them: a second apart, from November 2023.
std::uint64_t TimeOf(std::uint32_t i) { return 1700000000000000ull + std::uint64_t{i} * 1000000; }

}  // namespace

std::string BlobDataFile(std::uint32_t nodes, std::uint32_t videoBytes) {
  const std::uint32_t chunk = 77 + videoBytes + kAudioBytes + kMetaBytes;
  const std::string path = TempPath("data2-" + std::to_string(nodes) + "-" + std::to_string(videoBytes) + ".bdt");
  if (HasSize(path, kHeaderSize + std::uint64_t{chunk} * nodes)) return path;
  std::vector<std::uint8_t> c(chunk, 0xEE);
  StoreU32(c.data(), 77);
  // The video, audio and meta sizes stored here must match the lengths summed in chunk, as a walk
  // finds the next node by adding them.
  StoreU32(c.data() + 37, videoBytes);
  StoreU32(c.data() + 41, 1);
  StoreU32(c.data() + 45, kAudioBytes);
  StoreU32(c.data() + 53, kMetaBytes);
  StoreU32(c.data() + 77, 42);       // the stream info's size field
  StoreU32(c.data() + 77 + 12, 1920);
  StoreU32(c.data() + 77 + 16, 1080);
  // The last chunk's start, in 32 bits: 89 + 597 * 199,999 = 119,399,492 for the default payload
  // and 200,000 nodes. It needs at least one node.
  Write(path, Header(kHeaderSize, kHeaderSize + chunk * (nodes - 1)), c, nodes, [](std::uint8_t* n, std::uint32_t i) {
    StoreU64(n + 21, TimeOf(i));
    StoreU32(n + 29, i);
  });
  return path;
}

std::string BlobEntryFile(const std::string& extension, std::uint32_t entries) {
  const std::string path = TempPath("entries2-" + std::to_string(entries) + extension);
  if (HasSize(path, kHeaderSize + 40ull * entries)) return path;
  Write(path, Header(kHeaderSize, kHeaderSize + 40 * (entries - 1)), std::vector<std::uint8_t>(40, 0), entries,
        [](std::uint8_t* e, std::uint32_t i) {
          StoreU64(e + 4, TimeOf(i));
          // Each entry ends where the next begins, so the spans leave no gap.
          StoreU64(e + 12, TimeOf(i + 1));
          StoreU32(e + 20, i / 100);
          StoreU32(e + 24, static_cast<std::uint32_t>(kHeaderSize + 600 * i));
          StoreU32(e + 28, 12);
        });
  return path;
}

std::string SchemaFile(std::uint32_t records) {
  constexpr std::uint32_t kHeader = 65, kRecord = 101, kTrailer = 8;
  const std::string path = TempPath("schema-" + std::to_string(records) + ".scm");
  const std::uint64_t covered = kHeader + std::uint64_t{kRecord} * records;
  if (HasSize(path, covered + kTrailer + 4)) return path;
  std::vector<std::uint8_t> bytes(covered + kTrailer + 4, 0);
  StoreU32(bytes.data(), kHeader);
  StoreU32(bytes.data() + 4, 1);
  StoreU32(bytes.data() + 12, 1);
  StoreU32(bytes.data() + 32, 1);
  StoreU64(bytes.data() + 37, 123456789012ull);
  StoreU32(bytes.data() + 49, records);
  StoreU32(bytes.data() + 53, 1000);
  StoreU32(bytes.data() + 57, records / 1000 + 1);
  for (std::uint32_t i = 0; i < records; ++i) {
    std::uint8_t* r = bytes.data() + kHeader + std::uint64_t{kRecord} * i;
    StoreU32(r, kRecord);
    // The low half counts 1 to 1000, the high half the thousands from 1: record 2500 gets 501 | 3
    // << 16 = 197109.
    StoreU32(r + 4, (i % 1000 + 1) | (i / 1000 + 1) << 16);
    for (int g = 0; g < 16; ++g) r[8 + g] = static_cast<std::uint8_t>(0x11 * g + i);
    r[24] = static_cast<std::uint8_t>(i % 4);
    StoreU32(r + 29, 0x1000);
    // Widened before multiplying, as i * 60000000 no longer fits 32 bits from record 72 on. The
    // end stored below lies one microsecond before the next start.
    const std::int64_t start = 1700000000000000 + std::int64_t{i} * 60000000;
    StoreU64(r + 33, static_cast<std::uint64_t>(start));
    StoreU64(r + 41, static_cast<std::uint64_t>(start + 59999999));
    StoreU32(r + 49, i);
    StoreU32(r + 53, i + 1);
    StoreU32(r + 57, i + 1);
    StoreU32(r + 61, i);
    for (int f = 69; f < 97; f += 4) StoreU32(r + f, 1000000 + i * 7);
  }
  std::uint8_t* trailer = bytes.data() + covered;
  StoreU32(trailer, kTrailer);
  StoreU32(trailer + 4, 4);
  // Covers header and records but not the trailer, so both must be complete by now.
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(covered)));
  // Highest byte first, into the last four bytes of the file: 0x12345678 becomes 12 34 56 78.
  for (int i = 0; i < 4; ++i) trailer[8 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string ZeroFile(std::uint64_t bytes) {
  const std::string path = TempPath("zeros-" + std::to_string(bytes));
  if (HasSize(path, bytes)) return path;
  { std::ofstream create(path, std::ios::binary | std::ios::trunc); }
  // resize_file needs an existing file, hence the empty one created and closed above; the growth
  // reads as zeros.
  std::filesystem::resize_file(path, bytes);
  return path;
}

}  // namespace merovin::bench
