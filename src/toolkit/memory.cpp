#include "toolkit/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pyx::toolkit {

void releaseFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace pyx::toolkit
