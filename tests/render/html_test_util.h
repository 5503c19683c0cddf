// Shared by the page writer's tests: the body markup of a Markdown text.
#pragma once

#include <string>
#include <string_view>

#include "render/html_writer.h"
#include "render/parser.h"

namespace pyx::render {

inline std::string bodyOf(std::string_view markdown, HTMLOptions opt = {}) {
  const md::Tree tree = parseMarkdown(markdown);
  htmlRenderer renderer(markdown, std::move(opt));
  renderer.children(tree.root());
  return renderer.takeBody();
}

struct MarkupCase {
  std::string_view markdown;
  std::string_view html;
};

}  // namespace pyx::render
