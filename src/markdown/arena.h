// The memory of one tree: a bump allocator that hands out nodes, segment arrays and copied
// strings from a few large chunks and releases them all at once. Only trivially destructible
// objects live here, so nothing is ever destroyed one by one. Released chunks go to a small
// process-wide pool that later trees draw from first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace pyx::md {

class Arena {
 public:
  Arena() = default;
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  void* allocate(std::size_t size, std::size_t align) {
    auto address = reinterpret_cast<std::uintptr_t>(cursor_);
    std::uintptr_t aligned = (address + align - 1) & ~(std::uintptr_t(align) - 1);
    if (cursor_ == nullptr || aligned + size > reinterpret_cast<std::uintptr_t>(end_)) {
      grow(size + align);
      address = reinterpret_cast<std::uintptr_t>(cursor_);
      aligned = (address + align - 1) & ~(std::uintptr_t(align) - 1);
    }
    cursor_ = reinterpret_cast<std::byte*>(aligned + size);
    return reinterpret_cast<void*>(aligned);
  }

  template <class T>
  T* make() {
    static_assert(std::is_trivially_destructible_v<T>);
    return new (allocate(sizeof(T), alignof(T))) T();
  }

  // A copy of `items` that lives as long as the arena.
  template <class T>
  T* copyArray(const T* items, std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (count == 0) return nullptr;
    T* out = static_cast<T*>(allocate(sizeof(T) * count, alignof(T)));
    std::memcpy(static_cast<void*>(out), items, sizeof(T) * count);
    return out;
  }

  std::string_view copy(std::string_view text) {
    if (text.empty()) return {};
    return {copyArray(text.data(), text.size()), text.size()};
  }

 private:
  // The first chunk suits a short note; later chunks double up to the cap, so a large
  // document needs few allocations and a small one wastes little.
  static constexpr std::size_t kFirstChunk = std::size_t{16} * 1024;
  static constexpr std::size_t kMaxChunk = std::size_t{4} * 1024 * 1024;

  // One block of memory, released when the chunk is destroyed.
  struct Chunk {
    std::byte* data = nullptr;
    std::size_t size = 0;

    Chunk() = default;
    Chunk(Chunk&& other) noexcept { *this = std::move(other); }
    Chunk& operator=(Chunk&& other) noexcept;
    ~Chunk();
  };
  friend struct ChunkPool;

  void grow(std::size_t atLeast);
  static Chunk allocateChunk(std::size_t size);

  std::vector<Chunk> chunks_;
  std::byte* cursor_ = nullptr;
  std::byte* end_ = nullptr;
  std::size_t next_ = kFirstChunk;
};

}  // namespace pyx::md
