// Replays every file of the fuzzing corpus through the parser with each set of extensions and
// walks the result, so that inputs the fuzzer once found keep being checked in every build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "markdown/node.h"

namespace pyx::md {
namespace {

// Checks what every walker relies on: links that agree, and segments inside the source.
void checkTree(const Tree& tree, std::string_view source) {
  std::size_t nodes = 0;
  walk(tree.root(), [&](const Node* node, bool entering) {
    if (!entering) return true;
    ++nodes;
    for (const Node* child = node->firstChild; child; child = child->next) {
      EXPECT_EQ(child->parent, node);
      if (!child->next) {
        EXPECT_EQ(node->lastChild(), child);
      }
    }
    for (const Segment& s : node->lines()) {
      EXPECT_LE(s.start, s.stop);
      EXPECT_LE(s.stop, source.size());
    }
    return true;
  });
  EXPECT_GT(nodes, 0u);
}

TEST(CorpusReplay, EveryFileParsesIntoAConsistentTree) {
  std::filesystem::path corpus = PYX_FUZZ_CORPUS;
  ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const Extensions& extensions :
         {Extensions::none(), Extensions::gfm(), Extensions::all()}) {
      SCOPED_TRACE(entry.path().string());
      checkTree(parse(source, extensions), source);
    }
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace pyx::md
