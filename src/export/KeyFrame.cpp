/*
 * Steps through a frame's bytes from start code to start code and sorts each NAL unit by its first
 * header byte, gathering flags that tell whether decoding can begin at that frame.
 */
#include "export/KeyFrame.h"

namespace merovin::footage {
namespace {

// The position just behind the start code at or after from, or size.
std::size_t NextUnit(std::span<const std::uint8_t> bytes, std::size_t from) {
  // Adding to i, not subtracting from size(), keeps spans under three bytes from wrapping the
  // unsigned bound.
  for (std::size_t i = from; i + 3 <= bytes.size(); ++i)
    if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) return i + 3;
  return bytes.size();
}

bool BeginsWithStartCode(std::span<const std::uint8_t> bytes) {
  // Counting stops at three zeros, so 00 00 01 and 00 00 00 01 pass, while four leading zeros
  // fail.
  std::size_t zeros = 0;
  while (zeros < bytes.size() && zeros < 3 && bytes[zeros] == 0) ++zeros;
  return zeros >= 2 && zeros < bytes.size() && bytes[zeros] == 1;
}

}  // namespace

FrameCodec CodecOfExtension(const std::string& extension) {
  if (extension == "h264") return FrameCodec::H264;
  if (extension == "h265") return FrameCodec::H265;
  if (extension == "mjpeg") return FrameCodec::Mjpeg;
  return FrameCodec::Other;
}

FrameUnits ScanFrameUnits(std::span<const std::uint8_t> bytes, FrameCodec codec) {
  FrameUnits units;
  if ((codec != FrameCodec::H264 && codec != FrameCodec::H265) || !BeginsWithStartCode(bytes)) return units;
  units.annexB = true;
  bool vps = false, sps = false, pps = false;
  // A start code that ends the span yields size(), which ends the loop before bytes[at] could read
  // past it.
  for (std::size_t at = NextUnit(bytes, 0); at < bytes.size(); at = NextUnit(bytes, at)) {
    if (codec == FrameCodec::H264) {
      const int type = bytes[at] & 0x1F;
      sps = sps || type == 7;
      pps = pps || type == 8;
      units.keySlice = units.keySlice || type == 5;
      units.anySlice = units.anySlice || (type >= 1 && type <= 5);
    } else {
      // The type sits above the lowest bit: 0x40 gives 32, a VPS.
      const int type = (bytes[at] >> 1) & 0x3F;
      vps = vps || type == 32;
      sps = sps || type == 33;
      pps = pps || type == 34;
      units.keySlice = units.keySlice || (type >= 16 && type <= 23);
      units.anySlice = units.anySlice || type < 32;
    }
  }
  // H.264 has no VPS, so only H.265 waits for one.
  units.parameterSets = sps && pps && (codec == FrameCodec::H264 || vps);
  return units;
}

std::string KeyFrameText(FrameCodec codec) {
  switch (codec) {
    case FrameCodec::H264: return "H.264 key frame (SPS, PPS and an IDR slice)";
    case FrameCodec::H265: return "H.265 key frame (VPS, SPS, PPS and an IRAP slice)";
    default: return "key frame";
  }
}

}  // namespace merovin::footage
