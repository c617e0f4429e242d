#pragma once
// Memory for large tables. A table of a million rows touches tens of
// megabytes of fresh memory; with ordinary 4 KiB pages the page faults cost
// more than reading the file, so large blocks ask for huge pages where the
// platform offers them.
#include <cstddef>
#include <new>

namespace Tovi {

// Blocks from this size on are large.
constexpr std::size_t kLargeBlock = std::size_t{4} << 20;
// The size of a huge page: large memory starts at a multiple of it and
// takes whole ones, so that every page of a large block can be huge.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Never null: throws std::bad_alloc as operator new does.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* block, std::size_t bytes) noexcept;

// An allocator for containers that may grow large (a schema's block list, a
// stream's blocks): from `from` bytes on, their memory is large memory.
// Below kHugePage a block takes a whole huge page, at most twice its size.
template <typename T, std::size_t from = kLargeBlock>
struct LargeAllocator {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = LargeAllocator<U, from>;
  };

  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U, from>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = count * sizeof(T);
    return static_cast<T*>(bytes >= from ? AllocateLarge(bytes) : ::operator new(bytes));
  }
  void deallocate(T* block, std::size_t count) noexcept {
    const std::size_t bytes = count * sizeof(T);
    if (bytes >= from)
      FreeLarge(block, bytes);
    else
      ::operator delete(block);
  }
  template <typename U>
  bool operator==(const LargeAllocator<U, from>&) const noexcept {
    return true;
  }
};

}  // namespace Tovi
