/*
 * Opens a path read-only, admits it only when the open descriptor proves to be a regular file, and
 * then reads at explicit offsets, so the descriptor's own position plays no part. Failures come
 * back as 0 or as a short count.
 */
#include "base/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

// The POSIX side of FileIo: open(), pread() and fstat().
namespace Tovi {

int FileIo::Open(const std::string& path, std::uint32_t, std::uint32_t, std::uint32_t) {
  Close();
  // c_str() would end at an embedded NUL and name a different file, so such a path is refused.
  if (path.empty() || path.find('\0') != std::string::npos) return 0;
  // O_NONBLOCK keeps open() of a FIFO from waiting for a writer; such a
  // file is refused just below anyway.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat st {};
  // Asked of the descriptor, not the path, so the answer is about the very file that was opened.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return 0;
  }
  int flags = ::fcntl(fd, F_GETFL);
  // The flag was needed only for open().
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  ResetWindow();
  return 1;
}

void FileIo::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ResetWindow();
}

std::uint64_t FileIo::Size() const {
  // Asks the system on each call, so a file still being written shows its present size.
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
    // Offsets from kMaxPos on do not fit a signed 64-bit off_t.
    if (at >= kMaxPos) break;
    std::size_t chunk = std::min<std::size_t>(count - done, 1u << 30);
    ssize_t n = ::pread(fd_, out + done, chunk, static_cast<off_t>(at));
    if (n < 0) {
      // A signal interrupted the read before it got any bytes, so the same piece is tried again.
      if (errno == EINTR) continue;
      break;
    }
    // End of file; what was read so far is returned.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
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
