#include "export/NalUnits.h"

#include <algorithm>
#include <array>

namespace merovin::footage {
namespace {

constexpr std::array<std::uint8_t, 3> kStartCode = {0, 0, 1};

// The position just behind the next start code at or after from, or the
// frame's size when there is none.
std::size_t NextUnit(std::span<const std::uint8_t> frame, std::size_t from) {
  const auto begin = frame.begin() + static_cast<std::ptrdiff_t>(std::min(from, frame.size()));
  const auto at = std::search(begin, frame.end(), kStartCode.begin(), kStartCode.end());
  return at == frame.end() ? frame.size() : static_cast<std::size_t>(at - frame.begin()) + kStartCode.size();
}

}  // namespace

FrameStart ReadFrameStart(std::span<const std::uint8_t> frame, bool hevc) {
  FrameStart start;
  bool vps = !hevc, sps = false, pps = false;
  for (std::size_t unit = NextUnit(frame, 0); unit < frame.size();) {
    const int type = hevc ? (frame[unit] >> 1) & 0x3F : frame[unit] & 0x1F;
    const bool slice = hevc ? type < 32 : type >= 1 && type <= 5;
    if (slice) {
      start.key = hevc ? type >= 16 && type <= 21 : type == 5;
      break;
    }
    // Only the units in front of the first slice are looked for: the slice
    // itself is most of the frame.
    const std::size_t next = NextUnit(frame, unit);
    const bool isVps = hevc && type == 32, isSps = type == (hevc ? 33 : 7), isPps = type == (hevc ? 34 : 8);
    if (isVps || isSps || isPps) {
      // The unit ends at the next start code, less the zero bytes in front
      // of it (a four-byte start code, trailing zeros).
      std::size_t end = next < frame.size() ? next - kStartCode.size() : frame.size();
      while (end > unit && frame[end - 1] == 0) --end;
      start.parameterSets.insert(start.parameterSets.end(), {0, 0, 0, 1});
      start.parameterSets.insert(start.parameterSets.end(), frame.begin() + static_cast<std::ptrdiff_t>(unit),
                                 frame.begin() + static_cast<std::ptrdiff_t>(end));
      vps = vps || isVps, sps = sps || isSps, pps = pps || isPps;
    }
    unit = next;
  }
  start.complete = vps && sps && pps;
  return start;
}

}  // namespace merovin::footage
