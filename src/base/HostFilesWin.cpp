#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "base/HostFiles.h"
#include "base/PathWin.h"

// The Windows side of the host's files: CreateFileW with read access,
// sharing read, write and delete with other programs (a recorder may go on
// writing or remove a block while we look), positioned ReadFile calls, and
// FindFirstFileExW for folders.
namespace Tovi::Host {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The common errors in the words the C library uses for them, as the
// standard library's file status gives them; the rest as the system words
// them.
std::string Message(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return std::generic_category().message(ENOENT);
    case ERROR_ACCESS_DENIED: return std::generic_category().message(EACCES);
    case ERROR_INVALID_NAME: return std::generic_category().message(EINVAL);
    default: return std::system_category().message(static_cast<int>(error));
  }
}

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

class HostFile final : public Reader {
 public:
  explicit HostFile(HANDLE handle) : handle_(handle) {}
  ~HostFile() override { ::CloseHandle(handle_); }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  std::uint64_t Size() const override {
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(handle_, &size) == 0 || size.QuadPart < 0) return 0;
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override {
    return ReadInPieces(offset, buffer, count, [this](std::uint64_t at, unsigned char* out, std::size_t piece) {
      // The offset rides in the OVERLAPPED block of a synchronous handle, as
      // pread() takes it: no shared file pointer to keep.
      OVERLAPPED where{};
      where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
      where.OffsetHigh = static_cast<DWORD>(at >> 32);
      DWORD n = 0;
      if (::ReadFile(handle_, out, static_cast<DWORD>(piece), &n, &where) == 0) return std::size_t{0};
      return static_cast<std::size_t>(n);
    });
  }

 private:
  HANDLE handle_;
};

// Microseconds since 1970 of a FILETIME (100 ns steps since 1601).
std::int64_t Micros(const FILETIME& time) {
  const std::uint64_t ticks = (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  return static_cast<std::int64_t>(ticks / 10) - 11644473600000000;
}

}  // namespace

std::unique_ptr<Reader> OpenFile(const std::string& path, std::string& error) {
  const std::wstring wide = WidePath(path);
  if (wide.empty()) {
    error = Message(path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_NAME);
    return nullptr;
  }
  // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS; a device or
  // pipe opens but is no disk file and is refused below.
  HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = Message(::GetLastError());
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(h) != FILE_TYPE_DISK || ::GetFileInformationByHandle(h, &info) == 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "is a folder" : "not a regular file";
    ::CloseHandle(h);
    return nullptr;
  }
  return std::make_unique<HostFile>(h);
}

EntryStat Stat(const std::string& path) {
  EntryStat entry;
  const std::wstring wide = WidePath(path);
  if (wide.empty()) {
    entry.missing = path.empty();
    entry.error = Message(path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_NAME);
    return entry;
  }
  // A link counts as what it leads to: CreateFileW follows it.
  HANDLE h = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    entry.error = Message(error);
    // Missing only when not even a link of that name is there.
    entry.missing = IsMissing(error) && ::GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES;
    return entry;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk = ::GetFileType(h) == FILE_TYPE_DISK;
  const bool known = ::GetFileInformationByHandle(h, &info) != 0;
  ::CloseHandle(h);
  if (!disk || !known) {
    entry.kind = EntryKind::Other;
    return entry;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    entry.kind = EntryKind::Folder;
  } else {
    entry.kind = EntryKind::File;
    entry.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  }
  entry.modified = Micros(info.ftLastWriteTime);
  return entry;
}

bool ListFolder(const std::string& path, std::size_t limit, std::vector<FolderEntry>& entries, bool& truncated,
                std::string& error) {
  entries.clear();
  truncated = false;
  std::wstring pattern = WidePath(path);
  if (pattern.empty()) {
    error = Message(path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_NAME);
    return false;
  }
  pattern += pattern.back() == L'\\' ? L"*" : L"\\*";
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD why = ::GetLastError();
    // A drive's empty root has not even "." and "..".
    if (why == ERROR_FILE_NOT_FOUND) return true;
    error = Message(why);
    return false;
  }
  do {
    const std::wstring_view name(found.cFileName);
    if (name == L"." || name == L"..") continue;
    if (entries.size() >= limit) {
      truncated = true;
      break;
    }
    const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entries.push_back({Utf8Name(found.cFileName), folder ? EntryKind::Folder : EntryKind::File});
  } while (::FindNextFileW(search, &found) != 0);
  ::FindClose(search);
  return true;
}

}  // namespace Tovi::Host
