#pragma once
// The host's own files and folders, read-only: the platform's calls behind
// the host source (src/source). Paths are UTF-8 text on every platform; on
// Windows both "\\" and "/" separate folders and paths of any length work.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Reader.h"

namespace Tovi::Host {

// Opens a regular file for reading; other programs may read, write and
// delete it meanwhile. A folder, FIFO or device never opens (the open call
// must not wait for a FIFO's writer either). On failure: null, and why in
// error as the system words it.
std::unique_ptr<Reader> OpenFile(const std::string& path, std::string& error);

// What the path names; a link counts as what it leads to.
EntryStat Stat(const std::string& path);

// The folder's entries in the system's order, "." and ".." left out, and no
// more than limit of them: truncated tells when there were more. False, and
// why in error, when the folder cannot be listed.
bool ListFolder(const std::string& path, std::size_t limit, std::vector<FolderEntry>& entries, bool& truncated,
                std::string& error);

// Positions stay within what a signed 64-bit file offset can name.
inline constexpr std::uint64_t kMaxPosition = 0x7FFFFFFFFFFFFFFFu;

// The platform files' positioned read: count bytes at offset in pieces of
// at most 1 GiB, as the system calls take them. readOnce(at, out, piece)
// gives the bytes one call read, 0 at the end of the file or on an error.
template <typename ReadOnce>
std::size_t ReadInPieces(std::uint64_t offset, void* buffer, std::size_t count, ReadOnce readOnce) {
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const std::uint64_t at = offset + done;
    if (at >= kMaxPosition) break;
    const std::size_t n = readOnce(at, out + done, std::min<std::size_t>(count - done, std::size_t{1} << 30));
    if (n == 0) break;
    done += n;
  }
  return done;
}

}  // namespace Tovi::Host
