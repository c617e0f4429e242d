/*
 * Fills a zeroed, fixed-size record field by field: each setter hands the record's buffer and a
 * field description to the matching Put function, then returns the record so that calls chain. The
 * buffer keeps the size it was made with, and a field nobody sets stays zero.
 */
#include "mkdb/Record.h"

#include <cassert>

#include "records/Access.h"

namespace merovin::mkdb {

// Each write asserts that the field lies inside the record.
Record& Record::U8(const records::Field& f, std::uint8_t v) {
  assert(f.End() <= bytes_.size());
  records::PutU8(bytes_.data(), f, v);
  return *this;
}

Record& Record::U16(const records::Field& f, std::uint16_t v) {
  assert(f.End() <= bytes_.size());
  records::PutU16(bytes_.data(), f, v);
  return *this;
}

Record& Record::U32(const records::Field& f, std::uint32_t v) {
  assert(f.End() <= bytes_.size());
  records::PutU32(bytes_.data(), f, v);
  return *this;
}

Record& Record::S32(const records::Field& f, std::int32_t v) {
  assert(f.End() <= bytes_.size());
  records::PutS32(bytes_.data(), f, v);
  return *this;
}

Record& Record::S64(const records::Field& f, std::int64_t v) {
  assert(f.End() <= bytes_.size());
  records::PutS64(bytes_.data(), f, v);
  return *this;
}

Record& Record::Guid(const records::Field& f, const Tovi::Guid& g) {
  assert(f.End() <= bytes_.size());
  records::PutGuid(bytes_.data(), f, g);
  return *this;
}

Record& Record::StreamId(const records::Field& f, const Tovi::Guid& g, std::uint8_t index) {
  assert(f.End() <= bytes_.size());
  records::PutStream(bytes_.data(), f, {g, index});
  return *this;
}

// Puts the lowest byte first whatever the host's own byte order: bytes 4D 00 01 00 give
// 0x0001004D. The caller must keep offset + 3 inside the image.
std::uint32_t LoadU32At(const Bytes& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
  return v;
}

}  // namespace merovin::mkdb
