// mdref: Markdown on standard input, its CommonMark reference HTML on standard output.
// --gfm, --footnotes and --deflists switch on extensions; without them, plain CommonMark.
#include <cstdio>
#include <string>
#include <string_view>

#include "conformance/refhtml.h"
#include "markdown/node.h"

namespace {

// All of a stream, in large blocks: reading a character at a time would dominate the run.
std::string readAll(std::FILE* in) {
  constexpr std::size_t kBlock = 1 << 20;
  std::string data;
  for (;;) {
    const std::size_t used = data.size();
    data.resize(used + kBlock);
    const std::size_t got = std::fread(data.data() + used, 1, kBlock, in);
    data.resize(used + got);
    if (got < kBlock) return data;
  }
}

}  // namespace

int main(int argc, char** argv) {
  pyx::md::Extensions extensions;
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (flag == "--gfm") {
      extensions.tables = extensions.strikethrough = extensions.autolinks = true;
      extensions.taskLists = true;
    } else if (flag == "--footnotes") {
      extensions.footnotes = true;
    } else if (flag == "--deflists") {
      extensions.definitionLists = true;
    } else if (flag == "--alerts") {
      extensions.alerts = true;
    } else if (flag == "--front-matter") {
      extensions.frontMatter = true;
    } else if (flag == "--emoji") {
      extensions.emojiShortcodes = true;
    } else {
      std::fprintf(stderr, "mdref: unknown flag %s\n", argv[i]);
      return 2;
    }
  }
  std::string source = readAll(stdin);
  pyx::md::Tree tree = pyx::md::parse(source, extensions);
  std::string html = pyx::md::test::referenceHtml(tree.root(), source);
  std::fwrite(html.data(), 1, html.size(), stdout);
  return 0;
}
