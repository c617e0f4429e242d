/*
 * Turns the raw bytes of one record field into display text; the Form decides both how many bytes
 * are loaded and how they are written. WriteField does the work in memory the caller owns, and
 * FormatField wraps it for callers who want a string. MaxTextWidth has to change together with
 * WriteField, as it gives the upper bound for the texts written there.
 */
#include "views/Field.h"

#include <algorithm>

#include "base/Bytes.h"
#include "base/Guid.h"
#include "records/ValueForms.h"

namespace merovin {

namespace {

char* WriteName(char* out, std::string_view name) { return std::copy(name.begin(), name.end(), out); }

}  // namespace

// No terminating zero is written, so the returned end is the only sign of the text's length.
// Count_ writes nothing and returns `out` itself, an empty text.
char* WriteField(Form form, const std::uint8_t* p, char* out) {
  switch (form) {
    case Form::Dec32: return WriteDec(out, LoadU32(p));
    case Form::Dec8: return WriteDec(out, p[0]);
    case Form::Hex32: return WriteHex32(out, LoadU32(p));
    case Form::BlockId: return WriteBlockId(out, LoadU32(p));
    // Bytes 0 to 15 are the GUID and byte 16 is the stream's index, together the 17 bytes of
    // FormWidth.
    case Form::StreamId: return WriteStreamId(out, Tovi::Guid::FromBytes(p), p[16]);
    case Form::GuidText: return Tovi::Guid::FromBytes(p).Write(out);
    case Form::Time: return WriteTime(out, LoadS64(p));
    case Form::TimeWithValue: return WriteTimeWithValue(out, LoadS64(p));
    case Form::GroupedS32: return WriteGroupedNumber(out, LoadS32(p));
    case Form::GroupedU32: return WriteGroupedNumber(out, LoadU32(p));
    case Form::GroupedS64: return WriteGroupedNumber(out, LoadS64(p));
    case Form::PdbTypeName: return WriteName(out, PdbTypeName(LoadU32(p)));
    case Form::MountStateName: return WriteName(out, MountStateName(LoadU32(p)));
    case Form::BlockTypeName: return WriteName(out, BlockTypeName(LoadU32(p)));
    case Form::EncTypeName: return WriteName(out, EncTypeName(LoadU16(p)));
    // Width comes first, height 4 bytes behind it: 1920 and 1080 give "1920x1080".
    case Form::Resolution: {
      out = WriteDec(out, LoadU32(p));
      *out++ = 'x';
      return WriteDec(out, LoadU32(p + 4));
    }
    case Form::Count_: break;
  }
  return out;
}

std::string FormatField(Form form, const std::uint8_t* bytes) {
  CellBuffer buffer;
  return std::string(buffer.data(), WriteField(form, bytes, buffer.data()));
}

// A value too small here would end a column's measuring before its widest text was seen; one too
// large only costs more measuring.
std::size_t MaxTextWidth(Form form) {
  switch (form) {
    case Form::Dec8: return 3;                // "255"
    case Form::Dec32: return 11;              // "-2147483648"
    case Form::Hex32: return 10;              // "0x" and 8 digits
    case Form::BlockId: return 10;            // two halves of up to 5 digits
    case Form::StreamId: return 38 + 2 + 3;   // GUID, ", ", index
    case Form::GuidText: return 38;           // braces, 32 digits, 4 dashes
    case Form::Time: return 23;               // "yyyy/MM/dd HH:mm:ss.fff"
    case Form::TimeWithValue: return 23 + 3 + 20;
    case Form::GroupedS32: return 13;         // "2,147,483,647" (negatives have 11)
    case Form::GroupedU32: return 13;         // "4,294,967,295"
    case Form::GroupedS64: return 25;         // "9,223,372,036,854,775,807"
    case Form::PdbTypeName: return 17;        // "Dynamic Recording"
    case Form::MountStateName: return 9;      // "Unmounted"
    case Form::BlockTypeName: return 18;      // "Blob Data (Normal)"
    case Form::EncTypeName: return 1;
    case Form::Resolution: return 11 + 1 + 11;
    case Form::Count_: break;
  }
  return kCellChars - 1;
}

}  // namespace merovin
