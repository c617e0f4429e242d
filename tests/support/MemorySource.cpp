/*
 * Keeps files and folders in memory under normalized paths and answers the source interface from
 * them. Adding a file also records the folders above it, so Stat, List and Open agree on what
 * exists. The methods that take a path pass it through Normal before a lookup, which makes
 * spellings with extra or platform separators equal. Readers share ownership of a file's bytes
 * with the source.
 */
#include "support/MemorySource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "base/Separator.h"

namespace merovin::test {
namespace {

// The path with "/" between its components and none at either end.
std::string Normal(const std::string& path) {
  // Separators are dropped at the start and collapsed elsewhere, so /a//b/ becomes a/b and the
  // root becomes the empty string.
  std::string normal;
  for (char c : path) {
    const bool separator = std::string_view(kPathSeparators).find(c) != std::string_view::npos;
    if (!separator) normal += c;
    else if (!normal.empty() && normal.back() != '/') normal += '/';
  }
  if (!normal.empty() && normal.back() == '/') normal.pop_back();
  return normal;
}

class MemoryReader final : public source::Reader {
 public:
  explicit MemoryReader(std::shared_ptr<const std::vector<std::uint8_t>> bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_->size(); }
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override {
    // Has to come before the subtraction below, which would wrap for an offset past the end. Reads
    // that cross the end are shortened.
    if (offset >= bytes_->size()) return 0;
    const std::size_t n = std::min<std::size_t>(count, bytes_->size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, bytes_->data() + offset, n);
    return n;
  }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

std::string NotFound() { return std::generic_category().message(ENOENT); }

}  // namespace

void MemorySource::AddFile(const std::string& path, std::vector<std::uint8_t> bytes) {
  const std::string normal = Normal(path);
  // Adding a path again installs a new vector, so a reader already open keeps the old bytes.
  files_[normal] = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  if (const std::size_t cut = normal.rfind('/'); cut != std::string::npos) AddFolder(normal.substr(0, cut));
}

void MemorySource::AddFolder(const std::string& path) {
  // Walks up one component at a time: a/b/c records a/b/c, a/b and a. The root needs no insertion,
  // as folders_ starts with it.
  for (std::string normal = Normal(path); !normal.empty();) {
    folders_.insert(normal);
    const std::size_t cut = normal.rfind('/');
    normal = cut == std::string::npos ? std::string() : normal.substr(0, cut);
  }
}

void MemorySource::AddHostTree(const std::string& folder) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string relative = std::filesystem::relative(entry.path(), folder).generic_string();
    // Folders are added in their own right, so that empty ones appear too. Entries that are
    // neither folders nor regular files are skipped.
    if (entry.is_directory()) {
      AddFolder(relative);
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      AddFile(relative, std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
  }
}

source::EntryStat MemorySource::Stat(const std::string& path) const {
  const std::string normal = Normal(path);
  source::EntryStat entry;
  if (const auto file = files_.find(normal); file != files_.end()) {
    entry.kind = source::EntryKind::File;
    entry.size = file->second->size();
  } else if (folders_.contains(normal)) {
    entry.kind = source::EntryKind::Folder;
  } else {
    entry.missing = true;
    entry.error = NotFound();
  }
  return entry;
}

source::Listing MemorySource::List(const std::string& folder, std::size_t limit) const {
  const std::string normal = Normal(folder);
  source::Listing listing;
  if (!folders_.contains(normal)) {
    listing.error = NotFound();
    return listing;
  }
  listing.listed = true;
  // The trailing slash keeps a folder a from matching ab/x.
  const std::string above = normal.empty() ? normal : normal + "/";
  auto add = [&](const std::string& path, source::EntryKind kind) {
    // Only direct children pass: below a, the file a/b is listed and a/c/d is not, though its
    // folder a/c is. The empty path is the root, which must not list itself.
    if (path.empty() || !path.starts_with(above) || path.find('/', above.size()) != std::string::npos) return;
    // Truncation is reported only when a further child turns up, so a folder holding exactly limit
    // entries counts as complete.
    if (listing.entries.size() >= limit) listing.truncated = true;
    else listing.entries.push_back({path.substr(above.size()), kind});
  };
  for (const auto& [path, bytes] : files_) add(path, source::EntryKind::File);
  for (const std::string& path : folders_) add(path, source::EntryKind::Folder);
  return listing;
}

std::unique_ptr<source::Reader> MemorySource::Open(const std::string& path, std::string& error) const {
  const std::string normal = Normal(path);
  if (const auto file = files_.find(normal); file != files_.end()) return std::make_unique<MemoryReader>(file->second);
  // The error is set only on failure, and a folder gets a text of its own.
  error = folders_.contains(normal) ? "is a folder" : NotFound();
  return nullptr;
}

}  // namespace merovin::test
