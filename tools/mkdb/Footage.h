#pragma once
// A real clip for the demo database: an H.264 or HEVC elementary stream in
// Annex B form (start codes before each NAL unit), cut into its frames
// (access units), each with its kind (I, P or B) read from its first slice
// header, and the picture size read from the sequence parameter set.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Guid.h"

namespace merovin::mkdb {

struct FootageFrame {
  std::vector<std::uint8_t> bytes;  // the access unit, start codes included
  std::uint16_t encType = 0;        // records::VideoStreamInfo::kEncI/P/B
};

struct Footage {
  Tovi::Guid codec;  // H264 or HEVC
  std::int32_t width = 0, height = 0;
  std::vector<FootageFrame> frames;  // in stream (decoding) order
};

enum class FootageCodec : std::uint8_t { H264, Hevc };

// Cuts a clip held in memory; none (error set) when it holds no frame whose
// kind can be told.
std::optional<Footage> ParseFootage(const std::vector<std::uint8_t>& bytes, FootageCodec codec, std::string& error);
// Reads a clip file; the codec follows the extension (.h264/.264 or
// .h265/.265/.hevc).
std::optional<Footage> LoadFootage(const std::string& path, std::string& error);
// The clip of a --footage option: none when path is empty; false (and why
// on err) when the clip cannot be loaded.
bool LoadFootageOption(const std::string& path, std::optional<Footage>& footage, std::ostream& err);

}  // namespace merovin::mkdb
