#pragma once
// FFmpeg's libraries are opened on the first container, not when the
// program starts: with the hundred-odd codec libraries they bring, their
// loading cost every run of every program about 60 ms, containers or not.
// Each function the container code calls is a pointer of this namespace
// under the library's own name, so that a call inside merovin::footage finds
// it before the library's declaration.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
}

#include <string>

#define MEROVIN_AVUTIL_FUNCTIONS(X)                                                                         \
  X(av_dict_free) X(av_dict_set) X(av_frame_alloc) X(av_frame_free) X(av_log_set_level) X(av_mallocz) \
  X(av_rescale_q) X(av_strerror)

#define MEROVIN_AVCODEC_FUNCTIONS(X)                                                                     \
  X(av_new_packet) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(avcodec_alloc_context3) \
  X(avcodec_find_decoder) X(avcodec_free_context) X(avcodec_open2) X(avcodec_receive_frame) X(avcodec_send_packet)

#define MEROVIN_AVFORMAT_FUNCTIONS(X)                                                                      \
  X(av_write_frame) X(av_write_trailer) X(avformat_alloc_output_context2) X(avformat_free_context)      \
  X(avformat_new_stream) X(avformat_write_header) X(avio_closep) X(avio_open)

namespace merovin::footage {

#define MEROVIN_DECLARE_POINTER(name) extern decltype(&::name) name;
MEROVIN_AVUTIL_FUNCTIONS(MEROVIN_DECLARE_POINTER)
MEROVIN_AVCODEC_FUNCTIONS(MEROVIN_DECLARE_POINTER)
MEROVIN_AVFORMAT_FUNCTIONS(MEROVIN_DECLARE_POINTER)
#undef MEROVIN_DECLARE_POINTER

// Opens the three libraries and finds every function, once for the
// process; false, and why in error, when they cannot be opened. Call it
// before any of the pointers above.
bool LoadAvLibraries(std::string& error);

}  // namespace merovin::footage
