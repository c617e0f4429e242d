#pragma once
// Made-up H.264 frames for the benchmarks' databases: eight frames of the
// size given (the first a key frame), of random bytes as compressed video
// looks, or of zeros, which a writer can leave as holes.
#include <cstdint>
#include <random>

#include "mkdb/Footage.h"

namespace merovin::bench {

inline mkdb::Footage MadeUpFrames(std::uint32_t frameBytes, bool zeros = false) {
  mkdb::Footage clip;
  Tovi::Guid::Parse("34363248-0000-0010-8000-00AA00389B71", clip.codec);
  clip.width = 1920, clip.height = 1080;
  std::mt19937_64 rng(7);
  for (int i = 0; i < 8; ++i) {
    mkdb::FootageFrame frame;
    frame.encType = i == 0 ? 2 : 3;
    frame.bytes.assign(frameBytes, 0);
    if (!zeros)
      for (auto& b : frame.bytes) b = static_cast<std::uint8_t>(rng() | 1);  // no zero byte: no 77 either
    clip.frames.push_back(std::move(frame));
  }
  return clip;
}

}  // namespace merovin::bench
