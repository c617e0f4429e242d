#pragma once
// What a disk image holds, as `merovin-cli images` prints it and the desktop
// app's Open Image shows it: the image's format and size, its volumes, and
// the databases found in each volume's filesystem. And where a path lies
// when it runs through an image, for the title bar.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/FindDatabases.h"

namespace merovin {

struct ListedVolume {
  std::string name;  // "p1", "fs", ...
  std::string path;  // IMAGE/NAME: the volume as every command takes it
  std::uint64_t offset = 0;  // bytes from the start of the image
  std::uint64_t length = 0;  // bytes
  std::string filesystem;    // empty when none was read
  std::string problem;       // why no filesystem was read
  std::vector<std::string> warnings;
  std::vector<db::FoundDatabase> databases;
};

struct ImageListing {
  std::string path;
  std::string format;  // "raw", "split-raw", "ewf"
  std::uint64_t size = 0;
  std::size_t segments = 0;
  std::vector<ListedVolume> volumes;

  std::size_t DatabaseCount() const;
};

// Null, and why in error, when path is no image that can be read (or the
// program was built without disk images). The databases are found through
// the source layer, as every other command reads the image.
std::optional<ImageListing> ListImage(const std::string& path, std::string& error);

// Why the volume has no filesystem read, and what is wrong with it besides.
std::vector<std::string> ProblemsOf(const ListedVolume& volume);

// "evidence.E01/p1" (the image's file name and the volume) for a path inside
// a disk image, "evidence.E01" for the image itself; empty for a path on
// the host's own folders.
std::string ImagePlaceOf(const std::string& path);

}  // namespace merovin
