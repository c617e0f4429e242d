#pragma once
// Where footage can start: a frame that a decoder can take up with nothing
// before it. In an Annex B byte stream (NAL units behind 00 00 01 start
// codes), that is an H.264 IDR slice with its SPS and PPS, or an H.265 IRAP
// slice (BLA, IDR, CRA) with its VPS, SPS and PPS; every MJPEG frame is one.
// Frames whose bytes do not begin with a start code are not judged.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace merovin::footage {

enum class FrameCodec : std::uint8_t { H264, H265, Mjpeg, Other };

// By the frames' file extension ("h264", "h265", "mjpeg").
FrameCodec CodecOfExtension(const std::string& extension);

// What the NAL units of one chunk's frame bytes hold.
struct FrameUnits {
  bool annexB = false;         // the bytes begin with a start code; otherwise nothing else is set
  bool parameterSets = false;  // every parameter set the codec needs (H.264: SPS, PPS; H.265: VPS, SPS, PPS)
  bool keySlice = false;       // a slice of an IDR (H.264) or IRAP (H.265) picture
  bool anySlice = false;       // a slice of any picture
};
// Only the NAL unit headers are read. MJPEG and other codecs give a value
// with annexB false.
FrameUnits ScanFrameUnits(std::span<const std::uint8_t> bytes, FrameCodec codec);

// The frame a decoder can start at on its own.
inline bool IsDecodingStart(const FrameUnits& units) {
  return units.parameterSets && units.keySlice;
}
// A frame of parameter sets alone, whose next frame holds the key slice.
inline bool IsStartBeforeKeySlice(const FrameUnits& units, const FrameUnits& next) {
  return units.parameterSets && !units.anySlice && next.keySlice;
}

// "H.264 key frame (SPS, PPS and an IDR slice)" and the like.
std::string KeyFrameText(FrameCodec codec);

}  // namespace merovin::footage
