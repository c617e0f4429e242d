// Where footage can start, told from a frame's NAL units.
#include <gtest/gtest.h>

#include <vector>

#include "export/KeyFrame.h"

namespace merovin::test {
namespace {

using footage::FrameCodec;

// NAL units behind four-byte start codes, each with one byte of payload.
std::vector<std::uint8_t> Units(std::initializer_list<std::uint8_t> headers, bool hevc) {
  std::vector<std::uint8_t> bytes;
  for (std::uint8_t h : headers) {
    // An H.264 header 0x67 becomes 00 00 00 01 67 80; an H.265 header 0x40 becomes 00 00 00 01 40
    // 01 80.
    bytes.insert(bytes.end(), {0, 0, 0, 1, h});
    if (hevc) bytes.push_back(1);  // the second header byte
    // The payload byte is not zero, so it cannot run into the zeros of the next start code.
    bytes.push_back(0x80);
  }
  return bytes;
}

// Each row gives the bytes of one frame, the four facts the scan should find in them, and whether
// decoding can start there.
TEST(KeyFrame, TheNalUnitsSayWhereDecodingCanStart) {
  // H.264 headers: type | 0x60; H.265: type << 1.
  const std::uint8_t sps = 0x67, pps = 0x68, sei = 0x06, idr = 0x65, slice = 0x41;
  // The type sits above the lowest bit of the first header byte: 32 << 1 is 0x40 and 19 << 1 is
  // 0x26. A CRA picture counts as a key slice just as an IDR does.
  const std::uint8_t vps5 = 32 << 1, sps5 = 33 << 1, pps5 = 34 << 1, idr5 = 19 << 1, cra5 = 21 << 1,
                     trail5 = 1 << 1, prefixSei5 = 39 << 1;
  struct Case {
    const char* name;
    FrameCodec codec;
    std::vector<std::uint8_t> bytes;
    // In these rows start is true exactly where parameterSets and keySlice both are. The parameter
    // sets must be complete, SPS and PPS for H.264 and the VPS as well for H.265, and a key slice
    // also sets anySlice.
    bool annexB, parameterSets, keySlice, anySlice, start;
  } cases[] = {
      {"H.264 SPS PPS SEI IDR", FrameCodec::H264, Units({sps, pps, sei, idr}, false), true, true, true, true, true},
      {"H.264 IDR alone", FrameCodec::H264, Units({idr}, false), true, false, true, true, false},
      {"H.264 P slice", FrameCodec::H264, Units({slice}, false), true, false, false, true, false},
      {"H.264 SPS PPS alone", FrameCodec::H264, Units({sps, pps}, false), true, true, false, false, false},
      {"H.264 SPS without PPS", FrameCodec::H264, Units({sps, idr}, false), true, false, true, true, false},
      {"H.265 VPS SPS PPS SEI IDR", FrameCodec::H265, Units({vps5, sps5, pps5, prefixSei5, idr5}, true), true, true,
       true, true, true},
      {"H.265 CRA with parameter sets", FrameCodec::H265, Units({vps5, sps5, pps5, cra5}, true), true, true, true,
       true, true},
      {"H.265 without VPS", FrameCodec::H265, Units({sps5, pps5, idr5}, true), true, false, true, true, false},
      {"H.265 trailing picture", FrameCodec::H265, Units({trail5}, true), true, false, false, true, false},
      {"a three-byte start code", FrameCodec::H264, {0, 0, 1, sps, 0, 0, 1, pps, 0, 0, 1, idr, 0x88}, true, true,
       true, true, true},
      {"no start code in front", FrameCodec::H264, {0x12, 0, 0, 1, sps, 0, 0, 1, pps, 0, 0, 1, idr}, false, false,
       false, false, false},
      {"empty", FrameCodec::H264, {}, false, false, false, false, false},
      {"a cut start code", FrameCodec::H264, {0, 0}, false, false, false, false, false},
      {"zeros", FrameCodec::H265, std::vector<std::uint8_t>(64, 0), false, false, false, false, false},
      {"MJPEG is not read", FrameCodec::Mjpeg, {0xFF, 0xD8, 0xFF, 0xE0}, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // Bytes that do not begin with a start code leave all four facts false, even when whole units
    // follow later, as in the row that begins with 0x12.
    const footage::FrameUnits units = footage::ScanFrameUnits(c.bytes, c.codec);
    EXPECT_EQ(units.annexB, c.annexB) << c.name;
    EXPECT_EQ(units.parameterSets, c.parameterSets) << c.name;
    EXPECT_EQ(units.keySlice, c.keySlice) << c.name;
    EXPECT_EQ(units.anySlice, c.anySlice) << c.name;
    // The verdict is drawn from the scanned facts alone, without the bytes or the codec.
    EXPECT_EQ(footage::IsDecodingStart(units), c.start) << c.name;
  }
  // Parameter sets in a frame of their own start the key frame behind them.
  const auto alone = footage::ScanFrameUnits(Units({sps, pps}, false), FrameCodec::H264);
  // By itself the SPS and PPS frame is no start, as its row above shows; it becomes one only
  // through the frame that follows.
  EXPECT_TRUE(footage::IsStartBeforeKeySlice(alone, footage::ScanFrameUnits(Units({idr}, false), FrameCodec::H264)));
  // The same parameter sets before a P slice start nothing, since that slice is not a key slice.
  EXPECT_FALSE(footage::IsStartBeforeKeySlice(alone, footage::ScanFrameUnits(Units({slice}, false), FrameCodec::H264)));
  EXPECT_EQ(footage::CodecOfExtension("h265"), FrameCodec::H265);
  // The extension is given without its dot, and one that names no known codec gives Other.
  EXPECT_EQ(footage::CodecOfExtension("bin"), FrameCodec::Other);
}

}  // namespace
}  // namespace merovin::test
