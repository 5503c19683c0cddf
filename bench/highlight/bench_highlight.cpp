// Highlights every code block of one Markdown document the way the HTML export does (lexer by
// language word, else by analysis, else plain text) and reports megabytes of code per second
// of processor time; then highlights single lines of growing length in a few languages and
// reports the time per byte, which stays flat when the highlighter is linear in line length.
//   pyx_highlight_bench DOCUMENT.md
#include <time.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/highlight.h"
#include "markdown/node.h"

namespace {

struct Block {
  std::string word;
  std::string code;
};

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::vector<Block> codeBlocks(const std::string& source) {
  std::vector<Block> blocks;
  const pyx::md::Tree tree = pyx::md::parse(source, pyx::md::Extensions::all());
  pyx::md::walk(tree.root(), [&](const pyx::md::Node* node, bool entering) {
    if (!entering) return true;
    if (node->kind != pyx::md::NodeKind::FencedCode &&
        node->kind != pyx::md::NodeKind::IndentedCode) {
      return true;
    }
    Block block{std::string(node->language()), {}};
    for (const pyx::md::Segment& segment : node->lines()) {
      pyx::md::appendSegment(block.code, segment, source);
    }
    blocks.push_back(std::move(block));
    return false;
  });
  return blocks;
}

// Tokenises every block; returns the processor seconds it took.
double highlightAll(const std::vector<Block>& blocks, std::size_t& tokens) {
  const double start = cpuSeconds();
  for (const Block& block : blocks) {
    const pyx::highlight::Lexer& lexer = pyx::highlight::chooseLexer(block.word, block.code);
    if (auto result = pyx::highlight::tokenSpans(lexer, block.code)) tokens += result->size();
  }
  return cpuSeconds() - start;
}

// Snippets without line ends, repeated into one long line.
const std::map<std::string_view, std::string_view> kLineSnippets = {
    {"c", "if (x->count > 0) { total += f(x, \"name\", 0x1F); /* note */ } "},
    {"javascript", "const v = await fetch(`/api/${id}`, { method: 'POST' }); let n = a / 2; "},
    {"python", "result = [f(x) for x in items if x > 0]  # keep 'positive' ones; "},
    {"json", "{\"key\": [1, 2.5, true, null, \"text\"]}, "},
};

void lineLengths() {
  std::printf("\ntime per byte on one line of growing length (flat means linear):\n");
  std::printf("%-12s %10s %10s %10s %10s\n", "language", "1 KiB", "8 KiB", "32 KiB", "63 KiB");
  for (const auto& [name, snippet] : kLineSnippets) {
    const pyx::highlight::Lexer* lexer = pyx::highlight::lexerFor(name);
    if (!lexer) continue;
    std::printf("%-12s", std::string(name).c_str());
    for (std::size_t length : {1024u, 8192u, 32768u, 64512u}) {
      std::string line;
      while (line.size() + snippet.size() <= length) line += snippet;
      const int rounds = static_cast<int>(4 * 1024 * 1024 / line.size()) + 1;
      const double start = cpuSeconds();
      for (int r = 0; r < rounds; ++r) (void)pyx::highlight::tokenSpans(*lexer, line);
      const double perByte = (cpuSeconds() - start) / (static_cast<double>(line.size()) * rounds);
      std::printf(" %7.1f ns", perByte * 1e9);
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pyx_highlight_bench DOCUMENT.md\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<Block> blocks = codeBlocks(source);
  std::size_t bytes = 0;
  for (const Block& block : blocks) bytes += block.code.size();

  // The first pass loads every language the document uses; the second is the steady state.
  std::size_t tokens = 0;
  const double first = highlightAll(blocks, tokens);
  tokens = 0;
  const double steady = highlightAll(blocks, tokens);
  const double megabytes = static_cast<double>(bytes) / 1e6;
  std::printf("%zu code blocks, %.2f MB of code, %zu tokens\n", blocks.size(), megabytes, tokens);
  std::printf("first pass (loading languages): %.3f s, %.1f MB/s\n", first, megabytes / first);
  std::printf("steady state:                   %.3f s, %.1f MB/s\n", steady, megabytes / steady);
  lineLengths();
  return 0;
}
