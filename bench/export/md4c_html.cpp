// A minimal md4c driver for the export benchmark: Markdown file in, HTML on standard output,
// with the GitHub dialect (tables, strikethrough, autolinks, task lists). Debian ships md4c as
// a library only.
#include <md4c-html.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: md4c_html FILE.md\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto write = [](const MD_CHAR* data, MD_SIZE size, void*) { std::fwrite(data, 1, size, stdout); };
  return md_html(text.data(), static_cast<MD_SIZE>(text.size()), write, nullptr, MD_DIALECT_GITHUB,
                 0) == 0
             ? 0
             : 1;
}
