#include "views/Field.h"

#include <cstdio>

#include "base/Guid.h"
#include "base/Bytes.h"
#include "views/ValueForms.h"

namespace merovin {

std::size_t FormWidth(Form form) {
  switch (form) {
    case Form::Dec8: return 1;
    case Form::EncTypeName: return 2;
    case Form::Dec32:
    case Form::Hex32:
    case Form::BlockId:
    case Form::GroupedS32:
    case Form::GroupedU32:
    case Form::PdbTypeName:
    case Form::MountStateName:
    case Form::BlockTypeName: return 4;
    case Form::Time:
    case Form::TimeWithValue:
    case Form::GroupedS64:
    case Form::Resolution: return 8;
    case Form::GuidText: return 16;
    case Form::StreamId: return 17;
    case Form::Count_: break;
  }
  return 0;
}

std::string FormatField(Form form, const std::uint8_t* p) {
  switch (form) {
    case Form::Dec32: return FormatDec(LoadU32(p));
    case Form::Dec8: return std::to_string(p[0]);
    case Form::Hex32: return FormatHex32(LoadU32(p));
    case Form::BlockId: return FormatBlockId(LoadU32(p));
    case Form::StreamId: return FormatStreamId(Tovi::Guid::FromBytes(p), p[16]);
    case Form::GuidText: return Tovi::Guid::FromBytes(p).ToString(1);
    case Form::Time: return FormatTime(LoadS64(p));
    case Form::TimeWithValue: return FormatTimeWithValue(LoadS64(p));
    case Form::GroupedS32: return FormatGroupedNumber(LoadS32(p));
    case Form::GroupedU32: return FormatGroupedNumber(LoadU32(p));
    case Form::GroupedS64: return FormatGroupedNumber(LoadS64(p));
    case Form::PdbTypeName: return PdbTypeName(LoadU32(p));
    case Form::MountStateName: return MountStateName(LoadU32(p));
    case Form::BlockTypeName: return BlockTypeName(LoadU32(p));
    case Form::EncTypeName: return EncTypeName(LoadU16(p));
    case Form::Resolution: return std::to_string(LoadS32(p)) + "x" + std::to_string(LoadS32(p + 4));
    case Form::Count_: break;
  }
  return {};
}

}  // namespace merovin
