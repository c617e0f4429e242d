#include "source/Source.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <utility>

#include "base/HostFiles.h"
#include "base/Separator.h"
#include "source/Containers.h"

namespace merovin::source {
namespace {

bool IsSeparator(char c) { return std::string_view(kPathSeparators).find(c) != std::string_view::npos; }

struct Mounted {
  std::uint64_t id = 0;
  std::string prefix;
  std::shared_ptr<const Source> source;
};

// The mounts, read by every open and changed rarely: walks on other threads
// (the export's, the desktop's workers) may open files meanwhile.
struct Registry {
  std::shared_mutex lock;
  std::vector<Mounted> mounts;
  std::uint64_t nextId = 1;
};

Registry& Mounts() {
  static Registry registry;
  return registry;
}

const Source& Host() {
  static const HostSource host;
  return host;
}

// Whether the prefix names the path or a folder above it.
bool Claims(const std::string& prefix, const std::string& path) {
  if (path.compare(0, prefix.size(), prefix) != 0) return false;
  return path.size() == prefix.size() || IsSeparator(prefix.back()) || IsSeparator(path[prefix.size()]);
}

// The source that claims the path, and the path as that source names it.
// The source is held for the call, so that a mount may end meanwhile.
struct Claim {
  std::shared_ptr<const Source> mounted;
  std::string path;
  const Source& Answering() const { return mounted ? *mounted : Host(); }
};

Claim ClaimOf(const std::string& path) {
  Registry& registry = Mounts();
  std::shared_lock hold(registry.lock);
  const Mounted* best = nullptr;
  for (const Mounted& m : registry.mounts)
    if (Claims(m.prefix, path) && (best == nullptr || m.prefix.size() >= best->prefix.size())) best = &m;
  if (best == nullptr) return {nullptr, path};
  std::size_t below = best->prefix.size();
  while (below < path.size() && IsSeparator(path[below])) ++below;
  return {best->source, path.substr(below)};
}

}  // namespace

EntryStat HostSource::Stat(const std::string& path) const { return Tovi::Host::Stat(path); }

Listing HostSource::List(const std::string& folder, std::size_t limit) const {
  Listing listing;
  listing.listed = Tovi::Host::ListFolder(folder, limit, listing.entries, listing.truncated, listing.error);
  return listing;
}

std::unique_ptr<Reader> HostSource::Open(const std::string& path, std::string& error) const {
  return Tovi::Host::OpenFile(path, error);
}

Mount::Mount(std::string prefix, std::shared_ptr<const Source> source) {
  // "/mnt/x/" claims what "/mnt/x" does; a prefix of separators alone stays.
  while (prefix.size() > 1 && IsSeparator(prefix.back())) prefix.pop_back();
  Registry& registry = Mounts();
  std::unique_lock hold(registry.lock);
  id_ = registry.nextId++;
  if (!prefix.empty() && source) registry.mounts.push_back({id_, std::move(prefix), std::move(source)});
}

Mount::~Mount() {
  Registry& registry = Mounts();
  std::unique_lock hold(registry.lock);
  std::erase_if(registry.mounts, [this](const Mounted& m) { return m.id == id_; });
}

namespace {

// Asks the source that claims the path; when the host could not answer
// because the path runs through a file holding a tree of its own (a disk
// image), that file is mounted and asked again. Paths that the host answers
// cost nothing more.
template <typename Ask, typename Failed>
auto Answer(const std::string& path, Ask ask, Failed failed) {
  const Claim claim = ClaimOf(path);
  auto answer = ask(claim);
  if (failed(answer) && !claim.mounted && MountContainerOf(path)) answer = ask(ClaimOf(path));
  return answer;
}

}  // namespace

EntryStat Stat(const std::string& path) {
  return Answer(
      path, [](const Claim& claim) { return claim.Answering().Stat(claim.path); },
      [](const EntryStat& entry) { return entry.kind == EntryKind::None; });
}

Listing List(const std::string& folder, std::size_t limit) {
  Listing listing = Answer(
      folder, [limit](const Claim& claim) { return claim.Answering().List(claim.path, limit); },
      [](const Listing& answer) { return !answer.listed; });
  if (listing.entries.size() > limit) {
    listing.entries.resize(limit);
    listing.truncated = true;
  }
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return listing;
}

std::unique_ptr<Reader> Open(const std::string& path, std::string* error) {
  std::string why;
  std::unique_ptr<Reader> reader = Answer(
      path,
      [&why](const Claim& claim) {
        why.clear();
        return claim.Answering().Open(claim.path, why);
      },
      [](const std::unique_ptr<Reader>& opened) { return opened == nullptr; });
  if (!reader && error != nullptr) *error = std::move(why);
  return reader;
}

}  // namespace merovin::source
