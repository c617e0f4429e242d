#pragma once
// The one read-only source under everything: every byte the core reads, and
// every folder it looks into, comes through here. The host's folders answer
// by default; another source (a disk image, a file being written, a test's
// files in memory) can claim every path under a prefix, and nothing above
// this layer changes for it. Nothing is ever written through a source.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Reader.h"

namespace merovin::source {

using Tovi::EntryKind;
using Tovi::EntryStat;
using Tovi::FolderEntry;
using Tovi::Reader;

// No listing holds more entries than this: a folder of millions of names
// (or an image made to look like one) cannot take all memory.
inline constexpr std::size_t kMaxListing = 100000;

struct Listing {
  bool listed = false;                // false: the folder could not be listed (why in error)
  std::vector<FolderEntry> entries;   // sorted by name, byte for byte
  bool truncated = false;             // the folder holds more than the limit
  std::string error;
};

// A source of files and folders. Paths come as the part below the prefix
// that the source was mounted at ("" names that prefix itself), or whole for
// the host.
class Source {
 public:
  virtual ~Source() = default;
  // What the path names; a link counts as what it leads to.
  virtual EntryStat Stat(const std::string& path) const = 0;
  // At most limit entries of the folder, in any order; List() below sorts
  // them.
  virtual Listing List(const std::string& folder, std::size_t limit) const = 0;
  // Only a regular file opens: a folder, FIFO or device never does. On
  // failure: null, and why in error.
  virtual std::unique_ptr<Reader> Open(const std::string& path, std::string& error) const = 0;
};

// The host's own folders.
class HostSource final : public Source {
 public:
  EntryStat Stat(const std::string& path) const override;
  Listing List(const std::string& folder, std::size_t limit) const override;
  std::unique_ptr<Reader> Open(const std::string& path, std::string& error) const override;
};

// Gives source every path that is the prefix or lies under it (the prefix
// followed by a separator), for as long as the mount lives. Among mounts
// claiming a path, the longest prefix wins, then the newest. Prefixes
// compare letter for letter.
class Mount {
 public:
  Mount(std::string prefix, std::shared_ptr<const Source> source);
  ~Mount();
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;

 private:
  std::uint64_t id_;
};

// The questions every reader of the core asks, answered by the source that
// claims the path.
EntryStat Stat(const std::string& path);
Listing List(const std::string& folder, std::size_t limit = kMaxListing);
std::unique_ptr<Reader> Open(const std::string& path, std::string* error = nullptr);

}  // namespace merovin::source
