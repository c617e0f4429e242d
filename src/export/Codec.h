#pragma once
// What a chunk's CodecId says about its video frames: the GUIDs whose first
// field is a four-character code (34363248-0000-0010-8000-00AA00389B71 is
// "H264") name the codec, and so the file the frames go into.
#include <cstdint>
#include <string>

#include "base/Guid.h"

namespace merovin::footage {

// The four characters of the first field, or "" when they are not all
// printable.
std::string FourCC(const Tovi::Guid& codec);
// "h264", "h265", "mjpeg", or "bin" for a codec without a file kind of its own.
std::string FrameFileExtension(const Tovi::Guid& codec);
// "I", "P", "B" by EncType, or the number for another value.
std::string FrameKindText(std::uint16_t encType);

}  // namespace merovin::footage
