#pragma once
// What a recovery scans: a file (on the host or inside a disk image), or a
// disk image's volume as a whole, every byte of it, whatever its filesystem
// says of them.
#include <memory>
#include <string>

#include "base/Reader.h"

namespace merovin::recover {

struct ScanSource {
  std::unique_ptr<Tovi::Reader> reader;  // null when the path cannot be scanned (why in error)
  bool volume = false;                   // a disk image's volume ("evidence.E01/p2")
  std::string error;
};

ScanSource OpenScanSource(const std::string& path);

}  // namespace merovin::recover
