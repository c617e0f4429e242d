#pragma once
// A fixed-size record filled field by field at named offsets, and a file
// image that records are appended to. Writing by offset keeps every writer a
// readable description of its layout ("uNextBlockId at 41").
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Guid.h"

namespace merovin::mkdb {

using Bytes = std::vector<std::uint8_t>;

class Record {
 public:
  explicit Record(std::size_t size) : bytes_(size, 0) {}

  Record& U8(std::size_t offset, std::uint8_t v);
  Record& U16(std::size_t offset, std::uint16_t v);
  Record& U32(std::size_t offset, std::uint32_t v);
  Record& S32(std::size_t offset, std::int32_t v) { return U32(offset, static_cast<std::uint32_t>(v)); }
  Record& U64(std::size_t offset, std::uint64_t v);
  Record& S64(std::size_t offset, std::int64_t v) { return U64(offset, static_cast<std::uint64_t>(v)); }
  Record& Guid(std::size_t offset, const Tovi::Guid& g);
  // A stream id: the GUID and the one-byte stream index right behind it.
  Record& StreamId(std::size_t offset, const Tovi::Guid& g, std::uint8_t index);

  const Bytes& Data() const { return bytes_; }
  void AppendTo(Bytes& file) const { file.insert(file.end(), bytes_.begin(), bytes_.end()); }

 private:
  Bytes bytes_;
};

// Little-endian 32-bit value at a position of a byte image.
std::uint32_t LoadU32At(const Bytes& bytes, std::size_t offset);

}  // namespace merovin::mkdb
