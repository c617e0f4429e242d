#include "mkdb/Record.h"

#include <cassert>

namespace merovin::mkdb {

Record& Record::U8(std::size_t offset, std::uint8_t v) {
  assert(offset < bytes_.size());
  bytes_[offset] = v;
  return *this;
}

Record& Record::U16(std::size_t offset, std::uint16_t v) {
  for (std::size_t i = 0; i < 2; ++i) U8(offset + i, static_cast<std::uint8_t>(v >> (8 * i)));
  return *this;
}

Record& Record::U32(std::size_t offset, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) U8(offset + i, static_cast<std::uint8_t>(v >> (8 * i)));
  return *this;
}

Record& Record::U64(std::size_t offset, std::uint64_t v) {
  for (std::size_t i = 0; i < 8; ++i) U8(offset + i, static_cast<std::uint8_t>(v >> (8 * i)));
  return *this;
}

Record& Record::Guid(std::size_t offset, const Tovi::Guid& g) {
  assert(offset + 16 <= bytes_.size());
  g.ToBytes(bytes_.data() + offset);
  return *this;
}

Record& Record::StreamId(std::size_t offset, const Tovi::Guid& g, std::uint8_t index) {
  return Guid(offset, g).U8(offset + 16, index);
}

std::uint32_t LoadU32At(const Bytes& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
  return v;
}

}  // namespace merovin::mkdb
