#include "base/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace Tovi {
namespace {
constexpr std::size_t kWindow = 256 * 1024;
// Direct reads larger than this skip the window.
constexpr std::size_t kDirect = 64 * 1024;
constexpr std::uint64_t kMaxPos = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
}  // namespace

FileIo::~FileIo() { Close(); }

int FileIo::Open(const std::string& path, std::uint32_t, std::uint32_t, std::uint32_t) {
  Close();
  if (path.empty() || path.find('\0') != std::string::npos) return 0;
  // O_NONBLOCK keeps open() of a FIFO from waiting for a writer; such a
  // file is refused just below anyway.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return 0;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  pos_ = 0;
  bufStart_ = 0;
  bufLen_ = 0;
  return 1;
}

void FileIo::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pos_ = 0;
  bufLen_ = 0;
  buf_.clear();
  buf_.shrink_to_fit();
}

int FileIo::SeekToBegin() { return SeekFromBegin(0); }

int FileIo::SeekFromBegin(std::int64_t offset) {
  if (fd_ < 0 || offset < 0) return 0;
  pos_ = static_cast<std::uint64_t>(offset);
  return 1;
}

int FileIo::Seek(std::int64_t distance, int origin) {
  if (fd_ < 0) return 0;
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

std::uint64_t FileIo::Size() const {
  if (fd_ < 0) return 0;
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

std::size_t FileIo::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    std::uint64_t at = offset + done;
    if (at >= kMaxPos) break;
    std::size_t chunk = std::min<std::size_t>(count - done, 1u << 30);
    ssize_t n = ::pread(fd_, out + done, chunk, static_cast<off_t>(at));
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t FileIo::Read(void* buffer, std::size_t count) {
  if (fd_ < 0 || count == 0) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    if (pos_ >= bufStart_ && pos_ < bufStart_ + bufLen_) {
      std::size_t from = static_cast<std::size_t>(pos_ - bufStart_);
      std::size_t n = std::min(count - done, bufLen_ - from);
      std::memcpy(out + done, buf_.data() + from, n);
      done += n;
      pos_ += n;
      continue;
    }
    std::size_t rest = count - done;
    if (rest >= kDirect) {
      std::size_t n = ReadAt(pos_, out + done, rest);
      done += n;
      pos_ += n;
      break;
    }
    if (buf_.empty()) {
      // A small file gets a small window: no large allocation per open.
      buf_.resize(static_cast<std::size_t>(std::clamp<std::uint64_t>(Size(), 4096, kWindow)));
    }
    bufStart_ = pos_;
    bufLen_ = ReadAt(pos_, buf_.data(), buf_.size());
    if (bufLen_ == 0) break;
  }
  return done;
}

namespace FileSys {
int IsExistFile(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return 0;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

int IsExistFolder(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return 0;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}
}  // namespace FileSys

}  // namespace Tovi
