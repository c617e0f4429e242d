/*
 * Cuts an H.264 or HEVC byte stream into one piece per picture, each with its I, P or B kind, and
 * reads the picture size from the sequence parameter set. LoadFootage picks the codec by file
 * extension and ParseFootage walks the NAL units once, in stream order. Classify tells it where a
 * new picture's unit begins, and BitReader decodes the few header fields it needs. Parameter sets
 * take effect as they are met, so they have to come before the slices that depend on them.
 */
#include "mkdb/Footage.h"

#include <fstream>
#include <iterator>

#include "records/Layouts.h"

namespace merovin::mkdb {
namespace {

using Info = records::VideoStreamInfo;

// The bits of a NAL unit's payload, with the emulation prevention bytes
// (00 00 03) taken out. Reads past the end give zeros.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) {
    int zeros = 0;
    for (std::size_t i = 0; i < size; ++i) {
      if (zeros >= 2 && data[i] == 3) {
        // The count restarts at a dropped byte, so 00 00 03 00 00 03 01 becomes 00 00 00 00 01.
        // Without this step the bit positions of later header fields would shift.
        zeros = 0;
        continue;
      }
      zeros = data[i] == 0 ? zeros + 1 : 0;
      bytes_.push_back(data[i]);
    }
  }
  // Takes the most significant bit first; n may be at most 32, since older bits fall out of v.
  std::uint32_t Bits(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | Bit();
    return v;
  }
  // Exp-Golomb code ue(v).
  std::uint32_t Ue() {
    // The loop also consumes the 1 that ends the zeros. For the bits 00101 it counts 2 zeros, then
    // adds the next two bits, 01, to 3 and gives 4.
    int zeros = 0;
    while (Bit() == 0 && zeros < 32) ++zeros;
    return zeros == 0 ? 0 : ((1u << zeros) - 1) + Bits(zeros);
  }
  std::int32_t Se() {
    const std::uint32_t k = Ue();
    // Odd codes are positive and even ones negative: 1, 2, 3, 4 give 1, -1, 2, -2.
    return k % 2 ? static_cast<std::int32_t>((k + 1) / 2) : -static_cast<std::int32_t>(k / 2);
  }
  void Skip(int n) { pos_ += static_cast<std::size_t>(n); }

 private:
  std::uint32_t Bit() {
    const std::size_t byte = pos_ / 8;
    const std::uint32_t bit = byte < bytes_.size() ? (bytes_[byte] >> (7 - pos_ % 8)) & 1 : 0;
    ++pos_;
    return bit;
  }
  std::vector<std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Offsets into the whole clip. end is exclusive: the next unit's start, or the clip's size for the
// last unit.
struct Nal {
  std::size_t start = 0;    // the start code's first byte
  std::size_t payload = 0;  // the NAL header's first byte
  std::size_t end = 0;
};

// The NAL units behind each 00 00 01 (a fourth zero before it belongs to
// the start code).
std::vector<Nal> SplitNals(const std::vector<std::uint8_t>& b) {
  std::vector<Nal> nals;
  for (std::size_t i = 0; i + 3 <= b.size(); ++i) {
    if (b[i] != 0 || b[i + 1] != 0 || b[i + 2] != 1) continue;
    // For 00 00 00 01 at offset 0 the match is at i = 1, so start is 0 and payload is 4. Taking
    // the extra zero into this unit keeps it off the end of the one before.
    const std::size_t start = i > 0 && b[i - 1] == 0 ? i - 1 : i;
    if (!nals.empty()) nals.back().end = start;
    nals.push_back({start, i + 3, b.size()});
    i += 2;
  }
  return nals;
}

// The cropped picture size of an H.264 sequence parameter set.
void H264Size(BitReader r, Footage& footage) {
  // The fields have no fixed positions, so each one in front of the size must be read or skipped
  // in exactly this order, even where its value is not used.
  const std::uint32_t profile = r.Bits(8);
  r.Skip(16);  // constraint flags, level
  r.Ue();      // seq_parameter_set_id
  // Profiles outside the list below do not carry the chroma format; 1, which is 4:2:0, is then
  // implied.
  std::uint32_t chroma = 1;
  if (profile == 100 || profile == 110 || profile == 122 || profile == 244 || profile == 44 || profile == 83 ||
      profile == 86 || profile == 118 || profile == 128 || profile == 138 || profile == 139 || profile == 134) {
    chroma = r.Ue();
    if (chroma == 3) r.Skip(1);
    r.Ue(), r.Ue();  // bit depths
    r.Skip(1);
    // Leaves the size in footage as it was; ParseFootage decides afterwards whether a usable one
    // is there.
    if (r.Bits(1)) return;  // scaling matrices: not in the clips this tool makes
  }
  r.Ue();  // log2_max_frame_num_minus4
  const std::uint32_t pocType = r.Ue();
  if (pocType == 0) {
    r.Ue();
  } else if (pocType == 1) {
    r.Skip(1), r.Se(), r.Se();
    // The limit of 256 keeps a corrupt count from looping for billions of reads.
    for (std::uint32_t n = r.Ue(), i = 0; i < n && i < 256; ++i) r.Se();
  }
  r.Ue(), r.Skip(1);  // max_num_ref_frames, gaps
  const std::uint32_t widthMbs = r.Ue() + 1, heightUnits = r.Ue() + 1;
  const std::uint32_t frameMbsOnly = r.Bits(1);
  if (!frameMbsOnly) r.Skip(1);
  r.Skip(1);  // direct_8x8_inference_flag
  std::uint32_t left = 0, right = 0, top = 0, bottom = 0;
  if (r.Bits(1)) left = r.Ue(), right = r.Ue(), top = r.Ue(), bottom = r.Ue();
  // Crop offsets count chroma samples, and field coding doubles the vertical step. For 1080 lines
  // of 4:2:0, 68 units of 16 give 1088 and a bottom crop of 4 takes off 2 * 4. With field coding
  // it is 34 units, doubled, and a crop of 2 times 4.
  const std::uint32_t cropX = chroma == 1 || chroma == 2 ? 2 : 1;
  const std::uint32_t cropY = (chroma == 1 ? 2 : 1) * (2 - frameMbsOnly);
  footage.width = static_cast<std::int32_t>(widthMbs * 16 - cropX * (left + right));
  footage.height = static_cast<std::int32_t>(heightUnits * 16 * (2 - frameMbsOnly) - cropY * (top + bottom));
}

// The picture size of an HEVC sequence parameter set.
void HevcSize(BitReader r, Footage& footage) {
  r.Skip(4);
  // This field holds the number of sub-layers minus one, which is just how many sub-layer entries
  // follow the general level.
  const std::uint32_t subLayers = r.Bits(3);
  r.Skip(1);
  r.Skip(96);  // general profile, tier and level
  // The flags of the sub-layers stand together in front of their data, so they are kept until the
  // skip lengths can be worked out.
  std::vector<std::pair<bool, bool>> present;
  for (std::uint32_t i = 0; i < subLayers; ++i) {
    const bool profile = r.Bits(1), level = r.Bits(1);
    present.push_back({profile, level});
  }
  // The flag area is padded to eight slots of two bits: with 2 sub-layers, 4 bits have been read
  // and 12 are skipped. With none there is no padding.
  if (subLayers > 0) r.Skip(2 * (8 - static_cast<int>(subLayers)));
  for (auto [profile, level] : present) r.Skip((profile ? 88 : 0) + (level ? 8 : 0));
  r.Ue();  // sps_seq_parameter_set_id
  const std::uint32_t chroma = r.Ue();
  if (chroma == 3) r.Skip(1);
  std::uint32_t width = r.Ue(), height = r.Ue();
  if (r.Bits(1)) {
    // The size is coded in luma samples but the cropping in chroma units: 1088 lines of 4:2:0 with
    // a bottom offset of 4 become 1080.
    const std::uint32_t unitX = chroma == 1 || chroma == 2 ? 2 : 1, unitY = chroma == 1 ? 2 : 1;
    const std::uint32_t left = r.Ue(), right = r.Ue(), top = r.Ue(), bottom = r.Ue();
    width -= unitX * (left + right), height -= unitY * (top + bottom);
  }
  footage.width = static_cast<std::int32_t>(width), footage.height = static_cast<std::int32_t>(height);
}

std::uint16_t EncOfSliceType(std::uint32_t sliceType, FootageCodec codec) {
  if (codec == FootageCodec::H264) {
    switch (sliceType % 5) {
      case 2: case 4: return Info::kEncI;  // I, SI
      case 1: return Info::kEncB;
      default: return Info::kEncP;          // P, SP
    }
  }
  // HEVC numbers the kinds differently: 0 is B, 1 is P and 2 is I.
  return sliceType == 2 ? Info::kEncI : sliceType == 1 ? Info::kEncP : Info::kEncB;
}

struct NalKind {
  bool vcl = false;
  bool firstSlice = false;    // the first slice of a picture
  bool startsUnit = false;    // an access unit delimiter, parameter set or prefix SEI
  bool sps = false, pps = false;
  bool irap = false;
};

NalKind Classify(const std::uint8_t* p, std::size_t size, FootageCodec codec) {
  NalKind k;
  // The HEVC branch reads p[2]. A shorter unit gets no flags, so it starts nothing and its bytes
  // stay with the unit around it.
  if (size < 3) return k;
  if (codec == FootageCodec::H264) {
    const int type = p[0] & 0x1F;
    k.vcl = type == 1 || type == 5;
    k.firstSlice = k.vcl && (p[1] & 0x80);  // first_mb_in_slice is 0: ue(v) "1"
    k.startsUnit = type == 6 || type == 7 || type == 8 || type == 9;
    k.sps = type == 7, k.pps = type == 8;
  } else {
    const int type = (p[0] >> 1) & 0x3F;
    k.vcl = type < 32;
    k.firstSlice = k.vcl && (p[2] & 0x80);  // first_slice_segment_in_pic_flag
    // The suffix SEI, type 40, is left out on purpose of the rule: it belongs to the picture
    // before it and must not open a new unit.
    k.startsUnit = type == 32 || type == 33 || type == 34 || type == 35 || type == 39;
    k.sps = type == 33, k.pps = type == 34;
    k.irap = type >= 16 && type <= 23;
  }
  return k;
}

}  // namespace

std::optional<Footage> ParseFootage(const std::vector<std::uint8_t>& bytes, FootageCodec codec, std::string& error) {
  Footage footage;
  Tovi::Guid::Parse(codec == FootageCodec::H264 ? "34363248-0000-0010-8000-00AA00389B71"
                                                : "43564548-0000-0010-8000-00AA00389B71",
                    footage.codec);
  const std::size_t header = codec == FootageCodec::H264 ? 1 : 2;
  std::uint32_t extraSliceBits = 0;  // HEVC: num_extra_slice_header_bits of the picture parameter set
  std::size_t unitStart = 0;
  bool unitHasPicture = false;
  std::uint16_t unitEnc = 0;
  // Turns the bytes from unitStart up to end into a frame if a picture was seen in them. Start
  // codes and parameter sets in front of the picture are included, so the frames joined together
  // give back the stream up to the last end.
  auto close = [&](std::size_t end) {
    if (unitHasPicture)
      footage.frames.push_back({{bytes.begin() + static_cast<std::ptrdiff_t>(unitStart),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(end)},
                                unitEnc});
    unitStart = end;
    unitHasPicture = false;
  };
  for (const Nal& nal : SplitNals(bytes)) {
    const std::uint8_t* p = bytes.data() + nal.payload;
    const std::size_t size = nal.end - nal.payload;
    const NalKind kind = Classify(p, size, codec);
    if (unitHasPicture && (kind.startsUnit || kind.firstSlice)) close(nal.start);
    // The min keeps the unsigned size from wrapping when a unit is shorter than its header.
    BitReader r(p + header, size - std::min(size, header));
    if (kind.sps) codec == FootageCodec::H264 ? H264Size(r, footage) : HevcSize(r, footage);
    // The slice header has as many extra bits before the slice type as this set says; missing them
    // would give a wrong frame kind.
    if (kind.pps && codec == FootageCodec::Hevc) {
      r.Ue(), r.Ue(), r.Skip(2);
      extraSliceBits = r.Bits(3);
    }
    if (!kind.firstSlice) continue;
    std::uint32_t sliceType = 0;
    if (codec == FootageCodec::H264) {
      r.Ue();  // first_mb_in_slice
      sliceType = r.Ue();
    } else {
      // Only a picture's first slice gets here, so no segment address stands between the parameter
      // set id and the slice type.
      r.Skip(kind.irap ? 2 : 1);  // first_slice_segment_in_pic_flag, no_output_of_prior_pics_flag
      r.Ue();                     // slice_pic_parameter_set_id
      r.Skip(static_cast<int>(extraSliceBits));
      sliceType = r.Ue();
    }
    unitHasPicture = true;
    unitEnc = EncOfSliceType(sliceType, codec);
  }
  // No later unit follows to close the last picture, so the end of the clip does it.
  close(bytes.size());
  if (footage.frames.empty()) {
    error = "the clip holds no picture in Annex B form";
    return std::nullopt;
  }
  if (footage.width <= 0 || footage.height <= 0) {
    error = "the clip's picture size cannot be read from its sequence parameter set";
    return std::nullopt;
  }
  return footage;
}

std::optional<Footage> LoadFootage(const std::string& path, std::string& error) {
  // The match is case-sensitive and uses what follows the last dot, so "clip.H264" is refused.
  const std::size_t dot = path.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  FootageCodec codec;
  if (ext == "h264" || ext == "264") {
    codec = FootageCodec::H264;
  } else if (ext == "h265" || ext == "265" || ext == "hevc") {
    codec = FootageCodec::Hevc;
  } else {
    error = path + ": the clip must be .h264 or .h265 (Annex B)";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto footage = ParseFootage(bytes, codec, error);
  if (!footage) error = path + ": " + error;
  return footage;
}

// Returns true with footage untouched when no path was given, so a caller must test footage itself
// to learn whether there is a clip. False means a load failed and its message is already on err.
bool LoadFootageOption(const std::string& path, std::optional<Footage>& footage, std::ostream& err) {
  if (path.empty()) return true;
  std::string error;
  footage = LoadFootage(path, error);
  if (!footage) err << "merovin-mkdb: " << error << "\n";
  return footage.has_value();
}

}  // namespace merovin::mkdb
