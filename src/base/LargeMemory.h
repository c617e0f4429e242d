#pragma once
// Memory for large tables. A table of a million rows touches tens of
// megabytes of fresh memory; with ordinary 4 KiB pages the page faults cost
// more than reading the file, so large blocks ask for huge pages where the
// platform offers them.
#include <cstddef>

namespace Tovi {

// Blocks from this size on are large.
constexpr std::size_t kLargeBlock = std::size_t{4} << 20;

// Never null: throws std::bad_alloc as operator new does.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* block, std::size_t bytes) noexcept;

}  // namespace Tovi
