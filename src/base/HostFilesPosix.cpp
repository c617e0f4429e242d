/*
 * Opens, inspects and lists the host's files through POSIX calls. OpenFile lets a path through
 * only once the opened descriptor proves to be a regular file, then hands that descriptor to a
 * HostFile, which reads by position and closes it when destroyed. Stat and ListFolder keep nothing
 * open after they return and share KindOf to sort what they find. Failures come back as the
 * system's message for errno, so errno must be read before another call can overwrite it.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "base/HostFiles.h"

// The POSIX side of the host's files: open(), pread(), stat() and readdir().
namespace Tovi::Host {
namespace {

// An errno of 0 becomes EIO, so a failure never reads as success.
std::string Message(int error) { return std::generic_category().message(error != 0 ? error : EIO); }

// A NUL inside the text would end c_str() early: "a\0b" would silently name "a".
bool IsUsable(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

// Owns the descriptor. Copying is deleted because two owners would close the same number twice,
// the second time perhaps hitting another file.
class HostFile final : public Reader {
 public:
  explicit HostFile(int fd) : fd_(fd) {}
  ~HostFile() override { ::close(fd_); }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  // Asks the system on every call, so a file still being written shows its present size; 0 also
  // stands for a failed query.
  std::uint64_t Size() const override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
  }

  // pread() leaves the descriptor's own position alone, so reads don't disturb one another. A
  // short read makes ReadInPieces ask again for the rest, while the 0 returned at the end or on an
  // error stops it with what it has.
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override {
    return ReadInPieces(offset, buffer, count, [this](std::uint64_t at, unsigned char* out, std::size_t piece) {
      for (;;) {
        const ssize_t n = ::pread(fd_, out, piece, static_cast<off_t>(at));
        if (n >= 0) return static_cast<std::size_t>(n);
        // A signal may interrupt the call before any byte arrives; only then is the same piece
        // tried again.
        if (errno != EINTR) return std::size_t{0};
      }
    });
  }

  std::optional<std::uint64_t> Place() const override {
#ifdef __linux__
    // The first extent's physical place, as FIEMAP tells it. Files whose
    // bytes lie inline in their inode, or are not yet placed, tell none.
    alignas(struct fiemap) unsigned char query[sizeof(struct fiemap) + sizeof(struct fiemap_extent)] = {};
    auto* map = reinterpret_cast<struct fiemap*>(query);
    map->fm_start = 0;
    // The range covers the whole file but there is room for one extent, so the answer is the first
    // one mapped, even behind a leading hole.
    map->fm_length = ~std::uint64_t{0};
    map->fm_extent_count = 1;
    if (::ioctl(fd_, FS_IOC_FIEMAP, map) != 0 || map->fm_mapped_extents == 0) return std::nullopt;
    const struct fiemap_extent& e = map->fm_extents[0];
    if (e.fe_flags & (FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DATA_INLINE | FIEMAP_EXTENT_NOT_ALIGNED)) return std::nullopt;
    return e.fe_physical;
#else
    return std::nullopt;
#endif
  }

  void Advise(ReadAdvice advice, std::uint64_t offset, std::uint64_t length) const override {
#if defined(POSIX_FADV_SEQUENTIAL)
    const int how = advice == ReadAdvice::Sequential ? POSIX_FADV_SEQUENTIAL
                    : advice == ReadAdvice::WillNeed ? POSIX_FADV_WILLNEED
                                                     : POSIX_FADV_DONTNEED;
    // Larger values would turn negative as off_t. The advice is optional, so it is dropped, and
    // the call's result is ignored too.
    if (offset > kMaxPosition || length > kMaxPosition) return;
    ::posix_fadvise(fd_, static_cast<off_t>(offset), static_cast<off_t>(length), how);
#else
    (void)advice, (void)offset, (void)length;
#endif
  }

 private:
  int fd_;
};

EntryKind KindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
  return EntryKind::Other;
}

// The last write as microseconds since 1970, cut toward zero as the
// standard library's file clock does.
std::int64_t Modified(const struct stat& st) {
#ifdef __APPLE__
  const struct timespec& t = st.st_mtimespec;
#else
  const struct timespec& t = st.st_mtim;
#endif
  constexpr std::int64_t kLimit = INT64_MAX / 1000000 - 1;
  // Clamped so that the multiplication by 1000000 and the added micros below cannot overflow.
  const std::int64_t seconds = std::clamp<std::int64_t>(t.tv_sec, -kLimit, kLimit);
  const std::int64_t micros = static_cast<std::int64_t>(t.tv_nsec) / 1000;
  // tv_nsec counts forward even before 1970, so dropping its remainder rounds down; adding 1 turns
  // that into a cut toward zero. Half a microsecond before 1970 is -1 s and 999999500 ns: -1000000
  // + 999999 + 1 = 0.
  const bool cutUp = seconds < 0 && t.tv_nsec % 1000 != 0;
  return seconds * 1000000 + micros + (cutUp ? 1 : 0);
}

}  // namespace

std::unique_ptr<Reader> OpenFile(const std::string& path, std::string& error) {
  if (!IsUsable(path)) {
    error = Message(path.empty() ? ENOENT : EINVAL);
    return nullptr;
  }
  // O_NONBLOCK keeps open() of a FIFO from waiting for a writer; such a
  // file is refused just below anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = Message(errno);
    return nullptr;
  }
  struct stat st {};
  // Checked on the descriptor rather than the path, so the file tested is the one that will be
  // read, even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
    ::close(fd);
    return nullptr;
  }
  // Non-blocking mode was needed only for the open; the reads go back to ordinary blocking.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return std::make_unique<HostFile>(fd);
}

EntryStat Stat(const std::string& path) {
  EntryStat entry;
  if (!IsUsable(path)) {
    entry.missing = path.empty();
    entry.error = Message(path.empty() ? ENOENT : EINVAL);
    return entry;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // The message is taken first because lstat() below sets errno anew. A dangling link fails
    // stat() but passes lstat(), so it has an error yet is not missing.
    entry.error = Message(errno);
    // Missing only when not even a link of that name is there.
    struct stat link {};
    entry.missing = ::lstat(path.c_str(), &link) != 0 && (errno == ENOENT || errno == ENOTDIR);
    return entry;
  }
  entry.kind = KindOf(st);
  if (entry.kind == EntryKind::File) entry.size = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
  entry.modified = Modified(st);
  return entry;
}

bool ListFolder(const std::string& path, std::size_t limit, std::vector<FolderEntry>& entries, bool& truncated,
                std::string& error) {
  entries.clear();
  truncated = false;
  if (!IsUsable(path)) {
    error = Message(path.empty() ? ENOENT : EINVAL);
    return false;
  }
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) {
    error = Message(errno);
    return false;
  }
  const int fd = ::dirfd(folder);
  while (const dirent* item = ::readdir(folder)) {
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
    // Tested only once a further entry is in hand, so a folder holding exactly limit entries is
    // not reported as truncated.
    if (entries.size() >= limit) {
      truncated = true;
      break;
    }
    struct stat st {};
    // Looked up relative to the open folder and following links. An entry that cannot be examined,
    // such as a dangling link, is still listed, with kind None.
    const bool known = fd >= 0 && ::fstatat(fd, item->d_name, &st, 0) == 0;
    entries.push_back({item->d_name, known ? KindOf(st) : EntryKind::None});
  }
  ::closedir(folder);
  return true;
}

}  // namespace Tovi::Host
