// mdref: Markdown on standard input, its CommonMark reference HTML on standard output.
// --gfm, --footnotes and --deflists switch on extensions; without them, plain CommonMark.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "conformance/refhtml.h"
#include "markdown/node.h"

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
    } else {
      std::fprintf(stderr, "mdref: unknown flag %s\n", argv[i]);
      return 2;
    }
  }
  std::string source((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  pyx::md::Tree tree = pyx::md::parse(source, extensions);
  std::string html = pyx::md::test::referenceHtml(tree.root(), source);
  std::fwrite(html.data(), 1, html.size(), stdout);
  return 0;
}
