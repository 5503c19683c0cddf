// Shared by the page writer's tests: the body markup of a Markdown text.
#pragma once

#include <string>
#include <string_view>

#include "doc/parser.h"
#include "html/writer.h"

namespace pyx::html {

inline std::string bodyOf(std::string_view markdown, HTMLOptions opt = {}) {
  const md::Tree tree = doc::parseMarkdown(markdown);
  HtmlRenderer renderer(markdown, std::move(opt));
  renderer.reserveFootnoteIds(tree.root());
  renderer.children(tree.root());
  return renderer.takeBody();
}

struct MarkupCase {
  std::string_view markdown;
  std::string_view html;
};

}  // namespace pyx::html
