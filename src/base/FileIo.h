#pragma once
// Read-only file access of the base library layer.
//
// FileIo is a buffered handle over a Reader (base/Reader.h). Which reader a
// path gets is the business of the sources above this layer (src/source):
// the host's folders, and later disk images and files being written. So
// Open(path) and the FileSys questions are declared here, where the views
// expect them, and defined in src/source/BaseHooks.cpp, which asks the
// source that claims the path. Nothing in base/ includes source/; the one
// dependency upward is that link, and it keeps every caller of FileIo, and
// every byte it reads, on the one reading layer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Reader.h"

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

  // Non-zero when the file is open. The source that claims the path opens
  // it (src/source).
  int Open(const std::string& path, std::uint32_t access = kGenericRead,
           std::uint32_t share = kShareAll, std::uint32_t disposition = kOpenExisting);
  // Takes an opened reader over; non-zero unless it is null.
  int Open(std::unique_ptr<Reader> reader);
  void Close();
  bool IsOpen() const { return reader_ != nullptr; }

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
  // Its filesystem lists the open file as deleted (see Reader::Deleted).
  bool Deleted() const { return reader_ != nullptr && reader_->Deleted(); }
  // The parts of the open file that a read stops at (see Reader::Reused).
  std::vector<ByteRange> Reused() const { return reader_ != nullptr ? reader_->Reused() : std::vector<ByteRange>{}; }
  // See Reader::Place and Reader::Advise.
  std::optional<std::uint64_t> Place() const { return reader_ ? reader_->Place() : std::nullopt; }
  void Advise(ReadAdvice advice, std::uint64_t offset = 0, std::uint64_t length = 0) const {
    if (reader_) reader_->Advise(advice, offset, length);
  }

 private:
  std::unique_ptr<Reader> reader_;  // null when not open
  std::uint64_t pos_ = 0;
  // Buffered window [bufStart_, bufStart_ + bufLen_) of the file. Its
  // memory is left uninitialised: only bytes a read filled are ever copied
  // out, and zeroing a window per opened file cost the database check
  // several percent.
  std::unique_ptr<unsigned char[]> buf_;
  std::size_t bufSize_ = 0;
  // How much the next refill reads (at most bufSize_), and the furthest
  // position read out of the present window: a walk that skips most of
  // each window gets smaller ones.
  std::size_t window_ = 0;
  std::uint64_t usedEnd_ = 0;
  std::uint64_t bufStart_ = 0;
  std::size_t bufLen_ = 0;

  // Positions stay within what a signed 64-bit file offset can name.
  static constexpr std::uint64_t kMaxPos = 0x7FFFFFFFFFFFFFFFu;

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
