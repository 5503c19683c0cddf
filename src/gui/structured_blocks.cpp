// Image lines, tables, lists and quotes. Lists and quotes call block() for what they contain,
// so they nest to any depth.
#include <re2/re2.h>

#include <algorithm>
#include <cctype>

#include "doc/text.h"
#include "gui/block_renderer.h"
#include "gui/layouts.h"
#include "sys/path.h"
#include "toolkit/container.h"
#include "toolkit/image.h"
#include "toolkit/rectangle.h"
#include "toolkit/settings.h"
#include "toolkit/text_object.h"

namespace pyx::gui {

namespace {

namespace tk = toolkit;

// A paragraph that is one image: the alternative text (1) and the target (2), with an optional
// title that is ignored.
const RE2& imageLinePattern() {
  // Built once, on first use. The alternative text may be empty, but the target ends at the first
  // space or closing bracket: "![a](x.png "t")" gives "a" and "x.png", while a path with a space
  // in it does not match and the paragraph is no image line.
  static const RE2 kPattern(R"re(^\s*!\[([^\]]*)\]\(\s*([^)\s]+)(?:\s+"[^"]*")?\s*\)\s*$)re");
  return kPattern;
}

constexpr tk::Size kImageMinimum{240, 160};
constexpr tk::Insets kImageInsets{4, 12, 0, 0};
constexpr tk::Insets kRemoteImageInsets{0, 10, 0, 0};
constexpr tk::Insets kCellInsets{6, 6, 8, 8};
constexpr tk::Insets kMarkerInsets{2, 0, 0, 8};
constexpr tk::Insets kNestedGap{2, 0, 0, 0};
constexpr tk::Insets kNestedIndent{0, 0, 20, 0};
constexpr tk::Insets kListInsets{0, 0, 8, 0};
constexpr tk::Insets kQuoteInsets{0, 0, 12, 0};
// A width but no height: the bar takes its height from the layout it is put in, beside the quoted
// text.
constexpr tk::Size kQuoteBar{3, 0};

bool isWebAddress(std::string_view target) {
  return target.starts_with("http://") || target.starts_with("https://");
}

}  // namespace

// A task box wins over a number or bullet. The index i counts from 0 and is added to the list's
// start, where a start below 1 counts as 1: start 5 and i 2 give "7.", start 0 and i 0 give "1.".
std::string listMarker(const doc::Block& list, const doc::Item& item, std::size_t i) {
  if (item.task == 1) return "\xE2\x98\x91";  // ☑
  if (item.task == 0) return "\xE2\x98\x90";  // ☐
  if (!list.ordered) return "\xE2\x80\xA2";   // •
  std::int64_t n = static_cast<std::int64_t>(i) + (list.start < 1 ? 1 : list.start);
  return std::to_string(n) + ".";
}

namespace {

// Depth first, so the text found is the first in child order; the widget tree keeps ownership of
// it. Null when there is none.
tk::RichText* firstRichText(tk::Widget& w) {
  if (auto* text = dynamic_cast<tk::RichText*>(&w)) return text;
  for (const auto& child : w.children()) {
    if (auto* text = firstRichText(*child)) return text;
  }
  return nullptr;
}

}  // namespace

// Null unless the trimmed text is one image and nothing else, so a caller must check the result
// before using it.
std::unique_ptr<tk::Widget> BlockRenderer::standaloneImage(std::string_view src) {
  std::string alt;
  std::string target;
  if (!RE2::FullMatch(doc::trimSpace(src), imageLinePattern(), &alt, &target)) return nullptr;
  // Exact prefixes: "HTTP://x" is taken for a relative path, as it is everywhere else.
  if (!target.starts_with("/") && !isWebAddress(target)) {
    // A relative target counts from the directory of the document, not from the process's working
    // directory.
    target = sys::joinPath(sys::dirName(doc_.path), target);
  }
  if (isWebAddress(target)) {
    // Never fetched: the address is shown instead.
    return tk::padded(kRemoteImageInsets, plainBlock("[image] " + alt + "  " + target));
  }
  auto image = std::make_unique<tk::Image>(target);
  image->setMinSize(kImageMinimum);
  return tk::padded(kImageInsets, std::move(image));
}

// A column past the end of the alignments, or with an unknown word, is leading. The comparison
// ignores case, and the lambda takes unsigned char because tolower is undefined for negative
// values.
tk::Alignment columnAlignment(const doc::Block& table, std::size_t k) {
  if (k >= table.aligns.size()) return tk::Alignment::Leading;
  std::string a = table.aligns[k];
  std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return std::tolower(c); });
  if (a == "right") return tk::Alignment::Trailing;
  if (a == "center") return tk::Alignment::Center;
  return tk::Alignment::Leading;
}

// The header alone sets the column count when there is one; otherwise the widest row does. The
// cells go to the grid as one flat list, row after row, so each row must supply exactly cols of
// them.
std::unique_ptr<tk::Widget> BlockRenderer::table(const doc::Block& b) {
  std::size_t cols = b.header.size();
  if (cols == 0) {
    for (const auto& row : b.rows) cols = std::max(cols, row.size());
  }
  if (cols == 0) return plainBlock("");
  tk::WidgetList cells;
  cells.reserve(cols * (b.rows.size() + 1));
  // Copied, the cells of a row are separated by tabs.
  auto add = [&](std::unique_ptr<tk::Widget> w, std::size_t k) {
    if (k > 0) {
      // The text sits inside the cell's frame and padding, so it has to be searched for. Column 0
      // gets no tab, as nothing precedes it in its row.
      if (auto* text = firstRichText(*w)) text->setCopyLead("\t", "");
    }
    cells.push_back(std::move(w));
  };
  for (std::size_t j = 0; j < b.header.size(); ++j) {
    add(cell(b.header[j], true, columnAlignment(b, j)), j);
  }
  for (const auto& row : b.rows) {
    for (std::size_t k = 0; k < cols; ++k) {
      // Short rows are filled with empty cells and long ones cut: with 3 columns, a row of 2 gets
      // one empty cell and a row of 4 loses its last. Without the filling, later cells would slide
      // into the wrong columns.
      add(cell(k < row.size() ? row[k] : std::string(), false, columnAlignment(b, k)), k);
    }
  }
  return tk::grid(static_cast<int>(cols), std::move(cells));
}

std::unique_ptr<tk::Widget> BlockRenderer::cell(std::string text, bool header,
                                                tk::Alignment alignment) {
  tk::TextStyle style;
  style.bold = header;
  style.alignment = alignment;
  tk::Segments one;
  // The style is moved into the segment, so it must be complete by here.
  one.push_back(std::make_unique<tk::TextSegment>(std::move(text), std::move(style)));
  auto content = std::make_unique<tk::RichText>(std::move(one));
  content->setWrapping(tk::Wrapping::Word);
  auto frame = std::make_unique<tk::Rectangle>(header ? tk::themeColor("inputBackground")
                                                      : tk::Color::transparent());
  frame->setStrokeColor(tk::themeColor("separator"));
  frame->setStrokeWidth(1);
  return tk::stack(tk::widgets(std::move(frame), tk::padded(kCellInsets, std::move(content))));
}

// Each item adds one row of marker and text to the column, then a row for each block nested in it,
// which block() renders and which may be a list again.
std::unique_ptr<tk::Widget> BlockRenderer::list(const doc::Block& b) {
  auto column = tk::vbox();
  for (std::size_t i = 0; i < b.items.size(); ++i) {
    const doc::Item& item = b.items[i];
    std::string mark = listMarker(b, item, i);
    auto marker = std::make_unique<tk::TextObject>(mark, tk::themeColor("foreground"),
                                                   tk::themeSize("text") * textScale_);
    marker->setMonospace(b.ordered);
    std::unique_ptr<tk::Widget> content;
    if (!doc::trimSpace(item.src).empty()) {
      content = richText(item.src);
    } else {
      // An item without text still gets an empty RichText: the cast below relies on the type, and
      // the item's marker needs a piece to be copied with.
      content = std::make_unique<tk::RichText>();
    }
    // The marker is a separate widget that is no RichText, so copying would lose it; the prefix
    // brings it back. A third ordered item "x" is copied as a new line and "3. x". The cast is
    // unchecked, so richText() has to go on returning a RichText.
    static_cast<tk::RichText&>(*content).setCopyLead("\n", mark + " ");
    // The marker keeps its own height at the top, beside the item's first line, however many
    // lines the item wraps to.
    auto markerColumn = std::make_unique<tk::Container>(
        std::make_unique<TightLines>(), tk::widgets(tk::padded(kMarkerInsets, std::move(marker))));
    column->addWidget(tk::border(nullptr, nullptr, std::move(markerColumn), nullptr,
                                 tk::widgets(std::move(content))));
    for (const doc::Block& nested : item.blocks) {
      column->addWidget(tk::padded(kNestedGap, tk::padded(kNestedIndent, block(nested))));
    }
  }
  return tk::padded(kListInsets, std::move(column));
}

std::unique_ptr<tk::Widget> BlockRenderer::quote(const doc::Block& b) {
  auto bar = std::make_unique<tk::Rectangle>(tk::themeColor("separator"));
  bar->setMinSize(kQuoteBar);
  auto column = tk::vbox();
  // The children go through block() as top-level ones do, so a quote inside a quote gets a bar of
  // its own, within the outer one's inset.
  for (const doc::Block& child : b.children) column->addWidget(block(child));
  return tk::border(nullptr, nullptr, std::move(bar), nullptr,
                    tk::widgets(tk::padded(kQuoteInsets, std::move(column))));
}

}  // namespace pyx::gui
