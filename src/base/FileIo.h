#pragma once
// Read-only file access of the base library layer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tovi {

// Open() arguments as callers pass them: read access, share with readers,
// writers and deleters, the file must exist. They are accepted for the
// record; the file is always opened read-only.
constexpr std::uint32_t kGenericRead = 0x80000000u;
constexpr std::uint32_t kShareAll = 7;
constexpr std::uint32_t kOpenExisting = 3;

// A file opened for reading. Only regular files open: a folder, FIFO or
// device never does, so no view can block or run forever on a stream.
// Reads go through a buffer so that walks of small records stay cheap.
class FileIo {
 public:
  FileIo() = default;
  ~FileIo();
  FileIo(const FileIo&) = delete;
  FileIo& operator=(const FileIo&) = delete;

  // Non-zero when the file is open.
  int Open(const std::string& path, std::uint32_t access = kGenericRead,
           std::uint32_t share = kShareAll, std::uint32_t disposition = kOpenExisting);
  void Close();
#ifdef _WIN32
  bool IsOpen() const { return handle_ != nullptr; }
#else
  bool IsOpen() const { return fd_ >= 0; }
#endif

  // Seeks never go below 0: such a seek fails and the position stays.
  int SeekToBegin();
  int SeekFromBegin(std::int64_t offset);
  int Seek(std::int64_t distance, int origin);  // origin 1: from the current position
  std::uint64_t Tell() const { return pos_; }

  // Reads up to count bytes at the position and advances it; fewer only at
  // the end of the file (or on a read error).
  std::size_t Read(void* buffer, std::size_t count);

  // The file's present size in bytes (0 when not open).
  std::uint64_t Size() const;

 private:
#ifdef _WIN32
  void* handle_ = nullptr;  // the Windows file HANDLE; null when not open
#else
  int fd_ = -1;
#endif
  std::uint64_t pos_ = 0;
  // Buffered window [bufStart_, bufStart_ + bufLen_) of the file.
  std::vector<unsigned char> buf_;
  std::uint64_t bufStart_ = 0;
  std::size_t bufLen_ = 0;

  // Positions stay within what a signed 64-bit file offset can name.
  static constexpr std::uint64_t kMaxPos = 0x7FFFFFFFFFFFFFFFu;

  // The platform's positioned read: up to count bytes at offset, fewer only
  // at the end of the file or on an error.
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;
  // Back to position 0 with an empty window, its memory given back.
  void ResetWindow();
};

// Paths are UTF-8 text on every platform. On Windows both "\\" and "/"
// separate folders, and paths of any length work (the "\\?\" form is used
// underneath).
namespace FileSys {
// Non-zero when a regular file exists at the path.
int IsExistFile(const std::string& path);
// Non-zero when a folder exists at the path; a link to a folder counts.
int IsExistFolder(const std::string& path);
}  // namespace FileSys

}  // namespace Tovi
