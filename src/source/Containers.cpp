#include "source/Containers.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/HostFiles.h"
#include "base/Separator.h"

namespace merovin::source {
namespace {

// A path has at most this many components to climb: a prefix that long is
// no evidence file, and the climb must stay bounded.
constexpr int kMaxClimb = 4096;

// A host file looked at: while its size and last write stay, the answer does.
struct Seen {
  std::uint64_t size = 0;
  std::optional<std::int64_t> modified;
  bool recognised = false;
};

struct Containers {
  // One look at a time: an opener reads the file's structures, and two
  // threads must not mount the same file twice.
  std::mutex lock;
  std::vector<std::pair<std::string, ContainerOpener>> openers;
  std::map<std::string, Seen> seen;
  struct Mounted {
    std::string file;
    std::shared_ptr<const ContainerSource> source;
    std::unique_ptr<Mount> mount;
  };
  std::vector<Mounted> mounts;  // held for the process
};

// Never destroyed: mounts made here must outlive every other static that
// might still read a path at exit, and the mount registry with them.
Containers& State() {
  static Containers* state = new Containers;
  return *state;
}

bool IsSeparator(char c) { return std::string_view(kPathSeparators).find(c) != std::string_view::npos; }

// The part of path below the file, when the file is the path or a folder
// above it.
std::optional<std::string> Below(const std::string& file, const std::string& path) {
  if (path.compare(0, file.size(), file) != 0) return std::nullopt;
  if (path.size() > file.size() && !IsSeparator(path[file.size()])) return std::nullopt;
  std::size_t below = file.size();
  while (below < path.size() && IsSeparator(path[below])) ++below;
  return path.substr(below);
}

void TrimSeparators(std::string& path) {
  while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
}

// Tries the openers on a host file, remembering the answer.
bool Recognise(Containers& state, const std::string& file, const EntryStat& entry) {
  auto known = state.seen.find(file);
  if (known != state.seen.end() && known->second.size == entry.size && known->second.modified == entry.modified)
    return false;  // seen unchanged: either no container, or already mounted
  Seen seen{entry.size, entry.modified, false};
  // A file that changed is looked at afresh: what it held before is gone.
  std::erase_if(state.mounts, [&file](const Containers::Mounted& m) { return m.file == file; });
  for (const auto& [name, opener] : state.openers) {
    if (std::shared_ptr<const ContainerSource> inside = opener(file)) {
      state.mounts.push_back({file, inside, std::make_unique<Mount>(file, inside)});
      seen.recognised = true;
      break;
    }
  }
  state.seen[file] = seen;
  return seen.recognised;
}

}  // namespace

void RegisterContainerOpener(const std::string& name, ContainerOpener opener) {
  Containers& state = State();
  std::lock_guard hold(state.lock);
  for (const auto& known : state.openers)
    if (known.first == name) return;
  state.openers.emplace_back(name, std::move(opener));
}

bool MountContainerOf(const std::string& path) {
  Containers& state = State();
  std::lock_guard hold(state.lock);
  if (state.openers.empty()) return false;
  std::string prefix = path;
  TrimSeparators(prefix);
  for (int climb = 0; climb < kMaxClimb && !prefix.empty(); ++climb) {
    const EntryStat entry = Tovi::Host::Stat(prefix);
    if (entry.kind == EntryKind::File) return Recognise(state, prefix, entry);
    // A folder or a device ends the climb: what lies below it is the host's.
    if (entry.kind != EntryKind::None) return false;
    std::size_t cut = prefix.size();
    while (cut > 0 && !IsSeparator(prefix[cut - 1])) --cut;
    if (cut == 0) return false;
    prefix.resize(cut);
    TrimSeparators(prefix);
    if (prefix.size() == 1 && IsSeparator(prefix[0])) return false;
  }
  return false;
}

void ForgetContainers() {
  Containers& state = State();
  std::lock_guard hold(state.lock);
  state.mounts.clear();
  state.seen.clear();
}

std::optional<Origin> OriginOf(const std::string& path) {
  MountContainerOf(path);
  std::shared_ptr<const ContainerSource> claiming;
  std::string below;
  {
    Containers& state = State();
    std::lock_guard hold(state.lock);
    std::size_t longest = 0;
    for (const Containers::Mounted& m : state.mounts) {
      std::optional<std::string> inside = Below(m.file, path);
      if (!inside || m.file.size() < longest) continue;
      longest = m.file.size();
      claiming = m.source;
      below = std::move(*inside);
    }
  }
  if (!claiming) return std::nullopt;
  return claiming->OriginOf(below);
}

}  // namespace merovin::source
