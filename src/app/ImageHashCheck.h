#pragma once
// A disk image compared with the hash it stores (EWF keeps an MD5 and
// sometimes a SHA-1 of its media), for the command line and the desktop app
// alike: the image file itself, or the image that a path lies in.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace merovin {

// Called now and then with the bytes read so far and the media size.
using HashCheckProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

struct ImageHashCheck {
  // Whether the stored hashes match the media read now; null when nothing
  // was compared (no image, no stored hash). A stored hash that could not
  // be compared (the media unreadable, or cancelled) is no match.
  std::optional<bool> verified;
  std::string hashes;        // the stored ones: "MD5 and SHA-1", "MD5", "SHA-1"
  bool read = false;         // the whole media was read
  bool cancelled = false;
  // What went wrong or why nothing was compared, each "FILE: why".
  std::vector<std::string> notes;
};

// The image file (the first segment of a split one) in its format ("raw",
// "split-raw", "ewf", as the listing names it).
ImageHashCheck CheckImageHash(const std::string& image, const std::string& format, const HashCheckProgress& progress,
                              const std::atomic<bool>* cancel = nullptr);

// The image that path lies in.
ImageHashCheck CheckHashOfImageHolding(const std::string& path, const HashCheckProgress& progress,
                                       const std::atomic<bool>* cancel = nullptr);

}  // namespace merovin
