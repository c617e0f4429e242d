#include "base/LargeMemory.h"

#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace Tovi {

void* AllocateLarge(std::size_t bytes) {
#ifdef __linux__
  void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  // Only advice: where huge pages are not to be had, ordinary pages serve.
  ::madvise(block, bytes, MADV_HUGEPAGE);
  return block;
#else
  return ::operator new(bytes);
#endif
}

void FreeLarge(void* block, std::size_t bytes) noexcept {
#ifdef __linux__
  ::munmap(block, bytes);
#else
  (void)bytes;
  ::operator delete(block);
#endif
}

}  // namespace Tovi
