#include "base/FileIo.h"

#include <algorithm>
#include <cstring>
#include <utility>

// The buffered reading and the seeks over whatever reader the file's source
// gave; Open(path) and FileSys are the sources' (src/source/BaseHooks.cpp).
namespace Tovi {
namespace {
constexpr std::size_t kWindow = 256 * 1024;
// The least window: a walk that reads a node's header and skips its large
// payload needs no more.
constexpr std::size_t kLeastWindow = 4096;
// Reads of this size or more skip the window.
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
  if (count >= kDirect) {
    // A large read goes straight to the reader: through the window its
    // bytes would be copied twice.
    const std::size_t n = reader_->ReadAt(pos_, out, count);
    pos_ += n;
    return n;
  }
  std::size_t done = 0;
  while (done < count) {
    if (pos_ >= bufStart_ && pos_ < bufStart_ + bufLen_) {
      std::size_t from = static_cast<std::size_t>(pos_ - bufStart_);
      std::size_t n = std::min(count - done, bufLen_ - from);
      std::memcpy(out + done, buf_.get() + from, n);
      done += n;
      pos_ += n;
      usedEnd_ = std::max(usedEnd_, pos_);
      continue;
    }
    if (!buf_) {
      // A small file gets a small window: no large allocation per open.
      bufSize_ = static_cast<std::size_t>(std::clamp<std::uint64_t>(Size(), kLeastWindow, kWindow));
      buf_.reset(new unsigned char[bufSize_]);
      window_ = bufSize_;
    } else if (pos_ > bufStart_ + bufLen_ && usedEnd_ - bufStart_ < bufLen_ / 2) {
      // The reading jumped past the window's end having used less than half
      // of it (a walk that skips large payloads): the next window is smaller.
      window_ = std::max(std::min(kLeastWindow, bufSize_), window_ / 4);
    } else {
      window_ = std::min(bufSize_, window_ * 2);
    }
    bufStart_ = pos_;
    usedEnd_ = pos_;
    bufLen_ = reader_->ReadAt(pos_, buf_.get(), window_);
    if (bufLen_ == 0) break;
  }
  return done;
}

void FileIo::ResetWindow() {
  pos_ = 0;
  bufStart_ = 0;
  bufLen_ = 0;
  buf_.reset();
  bufSize_ = window_ = 0;
  usedEnd_ = 0;
}

}  // namespace Tovi
