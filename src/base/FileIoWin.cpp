#include "base/FileIo.h"

#include <windows.h>

#include <algorithm>

#include "base/PathWin.h"

// The Windows side of FileIo: CreateFileW with read access, sharing read,
// write and delete with other programs (a recorder may go on writing or
// remove a block while we look), and positioned ReadFile calls.
namespace Tovi {
namespace {

HANDLE AsHandle(void* handle) { return static_cast<HANDLE>(handle); }

// What a path names, by its attributes; INVALID_FILE_ATTRIBUTES when nothing
// is there. A link counts as what it leads to.
DWORD Attributes(const std::string& path) {
  const std::wstring wide = WidePath(path);
  if (wide.empty()) return INVALID_FILE_ATTRIBUTES;
  HANDLE h = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(h, &info) != 0 && ::GetFileType(h) == FILE_TYPE_DISK;
  ::CloseHandle(h);
  return known ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int FileIo::Open(const std::string& path, std::uint32_t, std::uint32_t, std::uint32_t) {
  Close();
  const std::wstring wide = WidePath(path);
  if (wide.empty()) return 0;
  // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS; a device or
  // pipe opens but is no disk file and is refused below.
  HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(h) != FILE_TYPE_DISK || ::GetFileInformationByHandle(h, &info) == 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(h);
    return 0;
  }
  handle_ = h;
  ResetWindow();
  return 1;
}

void FileIo::Close() {
  if (handle_ != nullptr) ::CloseHandle(AsHandle(handle_));
  handle_ = nullptr;
  ResetWindow();
}

std::uint64_t FileIo::Size() const {
  LARGE_INTEGER size{};
  if (handle_ == nullptr || ::GetFileSizeEx(AsHandle(handle_), &size) == 0 || size.QuadPart < 0) return 0;
  return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t FileIo::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const std::uint64_t at = offset + done;
    if (at >= kMaxPos) break;
    // The offset rides in the OVERLAPPED block of a synchronous handle, as
    // pread() takes it: no shared file pointer to keep.
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
    DWORD n = 0;
    if (::ReadFile(AsHandle(handle_), out + done, chunk, &n, &where) == 0 || n == 0) break;
    done += n;
  }
  return done;
}

namespace FileSys {
int IsExistFile(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ? 1 : 0;
}

int IsExistFolder(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
}
}  // namespace FileSys

}  // namespace Tovi
