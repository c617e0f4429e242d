#pragma once
// A small little-endian writer for test fixtures, so that a fixture reads as
// a description ("a schema whose BlockCount is 3") rather than a hex blob.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Guid.h"

namespace merovin::test {

class ByteWriter {
 public:
  ByteWriter& U8(std::uint8_t v);
  ByteWriter& U16(std::uint16_t v);
  ByteWriter& U32(std::uint32_t v);
  ByteWriter& U64(std::uint64_t v);
  ByteWriter& S32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
  ByteWriter& S64(std::int64_t v) { return U64(static_cast<std::uint64_t>(v)); }
  ByteWriter& Guid(const Tovi::Guid& g);
  ByteWriter& Zeros(std::size_t n) { return Fill(n, 0); }
  ByteWriter& Fill(std::size_t n, std::uint8_t value);
  ByteWriter& Bytes(const std::vector<std::uint8_t>& b);
  // Overwrites 4 bytes at an offset already written.
  ByteWriter& PatchU32(std::size_t offset, std::uint32_t v);

  std::size_t Size() const { return data_.size(); }
  const std::vector<std::uint8_t>& Data() const { return data_; }

 private:
  std::vector<std::uint8_t> data_;
};

// "{E87A4A62-7DC1-4565-87C9-0C98E44E7E35}" and the like; aborts the test on a
// malformed text.
Tovi::Guid GuidOf(const std::string& text);
// CRC-32 as zlib computes it, 4 bytes most significant first.
std::vector<std::uint8_t> Crc32Bytes(const std::vector<std::uint8_t>& data, std::size_t length);

}  // namespace merovin::test
