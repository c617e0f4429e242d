#pragma once
// The video of each exported stream written once more into a container file
// (Matroska or MP4) that any player opens: each frame carries its chunk's
// time, so a pause in the recording stays a pause when it plays. The raw
// frame files stay beside it as they are; the container is a second form of
// the same frames, never a replacement.
//
// Time stamps count from the first frame in the container; that frame's
// absolute time is the container's creation time (Matroska's DateUTC, MP4's
// creation_time), which players show as the recording's date.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace merovin::footage {

enum class ContainerKind : std::uint8_t { Mkv, Mp4 };

// "mkv" or "mp4"; none for another text.
std::optional<ContainerKind> ParseContainerKind(std::string_view text);
std::string ContainerExtension(ContainerKind kind);
// Whether this build writes containers at all (it needs FFmpeg's libavformat,
// which the Windows build leaves out).
bool ContainersBuilt();

// One video frame as the exporter hands it over.
struct ContainerFrame {
  std::string stem;       // the stream's output file stem; the container is stem.mkv
  std::string extension;  // of the raw frame file: h264, h265, mjpeg or bin
  std::int64_t time = 0;  // the chunk's time, microseconds since 1970 UTC
  bool keyKind = false;   // the chunk's stream info calls it an I frame
  std::int32_t width = 0, height = 0;  // from the stream info, when the frames do not say
  std::span<const std::uint8_t> bytes;
};

// The container files of one export, one per stream with video.
class ContainerWriter {
 public:
  virtual ~ContainerWriter() = default;
  // Writes the frame into its stream's container; returns the container's
  // file name, or "" when the frame could not go in (the report says why).
  virtual std::string Frame(const ContainerFrame& frame) = 0;
  // Closes the container of the stream with this stem, once its last frame
  // is written: a frame for it later stays out. Returns the file's name when
  // one was written; adds a line to problems for each fault and to notes for
  // what the container holds.
  virtual std::optional<std::string> Close(const std::string& stem, std::vector<std::string>& problems,
                                           std::vector<std::string>& notes) = 0;
  // Closes every container still open, as Close does, in the order they were
  // begun; returns the names of the files written.
  virtual std::vector<std::string> Finish(std::vector<std::string>& problems, std::vector<std::string>& notes) = 0;
};

// The writer for an export into dir; nullptr, and why, when this build has
// none or FFmpeg's libraries cannot be opened.
std::unique_ptr<ContainerWriter> MakeContainerWriter(ContainerKind kind, const std::string& dir, std::string& why);

}  // namespace merovin::footage
