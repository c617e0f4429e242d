// The container files through FFmpeg's libavformat: its Matroska and MP4
// muxers take the frames as they are (H.264 and H.265 in Annex B, which they
// turn into length-prefixed units themselves; Motion JPEG pictures), with the
// parameter sets of the first key frame as the track's header.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>

#include "base/Civil.h"
#include "export/AvLibraries.h"
#include "export/Container.h"
#include "export/NalUnits.h"

namespace merovin::footage {
namespace {

// Matroska's muxer counts in milliseconds, whatever it is given. MP4 keeps
// the track's time scale as given: 0.1 ms keeps a recorder's times (whole
// milliseconds or multiples of 40 ms at 25 frames a second) exact, and a
// sample's 31-bit duration still spans a pause of almost 2.5 days; microseconds
// would end it at 35 minutes.
constexpr AVRational kMp4TimeBase{1, 10000};

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

AVCodecID CodecOf(const std::string& extension) {
  if (extension == "h264") return AV_CODEC_ID_H264;
  if (extension == "h265") return AV_CODEC_ID_HEVC;
  if (extension == "mjpeg") return AV_CODEC_ID_MJPEG;
  return AV_CODEC_ID_NONE;
}

// "2026-03-01T00:00:10.040000Z", as libavformat reads a creation time.
std::string UtcText(std::int64_t micros) {
  using Tovi::civil::FloorDiv;
  const std::int64_t seconds = FloorDiv(micros, 1000000), days = FloorDiv(seconds, 86400);
  const std::int64_t inDay = seconds - days * 86400;
  const Tovi::civil::Date date = Tovi::civil::CivilFromDays(days);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02lld:%02lld:%02lld.%06lldZ", static_cast<long long>(date.year),
                date.month, date.day, static_cast<long long>(inDay / 3600), static_cast<long long>(inDay / 60 % 60),
                static_cast<long long>(inDay % 60), static_cast<long long>(micros - seconds * 1000000));
  return text;
}

// The picture size the frame decodes to; {0, 0} when it does not decode.
std::pair<int, int> DecodedSize(AVCodecID id, std::span<const std::uint8_t> bytes) {
  const AVCodec* codec = avcodec_find_decoder(id);
  AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* picture = av_frame_alloc();
  std::pair<int, int> size{0, 0};
  if (context && packet && picture && bytes.size() < INT_MAX) {
    context->thread_count = 1;
    if (avcodec_open2(context, codec, nullptr) == 0 && av_new_packet(packet, static_cast<int>(bytes.size())) == 0) {
      std::copy(bytes.begin(), bytes.end(), packet->data);
      avcodec_send_packet(context, packet);
      avcodec_send_packet(context, nullptr);
      if (avcodec_receive_frame(context, picture) == 0) size = {picture->width, picture->height};
    }
  }
  av_frame_free(&picture);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  return size;
}

// One stream's container.
struct Track {
  std::string name, stem, extension;
  AVFormatContext* format = nullptr;
  AVStream* stream = nullptr;
  bool failed = false;
  bool closed = false;   // its end is written: no frame goes in any more
  bool created = false;  // the file exists: it is listed and hashed, whatever came after
  bool awaitKey = false;  // a frame was left out: the frames that refer to it stay out too
  std::string fault;
  std::int64_t first = 0;            // the first frame's time, microseconds since 1970
  std::int64_t lastStamp = INT64_MIN;  // in the stream's time base
  std::uint64_t frames = 0, beforeKey = 0, outOfOrder = 0, otherCodec = 0, longPauses = 0;

  bool Open() const { return format != nullptr; }
};

class AvContainerWriter : public ContainerWriter {
 public:
  AvContainerWriter(ContainerKind kind, std::string dir) : kind_(kind), dir_(std::move(dir)) {
    // The muxers' and the decoder's own messages would go to standard error
    // between the export's lines; what matters is in the report.
    av_log_set_level(AV_LOG_QUIET);
  }
  ~AvContainerWriter() override {
    for (auto& track : tracks_) CloseFile(*track);
    av_packet_free(&packet_);
  }
  AvContainerWriter(const AvContainerWriter&) = delete;
  AvContainerWriter& operator=(const AvContainerWriter&) = delete;

  std::string Frame(const ContainerFrame& frame) override {
    Track& track = TrackOf(frame);
    if (track.failed || track.closed || CodecOf(track.extension) == AV_CODEC_ID_NONE) return {};
    if (frame.extension != track.extension) {
      ++track.otherCodec;
      return {};
    }
    const AVCodecID codec = CodecOf(track.extension);
    bool key = true;
    FrameStart start;
    if (codec != AV_CODEC_ID_MJPEG) {
      start = ReadFrameStart(frame.bytes, codec == AV_CODEC_ID_HEVC);
      key = start.key || (frame.keyKind && start.complete);
    }
    if (!track.Open()) {
      // The container begins at the first frame that decodes on its own.
      if (!key || (codec != AV_CODEC_ID_MJPEG && !start.complete)) {
        ++track.beforeKey;
        return {};
      }
      if (!Begin(track, frame, codec, start.parameterSets)) return {};
    }
    const std::int64_t stamp = av_rescale_q(frame.time - track.first, AVRational{1, 1000000}, track.stream->time_base);
    if (stamp <= track.lastStamp || (track.awaitKey && !key)) {
      ++track.outOfOrder;
      track.awaitKey = true;
      return {};
    }
    track.awaitKey = false;
    // An MP4 sample's duration is a 32-bit count; Matroska starts a new
    // cluster instead.
    if (kind_ == ContainerKind::Mp4 && track.frames > 0 && stamp - track.lastStamp > INT_MAX) ++track.longPauses;
    if (!packet_) packet_ = av_packet_alloc();
    if (!packet_ || frame.bytes.size() > INT_MAX) return Fail(track, "a frame too large for the container");
    av_packet_unref(packet_);
    // The muxer copies what it keeps: the frame is lent, not given.
    packet_->data = const_cast<std::uint8_t*>(frame.bytes.data());
    packet_->size = static_cast<int>(frame.bytes.size());
    packet_->pts = packet_->dts = stamp;
    // Until the next frame comes, a frame lasts as long as the gap before
    // it: MP4 gives the last frame this duration, and with none it would
    // end the track before the last frame is shown.
    packet_->duration = track.frames > 0 ? std::min<std::int64_t>(stamp - track.lastStamp, INT_MAX) : 0;
    packet_->flags = key ? AV_PKT_FLAG_KEY : 0;
    packet_->stream_index = 0;
    if (const int error = av_write_frame(track.format, packet_); error < 0) return Fail(track, AvError(error));
    track.lastStamp = stamp;
    ++track.frames;
    return track.name;
  }

  std::optional<std::string> Close(const std::string& stem, std::vector<std::string>& problems,
                                   std::vector<std::string>& notes) override {
    const auto found = byStem_.find(stem);
    if (found == byStem_.end()) return std::nullopt;
    return CloseTrack(*found->second, problems, notes);
  }

  std::vector<std::string> Finish(std::vector<std::string>& problems, std::vector<std::string>& notes) override {
    std::vector<std::string> written;
    for (auto& track : tracks_)
      if (auto name = CloseTrack(*track, problems, notes)) written.push_back(std::move(*name));
    return written;
  }

 private:
  // Writes the container's end and closes it; its name when the file was
  // begun. A track is closed once: a frame for it later stays out.
  std::optional<std::string> CloseTrack(Track& track, std::vector<std::string>& problems,
                                        std::vector<std::string>& notes) {
    if (track.closed) return std::nullopt;
    track.closed = true;
    if (CodecOf(track.extension) == AV_CODEC_ID_NONE) {
      problems.push_back(track.stem + "." + track.extension +
                         ": frames of a codec that no container here holds; no container written");
      return std::nullopt;
    }
    const bool begun = track.created;
    if (begun && !track.failed) {
      if (const int error = av_write_trailer(track.format); error < 0) Fail(track, AvError(error));
    }
    if (!CloseFile(track) && !track.failed) Fail(track, "the file could not be written");
    if (!track.fault.empty()) problems.push_back(track.name + ": " + track.fault);
    if (!begun && !track.failed) {
      problems.push_back(track.stem + "." + track.extension +
                         ": no key frame with its parameter sets; no container written");
      return std::nullopt;
    }
    const auto left = [&](std::uint64_t count, const std::string& why) {
      if (count > 0) problems.push_back(track.name + ": " + std::to_string(count) + " frames " + why + " are not in it");
    };
    left(track.beforeKey, "before the first key frame with its parameter sets");
    left(track.outOfOrder, "whose time is not after the frame before (and those up to the next key frame)");
    left(track.otherCodec, "of another codec");
    if (track.longPauses > 0)
      problems.push_back(track.name + ": " + std::to_string(track.longPauses) +
                         " pauses longer than its time stamps can span; the frames after them play too early");
    if (!begun) return std::nullopt;
    notes.push_back(track.name + ": " + std::to_string(track.frames) + " frames of " + track.stem + "." +
                    track.extension + "; the first at " + UtcText(track.first) + " (" + std::to_string(track.first) +
                    "), its creation time; each frame's time stamp is its chunk's time less that, in steps of " +
                    (kind_ == ContainerKind::Mkv ? "1 ms" : "0.1 ms") +
                    "; no audio, as the audio payloads name no codec (they stay in .audio.bin)");
    return track.name;
  }

  Track& TrackOf(const ContainerFrame& frame) {
    auto found = byStem_.find(frame.stem);
    if (found != byStem_.end()) return *found->second;
    auto track = std::make_unique<Track>();
    track->stem = frame.stem;
    track->extension = frame.extension;
    track->name = frame.stem + "." + ContainerExtension(kind_);
    tracks_.push_back(std::move(track));
    return *(byStem_[frame.stem] = tracks_.back().get());
  }

  std::string Fail(Track& track, const std::string& why) {
    if (track.fault.empty()) track.fault = why;
    track.failed = true;
    return {};
  }
  bool Failed(Track& track, const std::string& why) {
    Fail(track, why);
    return false;
  }

  bool Begin(Track& track, const ContainerFrame& frame, AVCodecID codec, const std::vector<std::uint8_t>& header) {
    const std::string path = dir_ + "/" + track.name;
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, kind_ == ContainerKind::Mkv ? "matroska" : "mp4",
                                       path.c_str()) < 0 ||
        !format) {
      return Failed(track, "this build's libavformat has no " + ContainerExtension(kind_) + " muxer");
    }
    track.format = format;
    track.stream = avformat_new_stream(format, nullptr);
    if (!track.stream) return Failed(track, "out of memory");
    AVCodecParameters* par = track.stream->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = codec;
    const auto [width, height] = DecodedSize(codec, frame.bytes);
    par->width = width > 0 ? width : frame.width;
    par->height = height > 0 ? height : frame.height;
    if (!header.empty()) {
      par->extradata = static_cast<std::uint8_t*>(av_mallocz(header.size() + AV_INPUT_BUFFER_PADDING_SIZE));
      if (!par->extradata) return Failed(track, "out of memory");
      std::copy(header.begin(), header.end(), par->extradata);
      par->extradata_size = static_cast<int>(header.size());
    }
    track.stream->time_base = kind_ == ContainerKind::Mkv ? AVRational{1, 1000} : kMp4TimeBase;
    av_dict_set(&format->metadata, "creation_time", UtcText(frame.time).c_str(), 0);
    if (const int error = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE); error < 0)
      return Failed(track, "cannot be created: " + AvError(error));
    track.created = true;
    // Matroska's muxer would sum every cluster into a CRC-32 element, a
    // whole pass over the frames that SHA256SUMS already makes.
    AVDictionary* options = nullptr;
    if (kind_ == ContainerKind::Mkv) av_dict_set(&options, "write_crc32", "0", 0);
    const int error = avformat_write_header(format, &options);
    av_dict_free(&options);
    if (error < 0) return Failed(track, "the header cannot be written: " + AvError(error));
    track.first = frame.time;
    return true;
  }

  // Closes the file; false when it was open and a write failed.
  static bool CloseFile(Track& track) {
    if (!track.format) return true;
    bool ok = true;
    if (track.format->pb) ok = avio_closep(&track.format->pb) == 0;
    avformat_free_context(track.format);
    track.format = nullptr;
    return ok;
  }

  ContainerKind kind_;
  std::string dir_;
  std::vector<std::unique_ptr<Track>> tracks_;
  std::map<std::string, Track*> byStem_;
  AVPacket* packet_ = nullptr;
};

}  // namespace

std::unique_ptr<ContainerWriter> MakeAvContainerWriter(ContainerKind kind, const std::string& dir, std::string& why) {
  if (!LoadAvLibraries(why)) return nullptr;
  return std::make_unique<AvContainerWriter>(kind, dir);
}

}  // namespace merovin::footage
