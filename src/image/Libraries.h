#pragma once
// The Sleuth Kit and libewf are opened on the first disk image, not when
// the program starts: with the libraries they bring (curl, Kerberos,
// GnuTLS and some thirty more) their loading cost every command about
// 4 ms, images or not. Each function the image code calls is a pointer of
// this namespace under the library's own name, so that a call inside
// merovin::image finds it before the library's declaration.
#include <tsk/libtsk.h>
#include <libewf.h>

#include <string>

#define MEROVIN_TSK_FUNCTIONS(X)                                                                            \
  X(tsk_error_reset) X(tsk_error_get) X(tsk_img_open_utf8_sing) X(tsk_img_close) X(tsk_img_read) X(tsk_vs_open) \
  X(tsk_vs_close) X(tsk_vs_part_get) X(tsk_fs_open_img) X(tsk_fs_open_vol) X(tsk_fs_close)                 \
  X(tsk_fs_type_toname) X(tsk_fs_file_open_meta) X(tsk_fs_file_read) X(tsk_fs_file_close) X(tsk_fs_file_walk) \
  X(tsk_fs_dir_open_meta) X(tsk_fs_dir_getsize) X(tsk_fs_dir_get) X(tsk_fs_dir_close) X(tsk_fs_block_walk)

#define MEROVIN_EWF_FUNCTIONS(X)                                                                             \
  X(libewf_error_free) X(libewf_error_sprint) X(libewf_glob) X(libewf_glob_free) X(libewf_handle_initialize) \
  X(libewf_handle_open) X(libewf_handle_close) X(libewf_handle_free) X(libewf_handle_read_buffer)            \
  X(libewf_handle_get_media_size) X(libewf_handle_get_md5_hash) X(libewf_handle_get_sha1_hash)              \
  X(libewf_handle_get_number_of_checksum_errors) X(libewf_handle_segment_files_corrupted)

namespace merovin::image {

#define MEROVIN_DECLARE_POINTER(name) extern decltype(&::name) name;
MEROVIN_TSK_FUNCTIONS(MEROVIN_DECLARE_POINTER)
MEROVIN_EWF_FUNCTIONS(MEROVIN_DECLARE_POINTER)
#undef MEROVIN_DECLARE_POINTER

// Opens both libraries and finds every function, once for the process;
// false, and why in error, when they cannot be opened. Call it before any
// of the pointers above.
bool LoadImageLibraries(std::string& error);

}  // namespace merovin::image
