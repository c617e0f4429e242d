/*
 * Opens each file once to ask for its place, then sorts the indices, not the files, by those
 * places.
 */
#include "base/DiskOrder.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "base/FileIo.h"

namespace Tovi {

std::vector<std::size_t> DiskOrder(std::size_t count, const std::function<std::string(std::size_t)>& pathOf) {
  // A file that does not open costs no reading: it goes first.
  std::vector<std::uint64_t> places(count, 0);
  bool known = false;
  for (std::size_t i = 0; i < count; ++i) {
    FileIo file;
    if (!file.Open(pathOf(i))) continue;
    const std::optional<std::uint64_t> place = file.Place();
    // One opened file without a place gives up the whole order.
    if (!place) return {};
    places[i] = *place;
    known = true;
  }
  if (!known) return {};
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Stable, so files that share a place, such as the unopened ones at 0, keep their listed order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return places[a] < places[b]; });
  return order;
}

}  // namespace Tovi
