// Handing back to the system the memory the heap holds free: after a long document's parse, or
// once the font atlas's pixels are on the GPU, what was freed would otherwise stay with the
// process for as long as it runs.
#pragma once

namespace pyx::toolkit {

void releaseFreeMemory();

// Has every thread allocate from the one heap. glibc gives busy threads heaps of their own, and
// a worker's heap keeps the holes that what the worker freed left between what it still holds
// (a font atlas baked there, a parsed document): nothing else allocates there again, so they
// stay resident while the UI thread's heap grows. Before any thread starts.
void shareOneHeap();

}  // namespace pyx::toolkit
