/*
 * Appends fixed-width values to one growing byte vector, least significant byte first, each call
 * returning the writer so that calls chain in file order. The CRC helper stands apart and gives
 * its bytes in the opposite order.
 */
#include "support/ByteWriter.h"

#include <zlib.h>

#include <cstdlib>

namespace merovin::test {

ByteWriter& ByteWriter::U8(std::uint8_t v) {
  data_.push_back(v);
  return *this;
}
ByteWriter& ByteWriter::U16(std::uint16_t v) {
  for (int i = 0; i < 2; ++i) data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return *this;
}
ByteWriter& ByteWriter::U32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return *this;
}
ByteWriter& ByteWriter::U64(std::uint64_t v) {
  for (int i = 0; i < 8; ++i) data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return *this;
}
ByteWriter& ByteWriter::Guid(const Tovi::Guid& g) {
  std::uint8_t raw[16];
  g.ToBytes(raw);
  data_.insert(data_.end(), raw, raw + 16);
  return *this;
}
ByteWriter& ByteWriter::Fill(std::size_t n, std::uint8_t value) {
  data_.insert(data_.end(), n, value);
  return *this;
}
ByteWriter& ByteWriter::Bytes(const std::vector<std::uint8_t>& b) {
  data_.insert(data_.end(), b.begin(), b.end());
  return *this;
}
// Uses at(), so a patch that runs past the written bytes throws instead of growing the data.
ByteWriter& ByteWriter::PatchU32(std::size_t offset, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) data_.at(offset + i) = static_cast<std::uint8_t>(v >> (8 * i));
  return *this;
}

Tovi::Guid GuidOf(const std::string& text) {
  Tovi::Guid g;
  if (!Tovi::Guid::Parse(text, g)) std::abort();
  return g;
}

// Covers just the first length bytes, which must not exceed data.size(). The ASCII digits 1 to 9
// give 0xCBF43926, returned as CB F4 39 26.
std::vector<std::uint8_t> Crc32Bytes(const std::vector<std::uint8_t>& data, std::size_t length) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, data.data(), static_cast<uInt>(length));
  return {static_cast<std::uint8_t>(crc >> 24), static_cast<std::uint8_t>(crc >> 16),
          static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)};
}

}  // namespace merovin::test
