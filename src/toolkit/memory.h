// Handing back to the system the memory the heap holds free: after a long document's parse, or
// once the font atlas's pixels are on the GPU, what was freed would otherwise stay with the
// process for as long as it runs.
#pragma once

namespace pyx::toolkit {

void releaseFreeMemory();

}  // namespace pyx::toolkit
