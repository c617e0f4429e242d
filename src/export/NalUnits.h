#pragma once
// What the start of an H.264 or H.265 frame (Annex B: NAL units behind
// start codes 00 00 01) says before its first slice: whether the frame can
// be decoded on its own, and the parameter sets it carries, which a container
// keeps once in its header.
#include <cstdint>
#include <span>
#include <vector>

namespace merovin::footage {

struct FrameStart {
  // The first slice is an IDR picture (H.264) or an intra random access
  // point (H.265).
  bool key = false;
  // The parameter sets before the first slice (H.265's VPS, the SPS, the
  // PPS), each behind a four-byte start code.
  std::vector<std::uint8_t> parameterSets;
  // They are all there: SPS and PPS, and for H.265 the VPS too.
  bool complete = false;
};

// Reads NAL units up to the first slice only: a frame's slices are most of
// its bytes and are not looked at.
FrameStart ReadFrameStart(std::span<const std::uint8_t> frame, bool hevc);

}  // namespace merovin::footage
