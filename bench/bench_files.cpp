#include "bench_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "views/Bytes.h"

namespace merovin::bench {
namespace {

constexpr std::uint32_t kHeaderSize = 89;

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("merovin-bench-" + name)).string();
}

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

void Write(const std::string& path, const std::vector<std::uint8_t>& header, const std::vector<std::uint8_t>& record,
           std::uint32_t count) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  for (std::uint32_t i = 0; i < count; ++i)
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
}

}  // namespace

std::string BlobDataFile(std::uint32_t nodes) {
  const std::uint32_t chunk = 77 + kVideoBytes + kAudioBytes + kMetaBytes;
  const std::string path = TempPath("data-" + std::to_string(nodes) + ".bdt");
  if (HasSize(path, kHeaderSize + std::uint64_t{chunk} * nodes)) return path;
  std::vector<std::uint8_t> c(chunk, 0xEE);
  StoreU32(c.data(), 77);
  StoreU32(c.data() + 37, kVideoBytes);
  StoreU32(c.data() + 41, 1);
  StoreU32(c.data() + 45, kAudioBytes);
  StoreU32(c.data() + 53, kMetaBytes);
  StoreU32(c.data() + 77, 42);       // the stream info's size field
  StoreU32(c.data() + 77 + 12, 1920);
  StoreU32(c.data() + 77 + 16, 1080);
  Write(path, Header(kHeaderSize, kHeaderSize + chunk * (nodes - 1)), c, nodes);
  return path;
}

std::string BlobEntryFile(const std::string& extension, std::uint32_t entries) {
  const std::string path = TempPath("entries-" + std::to_string(entries) + extension);
  if (HasSize(path, kHeaderSize + 40ull * entries)) return path;
  std::vector<std::uint8_t> e(40, 0);
  StoreU64(e.data() + 4, 1700000000000000ull);
  StoreU64(e.data() + 12, 1700000001000000ull);
  StoreU32(e.data() + 28, 12);
  Write(path, Header(kHeaderSize, kHeaderSize + 40 * (entries - 1)), e, entries);
  return path;
}

std::string ZeroFile(std::uint64_t bytes) {
  const std::string path = TempPath("zeros-" + std::to_string(bytes));
  if (HasSize(path, bytes)) return path;
  { std::ofstream create(path, std::ios::binary | std::ios::trunc); }
  std::filesystem::resize_file(path, bytes);
  return path;
}

}  // namespace merovin::bench
