#pragma once
// A fixed-size record filled field by field through the core's record
// descriptions, and a file image that records are appended to. Each writer
// reads as a list of named fields ("uNextBlockId: the next block").
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Guid.h"
#include "records/Field.h"

namespace merovin::mkdb {

using Bytes = std::vector<std::uint8_t>;

class Record {
 public:
  explicit Record(std::size_t size) : bytes_(size, 0) {}

  Record& U8(const records::Field& f, std::uint8_t v);
  Record& U16(const records::Field& f, std::uint16_t v);
  Record& U32(const records::Field& f, std::uint32_t v);
  Record& S32(const records::Field& f, std::int32_t v);
  Record& S64(const records::Field& f, std::int64_t v);
  Record& Guid(const records::Field& f, const Tovi::Guid& g);
  // A stream id: the GUID and the one-byte stream index right behind it.
  Record& StreamId(const records::Field& f, const Tovi::Guid& g, std::uint8_t index);

  const Bytes& Data() const { return bytes_; }
  void AppendTo(Bytes& file) const { file.insert(file.end(), bytes_.begin(), bytes_.end()); }

 private:
  Bytes bytes_;
};

// Little-endian 32-bit value at a position of a byte image.
std::uint32_t LoadU32At(const Bytes& bytes, std::size_t offset);

}  // namespace merovin::mkdb
