/*
 * Moves single values between a record's raw bytes and C++ types, using the offset that a Field
 * describes. The record pointer must point at the record's first byte, and the memory behind it
 * must reach at least to the field's End(). Each Get function has a Put counterpart for the same
 * kind of field, so a value written with one is read back with the other.
 */
#pragma once
// Reading and writing a described field of a record held in memory. The
// width a caller asks for must be the field's: a mismatch is a programming
// fault, caught by the assert in debug builds and by the tests.
#include <cassert>
#include <cstdint>

#include "base/Guid.h"
#include "records/Field.h"
#include "base/Bytes.h"

namespace merovin::records {

inline std::uint8_t GetU8(const std::uint8_t* record, const Field& f) {
  assert(f.width == 1);
  return record[f.offset];
}
inline std::uint16_t GetU16(const std::uint8_t* record, const Field& f) {
  assert(f.width == 2);
  return LoadU16(record + f.offset);
}
inline std::uint32_t GetU32(const std::uint8_t* record, const Field& f) {
  assert(f.width == 4);
  return LoadU32(record + f.offset);
}
inline std::int32_t GetS32(const std::uint8_t* record, const Field& f) {
  assert(f.width == 4);
  return LoadS32(record + f.offset);
}
inline std::int64_t GetS64(const std::uint8_t* record, const Field& f) {
  assert(f.width == 8);
  return LoadS64(record + f.offset);
}
inline Tovi::Guid GetGuid(const std::uint8_t* record, const Field& f) {
  // At least 16 rather than exactly 16, so that the GUID of a 17-byte StreamId field can be read
  // alone.
  assert(f.width >= 16);
  return Tovi::Guid::FromBytes(record + f.offset);
}
inline StreamKey GetStream(const std::uint8_t* record, const Field& f) {
  assert(f.type == Type::StreamId);
  // The index is the single byte right behind the 16 GUID bytes.
  return {Tovi::Guid::FromBytes(record + f.offset), record[f.offset + 16]};
}

inline void PutU8(std::uint8_t* record, const Field& f, std::uint8_t v) {
  assert(f.width == 1);
  record[f.offset] = v;
}
inline void PutU16(std::uint8_t* record, const Field& f, std::uint16_t v) {
  assert(f.width == 2);
  StoreU16(record + f.offset, v);
}
inline void PutU32(std::uint8_t* record, const Field& f, std::uint32_t v) {
  assert(f.width == 4);
  StoreU32(record + f.offset, v);
}
inline void PutS32(std::uint8_t* record, const Field& f, std::int32_t v) {
  // PutU32 checks the width. The conversion keeps the bit pattern, so -1 is stored as 0xFFFFFFFF
  // and GetS32 reads it back as -1.
  PutU32(record, f, static_cast<std::uint32_t>(v));
}
inline void PutS64(std::uint8_t* record, const Field& f, std::int64_t v) {
  assert(f.width == 8);
  StoreU64(record + f.offset, static_cast<std::uint64_t>(v));
}
inline void PutGuid(std::uint8_t* record, const Field& f, const Tovi::Guid& g) {
  // As in GetGuid, a StreamId field is accepted too; its index byte is then left to the caller.
  assert(f.width >= 16);
  g.ToBytes(record + f.offset);
}
inline void PutStream(std::uint8_t* record, const Field& f, const StreamKey& s) {
  assert(f.type == Type::StreamId);
  s.guid.ToBytes(record + f.offset);
  record[f.offset + 16] = s.index;
}

}  // namespace merovin::records
