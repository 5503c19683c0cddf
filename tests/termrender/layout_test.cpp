// Layout under a width: no line wider than the wrap width, whatever the document holds, and no
// text lost on the way.
#include "render_helpers.h"

namespace pyx::termrender {
namespace {

using testing::lines;
using testing::render;
using testing::withoutEscapes;

// Gathers into one source what is hardest to fit in a narrow width: an address without spaces,
// scripts written without spaces, long code lines, deep nesting and wide tables.
// WrappingLosesNoText looks for literal pieces of this text, so a change of wording here can need
// the same change there.
std::string demandingDocument() {
  std::string doc =
      "# A heading that is much longer than the narrowest widths we lay out\n\n"
      "Plain text with a https://example.com/an/extremely/long/address/that/cannot/break/"
      "anywhere/at/all/because/it/has/no/spaces/in/it/whatsoever and more words after it.\n\n"
      "中文文本没有空格也必须在宽度处换行，日本語の文章も同じように折り返されるべきです。"
      "한국어 문장도 마찬가지입니다. Emoji 😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀.\n\n"
      "| column one | column two | column three | column four | column five | column six |\n"
      "|---|:-:|--:|---|---|---|\n"
      "| a rather long cell of text | 中文单元格内容很长 | 12345678901234567890 | x | y | "
      "https://example.com/long/url/in/a/cell |\n"
      "| short | `code in cell` | **bold** | *it* | ~~s~~ | z |\n\n"
      "```cpp\n"
      "int main() { return some_function_with_a_long_name(argument_one, argument_two, "
      "argument_three); }\n"
      "\t\tconst char* s = \"中文字符串中文字符串中文字符串中文字符串中文字符串中文字符串\";\n"
      "```\n\n"
      "Term with a long definition\n: The definition text goes on and on well past the width "
      "of the screen so that it must wrap.\n\n";
  // Deep nesting: lists inside quotes inside lists.
  std::string prefix;
  // Two more spaces for each item put it inside the one before. By level 11 the source indentation
  // alone is 22 columns, close to the narrowest width tested, 24.
  for (int depth = 0; depth < 12; ++depth) {
    doc += prefix + "- level " + std::to_string(depth) +
           " item text that is long enough to wrap at sixty columns wide\n";
    prefix += "  ";
  }
  doc += "\n";
  // The depth has to rise: a line with fewer marks than the one before would be read as a
  // continuation of the deeper paragraph, not as a quote of its own.
  for (int depth = 1; depth <= 20; ++depth) {
    doc += std::string(static_cast<std::size_t>(depth), '>') + " quote depth " +
           std::to_string(depth) + " with some words to wrap around the edge\n";
  }
  // The blank line closes the quotes; without it the table's first line would continue their last
  // paragraph.
  doc += "\n| " + std::string("c |") + "\n|---|\n| x |\n\n";
  // A table with more columns than can be drawn with borders in sixty columns.
  std::string head = "|", rule = "|", row = "|";
  // Bordered cells with a space on each side and one character need 25 * 3 + 26 = 101 columns.
  for (int c = 0; c < 25; ++c) {
    head += " h" + std::to_string(c) + " |";
    rule += "---|";
    row += " v" + std::to_string(c) + " |";
  }
  // A table is recognised only if the header and the rule have the same number of cells, which is
  // why the three lines grow in one loop.
  doc += head + "\n" + rule + "\n" + row + "\n";
  return doc;
}

TEST(Layout, NoLineWiderThanTheWrapWidth) {
  const std::string doc = demandingDocument();
  for (int width : {60, 40, 24}) {
    for (ColourMode mode : {ColourMode::None, ColourMode::TrueColour}) {
      const std::string out = render(doc, "dark", width, mode);
      for (const std::string& line : lines(out)) {
        // Measured in terminal columns after the escapes are gone, so a Chinese character counts
        // two and a colour sequence nothing.
        EXPECT_LE(termtext::displayWidth(withoutEscapes(line)), static_cast<std::size_t>(width))
            << "width " << width << ": " << withoutEscapes(line);
      }
    }
  }
}

TEST(Layout, WrappingLosesNoText) {
  const std::string out = withoutEscapes(render(demandingDocument(), "dark", 60));
  std::string joined;
  for (const std::string& line : lines(out)) {
    for (char c : line) {
      // Without spaces and line ends a wrapped text is whole again, whatever the break point.
      // Quote bars and table borders stay in, so a piece sought inside those must not be split by
      // one.
      if (c != ' ') joined += c;
    }
  }
  // The pieces are written as they look without spaces. "h24:v24" stands for the last column of
  // the 25-column table, expected as header and value joined by a colon.
  for (std::string_view part :
       {"https://example.com/an/extremely/long/address/that/cannot/break/anywhere",
        "中文文本没有空格也必须在宽度处换行", "argument_three);}", "level11item", "quotedepth20",
        "v24", "h24:v24"}) {
    EXPECT_NE(joined.find(part), std::string::npos) << part;
  }
}

TEST(Layout, WidthZeroDoesNotWrap) {
  // A single word far longer than the default 80 columns: both the break at spaces and the break
  // inside a word would show up in the exact comparison.
  const std::string words(300, 'w');
  const std::string out = render("text " + words + " end", "dark", 0, ColourMode::None);
  EXPECT_EQ(out, "\n  text " + words + " end\n\n");
}

}  // namespace
}  // namespace pyx::termrender
