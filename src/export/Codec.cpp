/*
 * Derives codec name, file extension and frame kind from a stream info's fields;
 * FrameFileExtension builds on FourCC, so an unprintable code ends as "bin".
 */
#include "export/Codec.h"

#include "records/Layouts.h"

namespace merovin::footage {

std::string FourCC(const Tovi::Guid& codec) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    // The lowest byte comes first: 0x34363248 gives 0x48, 0x32, 0x36, 0x34, which is "H264".
    const char c = static_cast<char>((codec.Data1 >> (8 * i)) & 0xFF);
    // Bytes from 0x80 up fail either way: negative where char is signed, above 0x7E where it is
    // not.
    if (c < 0x20 || c > 0x7E) return {};
    text += c;
  }
  return text;
}

std::string FrameFileExtension(const Tovi::Guid& codec) {
  const std::string code = FourCC(codec);
  if (code == "H264" || code == "h264" || code == "AVC1" || code == "avc1") return "h264";
  if (code == "HEVC" || code == "hevc" || code == "H265" || code == "h265") return "h265";
  if (code == "MJPG" || code == "mjpg") return "mjpeg";
  return "bin";
}

std::string FrameKindText(std::uint16_t encType) {
  using Info = records::VideoStreamInfo;
  switch (encType) {
    case Info::kEncI: return "I";
    case Info::kEncP: return "P";
    case Info::kEncB: return "B";
    default: return std::to_string(encType);
  }
}

}  // namespace merovin::footage
