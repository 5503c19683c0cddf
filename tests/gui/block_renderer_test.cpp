/*
 * Turns short Markdown documents into widgets without a window, lays them out at a fixed width and
 * compares their text, styles and exact positions with expected values. Most tests go through the
 * fixture, which parses, builds and lays out in that order, because sizes and positions mean
 * nothing before the layout. They then collect the widgets of one type from the tree and measure
 * them relative to the block's own widget. Expected heights add up the space above, the content
 * and the space below. A few tests build table blocks, code lines, palettes or layouts directly,
 * where no document is needed.
 */
#include "gui/block_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/code_body.h"
#include "gui/highlight_theme.h"
#include "gui/layouts.h"
#include "gui/widget_probe.h"
#include "highlight/highlight.h"
#include "toolkit/button.h"
#include "toolkit/container.h"
#include "toolkit/image.h"
#include "toolkit/rectangle.h"
#include "toolkit/settings.h"
#include "toolkit/test_theme.h"
#include "toolkit/text_object.h"

namespace pyx::gui {
namespace {

namespace tk = toolkit;
using test::all;
using test::boxIn;
using test::layOut;
using test::textOf;

// The test theme's sizes: padding 10, body text 10 (a narrow character 5 wide, a line 13
// high), helper text 8, captions 6, no text insets.
constexpr float kPad = 10;
constexpr float kWidth = 600;

// theme_ comes first among the fields, so the test theme is in place before the others are
// constructed and outlives them. doc_ holds the document rendered last, which lets a test compare
// its blocks with the widgets. pal_ stays the same across renders within one test, so colour names
// given out earlier can still be looked up.
class BlockRendererTest : public ::testing::Test {
 protected:
  // The widgets of a document, laid out at kWidth.
  tk::WidgetList render(const std::string& markdown, const std::string& path = "doc.md") {
    doc_ = doc::parse(path, markdown);
    BlockRenderer r(doc_, pal_, nullptr);
    tk::WidgetList out = r.build();
    for (auto& w : out) layOut(*w, kWidth);
    return out;
  }
  // The one widget of a one-block document.
  std::unique_ptr<tk::Widget> one(const std::string& markdown, const std::string& path = "doc.md") {
    tk::WidgetList list = render(markdown, path);
    // EXPECT and not ASSERT, because a fatal assertion can only return from a void function. With
    // several widgets the failure is recorded and the first is still returned; an empty list gives
    // null.
    EXPECT_EQ(list.size(), 1u) << markdown;
    return list.empty() ? nullptr : std::move(list.front());
  }

  tk::test::UseTestTheme theme_;
  doc::Doc doc_;
  Palette pal_;
};

std::vector<std::string> textsOf(tk::Widget& w) {
  std::vector<std::string> out;
  for (tk::RichText* rt : all<tk::RichText>(w)) out.push_back(textOf(*rt));
  return out;
}

// Picks rectangles by their laid-out height of exactly 1, so it finds nothing useful before
// layOut. Panels, table frames and quote bars are left out by their greater height.
std::vector<tk::Rectangle*> rules(tk::Widget& w) {
  std::vector<tk::Rectangle*> out;
  for (tk::Rectangle* r : all<tk::Rectangle>(w)) {
    if (r->size().height == 1) out.push_back(r);
  }
  return out;
}

TEST_F(BlockRendererTest, OneWidgetPerBlockInOrder) {
  tk::WidgetList list =
      render("# T\n\npara\n\n- a\n\n```\nx\n```\n\n> q\n\n---\n\n<div>\n</div>\n");
  // The source has seven blocks: heading, paragraph, list, code, quote, break and raw HTML. The
  // assertion also guards the index into list below.
  ASSERT_EQ(list.size(), doc_.blocks.size());
  EXPECT_EQ(list.size(), 7u);
  EXPECT_EQ(textsOf(*list[1]), std::vector<std::string>{"para"});
}

TEST_F(BlockRendererTest, HeadingsByLevel) {
  struct Case {
    std::string markdown;
    std::string sizeName;
    bool rule;
    float above;
  };
  // Only levels one and two carry a rule, and from level four on the text has body size. The first
  // level has 8 above it, the others 20.
  const std::vector<Case> cases = {
      {"# One", "headingText", true, 8},          {"## Two", "subHeadingText", true, 20},
      {"### Three", "subHeadingText", false, 20}, {"#### Four", "text", false, 20},
      {"###### Six", "text", false, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    auto w = one(c.markdown);
    auto texts = all<tk::RichText>(*w);
    ASSERT_EQ(texts.size(), 1u);
    for (const auto& s : texts[0]->segments()) {
      const auto* t = s->as<tk::TextSegment>();
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->style.sizeName, c.sizeName);
      EXPECT_TRUE(t->style.bold);
      EXPECT_EQ(t->style.colorName, "foreground");
    }
    tk::Rect text = boxIn(*texts[0], *w);
    EXPECT_EQ(text.top(), c.above);
    auto lines = rules(*w);
    ASSERT_EQ(lines.size(), c.rule ? 1u : 0u);
    float bottom = text.bottom();
    if (c.rule) {
      tk::Rect rule = boxIn(*lines[0], *w);
      // The gap between text and rule is 10 + 4 = 14.
      EXPECT_EQ(rule.top(), text.bottom() + kPad + 4);
      EXPECT_EQ(rule.size.width, kWidth);
      bottom = rule.bottom();
    }
    EXPECT_EQ(w->size().height, bottom + 8);
  }
}

TEST_F(BlockRendererTest, HeadingKeepsInlineStylesAndLinks) {
  auto w = one("## A *b* `c` [d](https://d.example)");
  auto& segments = all<tk::RichText>(*w)[0]->segments();
  ASSERT_EQ(segments.size(), 7u);  // "A ", "b", " ", "c", " ", the link, the paragraph's end
  const auto* italic = segments[1]->as<tk::TextSegment>();
  const auto* code = segments[3]->as<tk::TextSegment>();
  ASSERT_TRUE(italic && code);
  EXPECT_TRUE(italic->style.italic && italic->style.bold);
  EXPECT_TRUE(code->style.monospace && code->style.bold);
  // Code inside a heading keeps the heading's size; only code blocks and raw HTML shrink to the
  // helper size.
  EXPECT_EQ(code->style.sizeName, "subHeadingText");
  const auto* link = segments[5]->as<tk::HyperlinkSegment>();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->style.colorName, "hyperlink");
  EXPECT_EQ(link->url, "https://d.example");
}

TEST_F(BlockRendererTest, HeadingWithoutPlainTextShowsItsSource) {
  // The heading's only content is an autolink. The angle brackets in the expected text show that
  // the source is displayed and not the link's label.
  auto w = one("# <https://a.example>");
  auto texts = all<tk::RichText>(*w);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(textOf(*texts[0]), "<https://a.example>");
  EXPECT_EQ(texts[0]->wrapping(), tk::Wrapping::Off);
}

TEST_F(BlockRendererTest, ParagraphTextAndSpacing) {
  struct Case {
    std::string markdown;
    std::string shown;
  };
  // A footnote reference shows its label in brackets whether or not the note is defined: the last
  // case defines n but not m, and both look alike.
  const std::vector<Case> cases = {
      {"Some ~~old~~ text", "Some old text"},
      {"a ~old~ b", "a ~old~ b"},  // single tildes are the conversion's business
      {"See[^note]", "See[note]"},
      {"See[^n] and[^m].\n\n[^n]: x", "See[n] and[m]."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    // Uses render and not one, since the defined footnote in the last case adds widgets after the
    // paragraph. Only the first widget is checked.
    tk::WidgetList list = render(c.markdown);
    ASSERT_FALSE(list.empty());
    auto texts = all<tk::RichText>(*list[0]);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(textOf(*texts[0]), c.shown);
    EXPECT_EQ(boxIn(*texts[0], *list[0]).top(), 0);
    // A paragraph has no space above its text and 10 below.
    EXPECT_EQ(list[0]->size().height, texts[0]->size().height + 10);
  }
}

TEST_F(BlockRendererTest, FootnoteSectionFollowsTheBlocks) {
  EXPECT_EQ(render("only[^x] text").size(), 1u);  // an undefined footnote makes no section

  tk::WidgetList list = render("Text[^a].\n\n[^a]: The note.\n\n    more of it\n");
  // The one note counts twice, because footnotes holds its blocks and the note has two paragraphs.
  ASSERT_EQ(doc_.footnotes.size(), 2u);
  // One paragraph, then the rule and the title, then the note's two blocks.
  ASSERT_EQ(list.size(), 1u + 2u + 2u);
  auto ruleLines = rules(*list[1]);
  ASSERT_EQ(ruleLines.size(), 1u);
  EXPECT_EQ(boxIn(*ruleLines[0], *list[1]).top(), 16);
  // 16 above the rule, 1 for the rule and 10 below make 27.
  EXPECT_EQ(list[1]->size().height, 16 + 1 + 10);
  auto title = all<tk::RichText>(*list[2]);
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(textOf(*title[0]), "Footnotes");
  EXPECT_TRUE(title[0]->segments()[0]->as<tk::TextSegment>()->style.bold);
  EXPECT_EQ(textsOf(*list[3]), std::vector<std::string>{"The note."});  // no label
}

TEST_F(BlockRendererTest, LinksCallTheLinkFunction) {
  // Builds the renderer here because render passes no link function. No layout is needed, as the
  // links are tapped through their segments and not by position.
  doc_ = doc::parse("doc.md", "# [Top](#top)\n\nSee <https://a.example>.\n\n- [other](other.md)\n");
  std::vector<std::string> opened;
  BlockRenderer r(doc_, pal_, nullptr, [&](const std::string& url) { opened.push_back(url); });
  tk::WidgetList list = r.build();
  for (auto& w : list) {
    for (tk::RichText* rt : all<tk::RichText>(*w)) {
      for (auto& s : rt->segments()) {
        if (auto* link = s->as<tk::HyperlinkSegment>()) link->onTapped(link->url);
      }
    }
  }
  // The addresses arrive as written, in document order: the fragment keeps its # and the relative
  // file is not resolved against the document's path.
  EXPECT_EQ(opened, (std::vector<std::string>{"#top", "https://a.example", "other.md"}));
}

TEST_F(BlockRendererTest, RawHtmlShowsVerbatimInSmallMonospace) {
  auto w = one("<div>\n  raw *x*\n</div>\n");
  auto texts = all<tk::RichText>(*w);
  ASSERT_EQ(texts.size(), 1u);
  ASSERT_EQ(texts[0]->segments().size(), 1u);
  const auto* t = texts[0]->segments()[0]->as<tk::TextSegment>();
  // Markup such as *x* stays as typed and the inner line ends are kept, but the block's last line
  // end is dropped.
  EXPECT_EQ(t->text, "<div>\n  raw *x*\n</div>");
  EXPECT_TRUE(t->style.monospace);
  EXPECT_EQ(t->style.sizeName, "helperText");
  EXPECT_EQ(texts[0]->wrapping(), tk::Wrapping::Word);
}

TEST_F(BlockRendererTest, ThematicBreakIsALineWithSpaceAround) {
  tk::WidgetList list = render("a\n\n***\n\nb");
  ASSERT_EQ(list.size(), 3u);
  auto lines = rules(*list[1]);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(boxIn(*lines[0], *list[1]), (tk::Rect{{0, 10}, {kWidth, 1}}));
  // The height is 10 above, 1 for the line and 12 below, 23 in all.
  EXPECT_EQ(list[1]->size().height, 10 + 1 + 12);
}

// ---- code --------------------------------------------------------------------------------

TEST_F(BlockRendererTest, CodePanelWithLanguage) {
  // The language label is a TextObject while the code lines are rich texts, which is how the test
  // tells them apart.
  auto w = one("```sh\necho one\necho two\necho three\n```\n");
  auto labels = all<tk::TextObject>(*w);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->text(), "sh");
  // The caption size, monospace.
  EXPECT_EQ(labels[0]->minSize(), (tk::Size{2 * 0.5f * 6, 1.3f * 6}));
  auto buttons = all<tk::Button>(*w);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->text(), "copy");
  buttons[0]->tap();  // without a window there is no clipboard: nothing happens

  auto lines = all<tk::RichText>(*w);
  // The button's label is a rich text too; the code lines follow it.
  std::vector<tk::RichText*> code(lines.end() - 4, lines.end());
  EXPECT_EQ(textOf(*code[0]), "echo one");
  EXPECT_EQ(textOf(*code[2]), "echo three");
  EXPECT_EQ(textOf(*code[3]), " ");  // the code's last line end leaves a blank line
  for (std::size_t i = 1; i < code.size(); ++i) {
    // Compared with a tolerance, because the tops are sums of line heights that need not be whole
    // numbers.
    EXPECT_FLOAT_EQ(boxIn(*code[i], *w).top(), boxIn(*code[i - 1], *w).bottom());  // they touch
  }
  for (const auto& s : code[0]->segments()) {
    const auto* t = s->as<tk::TextSegment>();
    EXPECT_TRUE(t->style.monospace);
    EXPECT_EQ(t->style.sizeName, "helperText");
  }
  auto panel = all<tk::Rectangle>(*w);
  ASSERT_FALSE(panel.empty());
  EXPECT_EQ(boxIn(*panel[0], *w).top(), 2);  // 2 above the panel
  // 12 is the space below the panel. Inside it, the last line ends 10 above the panel's lower
  // edge.
  EXPECT_EQ(w->size().height, boxIn(*panel[0], *w).bottom() + 12);
  EXPECT_EQ(boxIn(*code[3], *w).bottom(), boxIn(*panel[0], *w).bottom() - 10);
  EXPECT_EQ(boxIn(*code[0], *w).left(), 12);
}

TEST_F(BlockRendererTest, CodeWithoutLanguageHasNoHeader) {
  // Indented code and a fence without a language must give the same widgets. The blank line in the
  // middle and the one after the last line end both appear as a single space.
  for (const std::string markdown : {"    a\n\n    b\n", "```\na\n\nb\n```\n"}) {
    SCOPED_TRACE(markdown);
    auto w = one(markdown);
    EXPECT_TRUE(all<tk::TextObject>(*w).empty());
    EXPECT_TRUE(all<tk::Button>(*w).empty());
    EXPECT_EQ(textsOf(*w), (std::vector<std::string>{"a", " ", "b", " "}));
    auto lines = all<tk::RichText>(*w);
    EXPECT_EQ(lines[1]->size().height, lines[0]->size().height);  // an empty line keeps its height
  }
}

TEST_F(BlockRendererTest, UnknownLanguageStillShowsTheCode) {
  auto w = one("```no-such-language\nsome words\n```\n");
  // The label repeats the name from the fence even though it names no known language.
  EXPECT_EQ(all<tk::TextObject>(*w)[0]->text(), "no-such-language");
  std::vector<std::string> texts = textsOf(*w);
  // Only the last two texts are compared, which leaves out the copy button's label in front of
  // them.
  EXPECT_EQ(std::vector<std::string>(texts.end() - 2, texts.end()),
            (std::vector<std::string>{"some words", " "}));
}

TEST_F(BlockRendererTest, CodeColoursFollowTheAppliedTheme) {
  const std::string code = "int main(void) { return 0; }\n";
  // The expected colour is taken from the highlighter itself, so the test follows the style's
  // definition and holds no colour values of its own.
  auto tokens = highlight::tokenise(highlight::chooseLexer("c", code), code);
  ASSERT_TRUE(tokens && !tokens->empty());
  struct Case {
    std::shared_ptr<const tk::Theme> theme;
    const char* style;
  };
  std::vector<tk::Color> firstColours;
  for (const Case& c : {Case{tk::lightTheme(), "github"}, Case{tk::darkTheme(), "monokai"}}) {
    SCOPED_TRACE(c.style);
    // The theme is set before the block is built and highlighted, and each theme is paired with
    // the highlight style expected under it.
    tk::settings().setTheme(c.theme);
    auto w = one("```c\n" + code + "```\n");
    auto lines = all<tk::RichText>(*w);
    // The code is one line, followed by the blank line after its line end, so the second text from
    // the back is the code.
    tk::RichText* first = lines[lines.size() - 2];
    // Plain until the panel is first drawn; then coloured, measuring the same.
    EXPECT_EQ(first->segments().size(), 1u);
    float height = w->size().height;
    auto bodies = all<detail::CodeBody>(*w);
    ASSERT_EQ(bodies.size(), 1u);
    // Nothing is drawn in this test, so the highlighting is started by hand. The new layout
    // afterwards proves that the coloured segments take the same height as the plain text, so a
    // block does not move what follows it.
    bodies[0]->highlight();
    layOut(*w, kWidth);
    EXPECT_EQ(w->size().height, height);
    EXPECT_GT(first->segments().size(), 1u);
    // The segments joined must give back the code without its final line end, so splitting into
    // tokens loses no text.
    EXPECT_EQ(textOf(*first), code.substr(0, code.size() - 1));
    const auto* seg = first->segments()[0]->as<tk::TextSegment>();
    ASSERT_EQ(seg->text, (*tokens)[0].text);
    auto expected = highlight::styleNamed(c.style)->lookup((*tokens)[0].type).fg;
    ASSERT_TRUE(expected.has_value());
    // A segment carries a colour name and not a colour; the palette that the renderer was given
    // turns it back into the value.
    auto colour = pal_.find(seg->style.colorName);
    ASSERT_TRUE(colour.has_value()) << seg->style.colorName;
    EXPECT_EQ(*colour, (tk::Color{expected->r, expected->g, expected->b, 255}));
    firstColours.push_back(*colour);
  }
  // Guards against a panel that ignores the theme: the same token must differ between the light
  // and the dark style.
  EXPECT_NE(firstColours[0], firstColours[1]);
}

TEST_F(BlockRendererTest, CodeLinesEndEveryLineFeedAndTheCode) {
  doc::Doc d;
  BlockRenderer r(d, pal_, nullptr);
  for (const char* lang : {"python", "", "no-such-language"}) {
    SCOPED_TRACE(lang);
    std::vector<std::string> texts;
    // Calls codeLines directly, with an empty document, since only the splitting matters. "a =
    // 1\r\n\nb\n" has three line feeds and so gives four lines; the carriage return is dropped,
    // and each empty line becomes a space.
    for (auto& w : r.codeLines(lang, "a = 1\r\n\nb\n")) {
      texts.push_back(textOf(static_cast<tk::RichText&>(*w)));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"a = 1", " ", "b", " "}));
  }
}

TEST(Palette, NamesOneColourPerName) {
  Palette pal;
  // Having no colour, or one with zero alpha, falls back to the theme's own text colour and adds
  // no entry to the palette.
  EXPECT_EQ(pal.nameFor(std::nullopt), "foreground");
  EXPECT_EQ(pal.nameFor(tk::Color{1, 2, 3, 0}), "foreground");
  std::string a = pal.nameFor(tk::Color{0x10, 0x20, 0x30, 255});
  // The second colour swaps green and blue and the third differs by one step of blue, so a name
  // that mixed up or rounded the channels would collide.
  std::string b = pal.nameFor(tk::Color{0x10, 0x30, 0x20, 255});
  std::string c = pal.nameFor(tk::Color{0x10, 0x20, 0x31, 255});
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
  EXPECT_TRUE(a.starts_with("pyx:"));
  EXPECT_EQ(pal.nameFor(tk::Color{0x10, 0x20, 0x30, 255}), a);
  // Three distinct colours were named; the two fallbacks and the repeated request add nothing.
  EXPECT_EQ(pal.size(), 3u);
  EXPECT_EQ(pal.find(b), (tk::Color{0x10, 0x30, 0x20, 255}));
  // A theme name is not an entry of the palette, which is how a caller can tell the two kinds of
  // name apart.
  EXPECT_EQ(pal.find("foreground"), std::nullopt);
}

TEST(HighlightTheme, AnswersPaletteNamesAndPassesTheRestOn) {
  auto pal = std::make_shared<Palette>();
  std::string name = pal->nameFor(tk::Color{1, 2, 3, 255});
  HighlightTheme theme(tk::darkTheme(), pal);
  // A palette name gives its exact colour, here asked for in the light variant over a dark base
  // theme.
  EXPECT_EQ(theme.color(name, tk::Variant::Light), (tk::Color{1, 2, 3, 255}));
  EXPECT_EQ(theme.color("separator", tk::Variant::Light),
            tk::darkTheme()->color("separator", tk::Variant::Light));
  EXPECT_EQ(theme.size("padding"), tk::darkTheme()->size("padding"));
}

// ---- images --------------------------------------------------------------------------------

TEST_F(BlockRendererTest, ImageLinesShowTheFileBesideTheDocument) {
  struct Case {
    std::string markdown;
    std::string file;
  };
  // Relative paths start from the document's directory and are tidied: docs/ with ../up.png gives
  // up.png. An absolute path stays as it is, and the title and the spaces around the image are
  // ignored. In the last case the upper-case scheme is read as a relative path, whose double slash
  // becomes one.
  const std::vector<Case> cases = {
      {"![Logo](img/logo.png)", "docs/img/logo.png"},
      {"  ![Logo](/srv/logo.png \"The title\")  ", "/srv/logo.png"},
      {"![](../up.png)", "up.png"},
      {"![x](HTTP://a.example/p.png)", "docs/HTTP:/a.example/p.png"},  // schemes are exact
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    auto w = one(c.markdown, "docs/guide.md");
    auto images = all<tk::Image>(*w);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->path(), c.file);
    EXPECT_GE(images[0]->size().width, 240);
    EXPECT_EQ(images[0]->size().height, 160);
    EXPECT_EQ(boxIn(*images[0], *w).top(), 4);
    // 4 above, the fixed image height of 160 and 12 below make 176.
    EXPECT_EQ(w->size().height, 4 + 160 + 12);
  }
}

TEST_F(BlockRendererTest, RemoteImagesAreNamedNotFetched) {
  auto w = one("![Logo](https://a.example/l.png)", "docs/guide.md");
  EXPECT_TRUE(all<tk::Image>(*w).empty());
  auto texts = all<tk::RichText>(*w);
  ASSERT_EQ(texts.size(), 1u);
  // The line shows the alternative text, two spaces and the address. No image widget is made for
  // it.
  EXPECT_EQ(textOf(*texts[0]), "[image] Logo  https://a.example/l.png");
  EXPECT_TRUE(texts[0]->segments()[0]->as<tk::TextSegment>()->style.monospace);
  EXPECT_EQ(w->size().height, texts[0]->size().height + 10);
}

TEST_F(BlockRendererTest, ImagesAmongTextAreNotImageLines) {
  // Text after the image makes the line an ordinary paragraph. In the second case the space in the
  // address keeps Markdown from reading it as an image at all.
  for (const std::string markdown : {"![a](b.png) and text", "![a](b c.png)"}) {
    SCOPED_TRACE(markdown);
    auto w = one(markdown);
    EXPECT_TRUE(all<tk::Image>(*w).empty());
    EXPECT_EQ(all<tk::RichText>(*w).size(), 1u);
  }
}

// ---- tables --------------------------------------------------------------------------------

TEST_F(BlockRendererTest, TableCellsFollowTheHeader) {
  auto w = one("| a | b |\n|:-:|--:|\n| 1 | 2 | 3 |\n| x |\n");
  // The header sets two columns: the third cell of the first row is dropped, and the short second
  // row is filled up with an empty cell.
  EXPECT_EQ(textsOf(*w), (std::vector<std::string>{"a", "b", "1", "2", "x", ""}));
  auto texts = all<tk::RichText>(*w);
  auto frames = all<tk::Rectangle>(*w);
  ASSERT_EQ(frames.size(), 6u);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    const auto* t = texts[i]->segments()[0]->as<tk::TextSegment>();
    bool header = i < 2;
    EXPECT_EQ(t->style.bold, header);
    EXPECT_EQ(t->style.alignment, i % 2 == 0 ? tk::Alignment::Center : tk::Alignment::Trailing);
    EXPECT_EQ(frames[i]->fillColor(),
              header ? tk::themeColor("inputBackground") : tk::Color::transparent());
    // Equal cells in two columns, padding between them, the text inset in its frame.
    EXPECT_EQ(frames[i]->size(), frames[0]->size());
    tk::Rect f = boxIn(*frames[i], *w);
    EXPECT_EQ(f.left(), i % 2 == 0 ? 0 : frames[0]->size().width + kPad);
    // Cells come row by row, so i / 2 is the row and i % 2 the column. For i = 3 that is row 1,
    // column 1: one frame height and one padding further down, one frame width and one padding to
    // the right.
    EXPECT_EQ(f.top(), 2 + static_cast<float>(i / 2) * (frames[0]->size().height + kPad));
    EXPECT_EQ(boxIn(*texts[i], *w).origin, (f.origin + tk::Point{8, 6}));
  }
  // Three rows have two gaps between them: 2 above, three frames, 20 of padding and 12 below.
  EXPECT_EQ(w->size().height, 2 + 3 * frames[0]->size().height + 2 * kPad + 12);
}

TEST_F(BlockRendererTest, ColumnAlignment) {
  doc::Block table;
  table.aligns = {"left", "", "CENTER", "Right", "middle"};
  // There is one more expectation than there are columns: index 5 lies past the end of aligns and
  // must still give Leading, as do the empty and the unknown name. Case does not matter.
  const std::vector<tk::Alignment> expected = {tk::Alignment::Leading, tk::Alignment::Leading,
                                               tk::Alignment::Center,  tk::Alignment::Trailing,
                                               tk::Alignment::Leading, tk::Alignment::Leading};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(columnAlignment(table, k), expected[k]) << k;
  }
}

TEST_F(BlockRendererTest, TableWithoutCellsIsAnEmptyLine) {
  doc::Doc d;
  doc::Block table;
  table.kind = doc::Kind::Table;
  // The block is made by hand, with two rows and no cells. With zero columns there is nothing to
  // lay out as a grid, so one empty text stands in for the table.
  table.rows = {{}, {}};
  BlockRenderer r(d, pal_, nullptr);
  auto w = r.table(table);
  auto texts = all<tk::RichText>(*w);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(textOf(*texts[0]), "");
}

// ---- lists and quotes ----------------------------------------------------------------------

TEST_F(BlockRendererTest, ListMarkers) {
  struct Case {
    std::string markdown;
    std::vector<std::string> markers;
  };
  // A list that starts at 0 is numbered from 1. A check box takes the place of the number, but the
  // item still counts, so the third item of the mixed list shows "3.".
  const std::vector<Case> cases = {
      {"3. a\n4. b\n", {"3.", "4."}},
      {"0. a\n1. b\n", {"1.", "2."}},
      {"- a\n- b\n", {"\u2022", "\u2022"}},
      {"1. [x] a\n2. [ ] b\n3. c\n", {"\u2611", "\u2610", "3."}},
      {"- [x] done\n- [ ] open\n", {"\u2611", "\u2610"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    auto w = one(c.markdown);
    std::vector<std::string> markers;
    for (tk::TextObject* m : all<tk::TextObject>(*w)) markers.push_back(m->text());
    EXPECT_EQ(markers, c.markers);
  }
  // Numbers are monospace: "1." is as wide as any other number of its length.
  auto w = one("1. a\n");
  EXPECT_EQ(all<tk::TextObject>(*w)[0]->minSize().width, 2 * 0.5f * 10);
}

TEST_F(BlockRendererTest, ListItemBlocksSitIndentedBelowTheirItem) {
  auto w = one("- first\n\n  second\n- third\n");
  auto markers = all<tk::TextObject>(*w);
  auto texts = all<tk::RichText>(*w);
  ASSERT_EQ(markers.size(), 2u);
  ASSERT_EQ(textsOf(*w), (std::vector<std::string>{"first", "second", "third"}));
  tk::Rect marker = boxIn(*markers[0], *w);
  tk::Rect first = boxIn(*texts[0], *w);
  tk::Rect second = boxIn(*texts[1], *w);
  EXPECT_EQ(marker.left(), 8);  // the list's own indent
  EXPECT_EQ(marker.top(), 2);
  // The text starts 18 to the right of the marker: a gap of 8 and the padding of 10.
  EXPECT_EQ(first.left(), marker.right() + 8 + kPad);
  // Further blocks of an item are indented by a fixed 20 from the marker, at 28 here, and do not
  // line up with the first text.
  EXPECT_EQ(second.left(), marker.left() + 20);
  EXPECT_EQ(second.top(), first.bottom() + kPad + 2);
  // The 10 is the space below a paragraph, which "second" brings along inside the item; the
  // padding then separates the items.
  EXPECT_EQ(boxIn(*texts[2], *w).top(), boxIn(*texts[1], *w).bottom() + 10 + kPad);
}

TEST_F(BlockRendererTest, MarkersSitOnTheFirstLineOfLongItems) {
  std::string words;
  // Makes 410 characters, about 2050 units at 5 each, so the text needs at least four lines at a
  // width of 600.
  for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
  for (const char* start : {"- ", "1. ", "- [x] "}) {
    auto w = one(start + words + "\n");
    auto marker = all<tk::TextObject>(*w).at(0);
    auto text = all<tk::RichText>(*w).at(0);
    ASSERT_GT(boxIn(*text, *w).size.height, 3 * 13.0f) << start;  // several lines
    EXPECT_EQ(boxIn(*marker, *w).top(), 2) << start;
    // The marker keeps its own height; stretched to the height of the item, it could end up beside
    // a middle line.
    EXPECT_EQ(marker->size().height, marker->minSize().height) << start;
  }
  // A one-line item is as high as its marker and the marker's room above it, 2 + 13.
  auto w = one("- a\n");
  EXPECT_EQ(boxIn(*all<tk::RichText>(*w).at(0), *w).bottom(), 15);
}

TEST_F(BlockRendererTest, NestedQuotesShowTwoBars) {
  auto w = one("> outer\n>\n> > inner\n");
  std::vector<tk::Rectangle*> bars;
  for (tk::Rectangle* r : all<tk::Rectangle>(*w)) {
    // Quote bars are told from other rectangles by their laid-out width of 3. The outer bar is
    // found before the inner one.
    if (r->size().width == 3) bars.push_back(r);
  }
  ASSERT_EQ(bars.size(), 2u);
  auto texts = all<tk::RichText>(*w);
  ASSERT_EQ(texts.size(), 2u);
  tk::Rect outer = boxIn(*bars[0], *w);
  tk::Rect inner = boxIn(*bars[1], *w);
  EXPECT_EQ(outer.left(), 0);
  EXPECT_EQ(outer.size.height, w->size().height - 12);  // the whole quote, not its spacing
  EXPECT_EQ(boxIn(*texts[0], *w).left(), 3 + kPad + 12);
  EXPECT_EQ(inner.left(), boxIn(*texts[0], *w).left());
  // Each level moves the text by 3 + 10 + 12 = 25, so the outer text starts at 25, where the inner
  // bar stands, and the inner text at 50.
  EXPECT_EQ(boxIn(*texts[1], *w).left(), inner.left() + 3 + kPad + 12);
}

// ---- layouts -------------------------------------------------------------------------------

TEST(Layouts, TightLinesStackWithoutGaps) {
  // These tests run without the fixture, so each sets the test theme itself, before any text is
  // measured.
  tk::test::UseTestTheme theme;
  tk::WidgetList lines;
  for (const char* text : {"short", "a line long enough to wrap at sixty units", ""}) {
    auto rt = plainCodeLine(text);
    lines.push_back(std::move(rt));
  }
  tk::Container box(std::make_unique<TightLines>(), std::move(lines));
  layOut(box, 60);
  float y = 0;
  for (const auto& child : box.children()) {
    EXPECT_EQ(child->position(), (tk::Point{0, y}));
    EXPECT_EQ(child->size().width, 60);
    // Each line must start exactly where the one before it ended, including the wrapped line and
    // the empty one.
    y += child->size().height;
  }
  EXPECT_GT(box.children()[1]->size().height, box.children()[0]->size().height);
  EXPECT_EQ(box.size().height, y);
  tk::Size min = box.minSize();
  // Asked for after the layout, the minimum height counts the lines as wrapped at 60 units.
  EXPECT_EQ(min.height, y);
}

TEST(Layouts, SideWidthKeepsItsWidth) {
  tk::test::UseTestTheme theme;
  auto child = std::make_unique<tk::Rectangle>();
  child->setMinSize({400, 500});
  // The container takes ownership of the child, so a plain pointer is kept to look at it
  // afterwards.
  tk::Widget* c = child.get();
  tk::Container side(std::make_unique<SideWidth>(220), tk::widgets(std::move(child)));
  // The child's own minimum of 400 by 500 is not passed on: the width is the one given to the
  // layout, and the height is 120.
  EXPECT_EQ(side.minSize(), (tk::Size{220, 120}));
  side.resize({900, 700});
  EXPECT_EQ(c->position(), (tk::Point{0, 0}));
  // Of the 900 units offered the child gets only 220, while its height follows the container.
  EXPECT_EQ(c->size(), (tk::Size{220, 700}));
}

}  // namespace
}  // namespace pyx::gui
