// libFuzzer target: parses the input with each set of extensions and walks the tree, reading
// every segment, so that the sanitizers see any out-of-range position or broken link.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "markdown/node.h"

namespace {

// Returns the number of bytes read, so that the caller has a value that depends on every read.
std::size_t touch(const pyx::md::Tree& tree, std::string_view source) {
  std::size_t total = 0;
  std::string scratch;
  pyx::md::walk(tree.root(), [&](const pyx::md::Node* node, bool entering) {
    if (!entering) return true;
    for (const pyx::md::Segment& segment : node->lines()) {
      // A stop is exclusive and may equal the source size, and an empty segment with start equal
      // to stop passes. The test runs before the bytes are read, so a bad range ends here.
      if (segment.start > segment.stop || segment.stop > source.size()) __builtin_trap();
      scratch.clear();
      pyx::md::appendSegment(scratch, segment, source);
      total += scratch.size();
    }
    if (node->closingLine()) total += pyx::md::segmentValue(*node->closingLine(), source).size();
    for (const pyx::md::Node* child = node->firstChild; child; child = child->next) {
      // Checks the links both ways: each child points back to this node, and the child without a
      // next must be the one lastChild() gives.
      if (child->parent != node || (!child->next && node->lastChild() != child)) __builtin_trap();
    }
    total += node->destination().size() + node->title().size() + node->info().size();
    return true;
  });
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  for (const pyx::md::Extensions& extensions :
       {pyx::md::Extensions::none(), pyx::md::Extensions::gfm(), pyx::md::Extensions::all()}) {
    pyx::md::Tree tree = pyx::md::parse(source, extensions);
    // The volatile write keeps the optimiser from dropping the sum and the reads behind it.
    volatile std::size_t sink = touch(tree, source);
    (void)sink;
  }
  return 0;
}
