#include "toolkit/memory.h"

// Any C library header defines __GLIBC__ when the library is glibc; without one included
// first, the test below would always fail and these functions would do nothing.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pyx::toolkit {

void releaseFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void shareOneHeap() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace pyx::toolkit
