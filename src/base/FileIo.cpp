#include "base/FileIo.h"

#include <algorithm>
#include <cstring>
#include <utility>

// The buffered reading and the seeks over whatever reader the file's source
// gave; Open(path) and FileSys are the sources' (src/source/BaseHooks.cpp).
namespace Tovi {
namespace {
constexpr std::size_t kWindow = 256 * 1024;
// Direct reads larger than this skip the window.
constexpr std::size_t kDirect = 64 * 1024;
}  // namespace

FileIo::~FileIo() { Close(); }

int FileIo::Open(std::unique_ptr<Reader> reader) {
  Close();
  reader_ = std::move(reader);
  return IsOpen() ? 1 : 0;
}

void FileIo::Close() {
  reader_.reset();
  ResetWindow();
}

std::uint64_t FileIo::Size() const { return IsOpen() ? reader_->Size() : 0; }

int FileIo::SeekToBegin() { return SeekFromBegin(0); }

int FileIo::SeekFromBegin(std::int64_t offset) {
  if (!IsOpen() || offset < 0) return 0;
  pos_ = static_cast<std::uint64_t>(offset);
  return 1;
}

int FileIo::Seek(std::int64_t distance, int origin) {
  if (!IsOpen()) return 0;
  std::int64_t base = 0;
  if (origin == 1) {
    base = static_cast<std::int64_t>(pos_);
  } else if (origin == 2) {
    base = static_cast<std::int64_t>(std::min<std::uint64_t>(Size(), kMaxPos));
  } else if (origin != 0) {
    return 0;
  }
  std::int64_t target = 0;
  if (__builtin_add_overflow(base, distance, &target) || target < 0) return 0;
  pos_ = static_cast<std::uint64_t>(target);
  return 1;
}

std::size_t FileIo::Read(void* buffer, std::size_t count) {
  if (!IsOpen() || count == 0) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    if (pos_ >= bufStart_ && pos_ < bufStart_ + bufLen_) {
      std::size_t from = static_cast<std::size_t>(pos_ - bufStart_);
      std::size_t n = std::min(count - done, bufLen_ - from);
      std::memcpy(out + done, buf_.get() + from, n);
      done += n;
      pos_ += n;
      continue;
    }
    std::size_t rest = count - done;
    if (rest >= kDirect) {
      std::size_t n = reader_->ReadAt(pos_, out + done, rest);
      done += n;
      pos_ += n;
      break;
    }
    if (!buf_) {
      // A small file gets a small window: no large allocation per open.
      bufSize_ = static_cast<std::size_t>(std::clamp<std::uint64_t>(Size(), 4096, kWindow));
      buf_.reset(new unsigned char[bufSize_]);
    }
    bufStart_ = pos_;
    bufLen_ = reader_->ReadAt(pos_, buf_.get(), bufSize_);
    if (bufLen_ == 0) break;
  }
  return done;
}

void FileIo::ResetWindow() {
  pos_ = 0;
  bufStart_ = 0;
  bufLen_ = 0;
  buf_.reset();
  bufSize_ = 0;
}

}  // namespace Tovi
