#include "base/LargeMemory.h"

#include <cstdint>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace Tovi {

#ifdef __linux__
namespace {

// The size in whole huge pages.
std::size_t HugePages(std::size_t bytes) noexcept { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace
#endif

void* AllocateLarge(std::size_t bytes) {
#ifdef __linux__
  // A huge page must start at a multiple of its size: map one more, keep
  // the aligned part and give back what lies before and behind it.
  if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePage) throw std::bad_alloc();
  const std::size_t size = HugePages(bytes);
  const std::size_t mapped = size + kHugePage;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) ::munmap(raw, aligned - start);
  if (const std::size_t behind = start + mapped - (aligned + size); behind > 0)
    ::munmap(reinterpret_cast<void*>(aligned + size), behind);
  void* block = reinterpret_cast<void*>(aligned);
  // Only advice: where huge pages are not to be had, ordinary pages serve.
  ::madvise(block, size, MADV_HUGEPAGE);
  return block;
#else
  return ::operator new(bytes);
#endif
}

void FreeLarge(void* block, std::size_t bytes) noexcept {
#ifdef __linux__
  ::munmap(block, HugePages(bytes));
#else
  (void)bytes;
  ::operator delete(block);
#endif
}

}  // namespace Tovi
