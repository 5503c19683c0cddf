#include "markdown/arena.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

namespace pyx::md {

namespace {

// Bytes of released chunks kept for later trees. Memory the process has touched before costs
// no page faults, which otherwise dominate repeated parses; the cap bounds what a viewer keeps
// after it dropped a large document.
constexpr std::size_t kMaxPooledBytes = std::size_t{64} * 1024 * 1024;
}  // namespace

Arena::Chunk& Arena::Chunk::operator=(Chunk&& other) noexcept {
  std::swap(data, other.data);
  std::swap(size, other.size);
  return *this;
}

Arena::Chunk::~Chunk() {
  std::free(data);
}

struct ChunkPool {
  std::mutex mutex;
  std::vector<Arena::Chunk> chunks;
  std::size_t bytes = 0;

  static ChunkPool& instance() {
    // Never destroyed, so that trees released during exit still find it.
    static ChunkPool* pool = new ChunkPool;
    return *pool;
  }

  // A pooled chunk of at least `size` bytes, or an empty one.
  Arena::Chunk take(std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex);
    for (std::size_t i = chunks.size(); i-- > 0;) {
      if (chunks[i].size >= size) {
        Arena::Chunk chunk = std::move(chunks[i]);
        chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(i));
        bytes -= chunk.size;
        return chunk;
      }
    }
    return {};
  }

  void give(std::vector<Arena::Chunk>& released) {
    std::lock_guard<std::mutex> lock(mutex);
    for (Arena::Chunk& chunk : released) {
      if (bytes + chunk.size > kMaxPooledBytes) continue;
      bytes += chunk.size;
      chunks.push_back(std::move(chunk));
    }
  }
};

Arena::~Arena() {
  // Chunks the pool does not take are freed with `chunks_`.
  ChunkPool::instance().give(chunks_);
}

// A chunk of at least `size` bytes. Pages of it that the tree never reaches are never touched:
// no huge pages, which the kernel would zero whole on first use.
Arena::Chunk Arena::allocateChunk(std::size_t size) {
  Chunk chunk;
  chunk.data = static_cast<std::byte*>(std::malloc(size));
  if (!chunk.data) throw std::bad_alloc();
  chunk.size = size;
  return chunk;
}

void Arena::grow(std::size_t atLeast) {
  std::size_t size = next_ < atLeast ? atLeast : next_;
  Chunk chunk = ChunkPool::instance().take(size);
  if (!chunk.data) chunk = allocateChunk(size);
  while (next_ < kMaxChunk && next_ <= chunk.size) next_ *= 2;
  cursor_ = chunk.data;
  end_ = cursor_ + chunk.size;
  chunks_.push_back(std::move(chunk));
}

}  // namespace pyx::md
