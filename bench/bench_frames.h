#pragma once
// Made-up H.264 frames for the benchmarks' databases: eight frames of the
// size given (the first a key frame), of random bytes behind a slice's NAL
// header as compressed video looks (the key frame carries the parameter sets,
// so that a container takes the frames), or of zeros, which a writer can
// leave as holes.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>

#include "mkdb/Footage.h"

namespace merovin::bench {

// An H.264 stream's parameter sets (320x240, from the tests' clip).
constexpr std::uint8_t kParameterSets[] = {
    0, 0, 0, 1, 0x67, 0x64, 0x00, 0x0d, 0xac, 0xd9, 0x41, 0x41, 0xfb, 0x01, 0x10, 0x00, 0x00, 0x03, 0x00,
    0x10, 0x00, 0x00, 0x03, 0x03, 0x20, 0xf1, 0x42, 0x99, 0x60, 0, 0, 0, 1, 0x68, 0xef, 0x8f, 0xcb};

inline mkdb::Footage MadeUpFrames(std::uint32_t frameBytes, bool zeros = false) {
  mkdb::Footage clip;
  Tovi::Guid::Parse("34363248-0000-0010-8000-00AA00389B71", clip.codec);
  clip.width = 1920, clip.height = 1080;
  std::mt19937_64 rng(7);
  for (int i = 0; i < 8; ++i) {
    mkdb::FootageFrame frame;
    frame.encType = i == 0 ? 2 : 3;
    frame.bytes.assign(frameBytes, 0);
    if (!zeros) {
      for (auto& b : frame.bytes) b = static_cast<std::uint8_t>(rng() | 1);  // no zero byte: no 77 either
      const std::uint8_t slice[] = {0, 0, 0, 1, static_cast<std::uint8_t>(i == 0 ? 0x65 : 0x41)};
      std::copy(std::begin(slice), std::end(slice), frame.bytes.begin());
      if (i == 0) frame.bytes.insert(frame.bytes.begin(), std::begin(kParameterSets), std::end(kParameterSets));
    }
    clip.frames.push_back(std::move(frame));
  }
  return clip;
}

}  // namespace merovin::bench
