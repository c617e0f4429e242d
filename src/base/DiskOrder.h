#pragma once
// The order of the disk: files read in the order of their places on the
// disk (or in the disk image) are read in one sweep instead of back and forth.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Tovi {

// The indices 0 to count - 1 in the order of the places of the files
// pathOf(i) names (FileIo::Place), equal places in index order; files that
// do not open first. Empty (read them as they are listed) when the place of
// an opened file is not known: a partial order of the disk helps no one.
std::vector<std::size_t> DiskOrder(std::size_t count, const std::function<std::string(std::size_t)>& pathOf);

}  // namespace Tovi
