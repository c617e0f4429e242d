#include "base/PathWin.h"

#ifdef _WIN32
#include <windows.h>

namespace Tovi {
namespace {

std::wstring Utf16(const std::string& utf8) {
  if (utf8.empty() || utf8.find('\0') != std::string::npos) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::wstring WidePath(const std::string& utf8) {
  std::wstring path = Utf16(utf8);
  if (path.empty() || path.rfind(L"\\\\?\\", 0) == 0) return path;
  // GetFullPathNameW takes paths past MAX_PATH and gives the whole length
  // when the buffer is too small.
  DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return {};
  full.resize(length);
  if (full.rfind(L"\\\\", 0) == 0) {
    // \\server\share\... and \\.\device: a share gets the UNC form; a device
    // path is left as it is.
    if (full.rfind(L"\\\\.\\", 0) == 0) return full;
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return L"\\\\?\\" + full;
}

std::string Utf8Name(const wchar_t* wide) {
  const int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, utf8.data(), length, nullptr, nullptr);
  utf8.pop_back();  // the NUL that the call counts
  return utf8;
}

}  // namespace Tovi
#endif
