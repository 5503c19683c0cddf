#include "gui/part_widgets.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "doc/parsed.h"
#include "gui/alert_look.h"
#include "gui/code_body.h"
#include "gui/document_blocks.h"
#include "gui/document_column.h"
#include "gui/highlight_theme.h"
#include "gui/layouts.h"
#include "gui/part_text.h"
#include "gui/selection.h"
#include "gui/widget_probe.h"
#include "gui/zoom_theme.h"
#include "highlight/highlight.h"
#include "html/html.h"
#include "sys/path.h"
#include "termrender/colour.h"
#include "toolkit/button.h"
#include "toolkit/container.h"
#include "toolkit/context.h"
#include "toolkit/rectangle.h"
#include "toolkit/settings.h"
#include "toolkit/table.h"
#include "toolkit/test_theme.h"
#include "toolkit/text_object.h"

namespace pyx::gui {
namespace {

namespace tk = toolkit;
using test::all;
using test::boxIn;
using test::drawnText;
using test::layOut;
using test::QuietPainter;
using test::textOf;

// The test theme's sizes: padding 10, body text 10 (a narrow character 5 wide, a line 13
// high), helper text 8, captions 6, no text insets.
constexpr float kPad = 10;
constexpr float kWidth = 600;

class PartWidgetsTest : public ::testing::Test {
 protected:
  // The widgets of every part of a document, laid out at kWidth.
  tk::WidgetList render(const std::string& markdown, const std::string& path = "doc.md") {
    doc_ = doc::parseDoc(path, markdown);
    parts_ = partsOf(*doc_);
    PartWidgets maker(
        context(), pal_, [this](const std::string& url) { opened_.push_back(url); },
        [this](const std::string& text) { copied_.push_back(text); });
    tk::WidgetList out;
    for (const Part& part : parts_.parts) {
      out.push_back(maker.make(part));
      layOut(*out.back(), kWidth);
    }
    return out;
  }
  // The one widget of a one-block document.
  std::unique_ptr<tk::Widget> one(const std::string& markdown, const std::string& path = "doc.md") {
    tk::WidgetList list = render(markdown, path);
    EXPECT_EQ(list.size(), 1u) << markdown;
    return list.empty() ? nullptr : std::move(list.front());
  }
  WalkContext context() const { return {doc_->source, sys::dirName(doc_->path)}; }

  tk::test::UseTestTheme theme_;
  std::shared_ptr<const doc::ParsedDoc> doc_;
  Parts parts_;
  Palette pal_;
  std::vector<std::string> opened_;
  std::vector<std::string> copied_;
};

// The texts of the pieces a reader sees in a widget: its rich texts, controls left out.
std::vector<std::string> textsOf(tk::Widget& w) {
  std::vector<std::string> out;
  for (tk::RichText* rt : textPieces(w)) out.push_back(textOf(*rt));
  return out;
}

std::vector<tk::Rectangle*> rules(tk::Widget& w) {
  std::vector<tk::Rectangle*> out;
  for (tk::Rectangle* r : all<tk::Rectangle>(w)) {
    if (r->size().height == 1) out.push_back(r);
  }
  return out;
}

// The segments of the first rich text of a widget.
const tk::Segments& segmentsOf(tk::Widget& w) {
  return textPieces(w).at(0)->segments();
}

// Words split at white space, so that texts are compared word for word.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The words of the exported page's body, as a browser shows them.
std::vector<std::string> pageWords(const doc::ParsedDoc& d) {
  std::string page = html::html(d.path, d.tree, d.source, {});
  std::size_t from = page.find("<main");
  from = page.find('>', from) + 1;
  std::string body = page.substr(from, page.find("</main>") - from);
  // Blocks end their words; inline markup does not.
  std::string text = std::regex_replace(
      body,
      std::regex("</?(p|h[1-6]|li|ul|ol|table|thead|tbody|tr|td|th|pre|div|dl|dt|dd|"
                 "blockquote|section|hr|br)\\b[^>]*>"),
      "\n");
  text = std::regex_replace(text, std::regex("<[^>]*>"), "");
  for (auto [entity, value] :
       {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&#34;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
    text = std::regex_replace(text, std::regex(entity), value);
  }
  return words(text);
}

// ---- every kind of node, alone and nested -------------------------------------------------

// Each node kind the parser makes, on its own and inside a list item inside a quote: the
// words a reader sees, in order, by piece of text.
TEST_F(PartWidgetsTest, EveryKindIsDrawnAloneAndInsideAListItemInsideAQuote) {
  struct Case {
    const char* name;
    std::string markdown;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"paragraph", "Some *text*.\n", {"Some text."}},
      {"ATX heading", "## A heading\n", {"A heading"}},
      {"setext heading", "Title\n=====\n", {"Title"}},
      {"fenced code", "```sh\necho hi\n```\n", {"echo hi", " "}},
      {"indented code", "    code line\n", {"code line", " "}},
      {"HTML block", "<div>\nraw *x*\n</div>\n", {"<div>", "raw *x*", "</div>"}},
      {"table", "| a | b |\n|---|--:|\n| 1 | `2` |\n", {"a", "b", "1", "2"}},
      {"bullet list", "- one\n- two\n", {"one", "two"}},
      {"ordered list", "3. three\n4. four\n", {"three", "four"}},
      {"task list", "- [x] done\n- [ ] open\n", {"done", "open"}},
      {"quote", "> quoted\n", {"quoted"}},
      {"thematic break", "***\n", {}},
      {"definition list", "Term\n: The definition.\n", {"Term", "The definition."}},
      {"strikethrough", "a ~~b~~ c\n", {"a b c"}},
      {"autolink", "See www.example.com now\n", {"See www.example.com now"}},
      {"raw inline HTML", "x<sup>2</sup>\n", {"x<sup>2</sup>"}},
  };
  auto nested = [](const std::string& markdown) {
    std::string out;
    std::istringstream in(markdown);
    bool first = true;
    for (std::string line; std::getline(in, line);) {
      out += (first ? "> - " : ">   ") + line + "\n";
      first = false;
    }
    return out;
  };
  for (const Case& c : cases) {
    for (bool inside : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inside ? " (nested)" : ""));
      auto w = one(inside ? nested(c.markdown) : c.markdown);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(textsOf(*w), c.pieces);
      EXPECT_GT(w->size().height, 0);
      // Drawn, in order, among the markers and controls around them.
      std::string drawn = drawnText(*w);
      std::size_t at = 0;
      for (std::string piece : c.pieces) {
        std::erase_if(piece, [](char ch) { return ch == ' ' || ch == '\n'; });
        at = drawn.find(piece, at);
        ASSERT_NE(at, std::string::npos) << "not drawn: " << piece << " in " << drawn;
        at += piece.size();
      }
      if (!inside) continue;
      // The quote's bar beside everything, the item's marker beside its first block.
      bool bar = false;
      for (tk::Rectangle* r : all<tk::Rectangle>(*w)) bar = bar || r->size().width == 3;
      EXPECT_TRUE(bar);
      EXPECT_FALSE(all<tk::TextObject>(*w).empty());
    }
  }
}

TEST_F(PartWidgetsTest, OnePartPerTopLevelBlockThenTheNotes) {
  tk::WidgetList list = render(
      "# T\n\npara[^n]\n\n- a\n\n```\nx\n```\n\n> q\n\n---\n\n<div>\n</div>\n\nT\n: d\n\n"
      "[^n]: The note.\n\n    more of it\n");
  ASSERT_EQ(list.size(), 8u + 3u);
  EXPECT_EQ(textsOf(*list[1]), (std::vector<std::string>{"para[1]"}));
  EXPECT_EQ(textsOf(*list[7]), (std::vector<std::string>{"T", "d"}));
  // The notes: a rule 16 below the last block, the title, then each note with its number.
  auto ruleLines = rules(*list[8]);
  ASSERT_EQ(ruleLines.size(), 1u);
  EXPECT_EQ(boxIn(*ruleLines[0], *list[8]).top(), 16);
  EXPECT_EQ(list[8]->size().height, 16 + 1 + 10);
  EXPECT_EQ(textsOf(*list[9]), std::vector<std::string>{"Footnotes"});
  EXPECT_TRUE(segmentsOf(*list[9])[0]->as<tk::TextSegment>()->style.bold);
  EXPECT_EQ(textsOf(*list[10]), (std::vector<std::string>{"The note.", "more of it \u21a9"}));
  EXPECT_EQ(all<tk::TextObject>(*list[10]).at(0)->text(), "1.");
  EXPECT_EQ(parts_.firstFootnote, 10u);

  EXPECT_EQ(render("only[^x] text").size(), 1u);  // an undefined note makes no section
}

// ---- the words shown are the document's words ---------------------------------------------

TEST_F(PartWidgetsTest, TheWordsShownAreTheWordsWritten) {
  struct Case {
    std::string markdown;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"Run `a ~~b~~ c`", "Run a ~~b~~ c"},
      {"Index with `arr[^1]`.", "Index with arr[^1]."},
      {"Some ~~old~~ text", "Some old text"},
      {"A\\*B &amp; C&copy;", "A*B & C\u00a9"},
      {"line one  \nline two", "line one\nline two"},
      {"soft\nbreak", "soft break"},
      {"mail <me@example.com>", "mail me@example.com"},
      {"See[^n].\n\n[^n]: x", "See[1]."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    tk::WidgetList list = render(c.markdown);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(textsOf(*list[0]), std::vector<std::string>{c.shown});
  }
}

TEST_F(PartWidgetsTest, LinksLeadWhereTheyAreWritten) {
  auto w =
      one("[x](http://x/~~a~~/) <https://a.example/?q=1&amp;r> www.b.example "
          "[**bold** link](other.md#part) [![pic](p.png)](https://pic.example)\n");
  std::vector<std::string> urls;
  for (const auto& s : segmentsOf(*w)) {
    if (const auto* link = s->as<tk::HyperlinkSegment>()) urls.push_back(link->url);
    if (const auto* image = s->as<tk::ImageSegment>()) urls.push_back("picture " + image->link);
  }
  EXPECT_EQ(urls, (std::vector<std::string>{"http://x/~~a~~/", "https://a.example/?q=1&r",
                                            "http://www.b.example", "other.md#part",
                                            "other.md#part", "picture https://pic.example"}));
  // A click on a link's words calls the link function with its address.
  tk::RichText& text = *textPieces(*w).at(0);
  const tk::TextLayout& layout = text.layoutFor(text.size().width);
  const tk::GlyphRun& first = layout.runs.front();
  tk::Point at = text.absolutePosition() + tk::Point{first.x + 1, first.baseline - 2};
  ASSERT_TRUE(text.mouseDown({at}));
  text.mouseUp({at});
  EXPECT_EQ(opened_, std::vector<std::string>{"http://x/~~a~~/"});
}

TEST_F(PartWidgetsTest, StruckTextAndCodeKeepTheirLook) {
  auto w = one("**a ~~b `c`~~**");
  const tk::Segments& s = segmentsOf(*w);
  ASSERT_EQ(s.size(), 3u);
  const auto* struck = s[1]->as<tk::TextSegment>();
  const auto* code = s[2]->as<tk::TextSegment>();
  ASSERT_TRUE(struck && code);
  EXPECT_EQ(struck->text, "b ");
  EXPECT_TRUE(struck->style.strike && struck->style.bold);
  EXPECT_EQ(code->text, "c");
  EXPECT_TRUE(code->style.monospace && code->style.strike && code->style.bold);
  EXPECT_EQ(code->style.background, "inputBackground");
}

// Everything the exported page shows as text, the window shows, word for word and in order
// (the page shows no words for pictures; the window names pictures on the web, so there are
// none here).
TEST_F(PartWidgetsTest, TheWindowShowsEveryWordOfThePage) {
  const std::string markdown =
      "---\ntitle: A page\ntags:\n  - one\n  - two\n---\n"
      "# Title with `code`\n\n"
      "> [!WARNING]\n> Mind *this*.\n\n"
      "Intro with *em*, **strong**, ~~gone~~, [a link](https://a.example), https://b.example, "
      "<c@d.example>, a note[^1] and a second[^two].\n\n"
      "- item one\n"
      "  | k | v |\n  |---|---|\n  | x | `y` |\n"
      "  ### Heading in an item\n"
      "- [x] task <b>raw</b>\n\n"
      "> quote\n> > inner quote\n\n"
      "Term\n: Definition *text*.\n\n"
      "<div>html block</div>\n\n"
      "```js\nlet a = 1;\n```\n\n"
      "1. first\n2. second\n\n"
      "![local picture](pic.png)\n\n"
      "[^1]: Note one.\n[^two]: Note two.\n";
  tk::WidgetList list = render(markdown);
  std::string shown;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (parts_.parts[i].kind == PartKind::FootnoteTitle) continue;  // the page has none
    for (tk::RichText* rt : textPieces(*list[i])) shown += textOf(*rt) + "\n";
  }
  EXPECT_EQ(words(shown), pageWords(*doc_));
}

// Copying a part gives the same text from its widgets as from the walk alone.
TEST_F(PartWidgetsTest, CopiedTextIsTheSameFromWidgetsAndFromTheTree) {
  tk::WidgetList list = render(
      "# H\n\nPara `x`.\n\n- a\n  - b\n\n  c\n- [x] d\n\n| h1 | h2 |\n|--|--|\n| 1 | 2 |\n\n"
      "> q\n>\n> ```\n> code\n> ```\n\nT\n: d1\n: d2\n\ntext[^1]\n\n[^1]: note\n");
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    std::string fromWidgets = piecesText(textPieces(*list[i]), 0, 0, kBlockEnd, 0);
    EXPECT_EQ(fromWidgets, partText(parts_.parts[i], context()));
  }
  EXPECT_EQ(partText(parts_.parts[2], context()), "\u2022 a\n\u2022 b\nc\n\u2611 d");
  EXPECT_EQ(partText(parts_.parts[3], context()), "h1\th2\n1\t2");
  EXPECT_EQ(partText(parts_.parts[4], context()), "q\ncode\n");

  // Front matter copies as rows of key and value (an empty value keeps its tab), alerts with
  // their title first; front matter without keys as its lines.
  list = render("---\ntitle: Doc\ndraft:\nlist:\n  - a\n---\n> [!TIP]\n> Try it.\n");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(partText(parts_.parts[0], context()), "title\tDoc\ndraft\t\nlist\t- a");
  EXPECT_EQ(partText(parts_.parts[1], context()), "Tip\nTry it.");
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string fromWidgets = piecesText(textPieces(*list[i]), 0, 0, kBlockEnd, 0);
    EXPECT_EQ(fromWidgets, partText(parts_.parts[i], context())) << i;
  }
  list = render("---\njust some words\n---\ntext\n");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(partText(parts_.parts[0], context()), "just some words\n");
  EXPECT_EQ(piecesText(textPieces(*list[0]), 0, 0, kBlockEnd, 0), "just some words\n");
}

// ---- headings, paragraphs, rules, raw HTML ------------------------------------------------

TEST_F(PartWidgetsTest, HeadingsByLevel) {
  struct Case {
    std::string markdown;
    std::string sizeName;
    bool rule;
    float above;
  };
  const std::vector<Case> cases = {
      {"# One", "headingText", true, 8},         {"## Two", "subHeadingText", true, 20},
      {"### Three", "heading3Text", false, 20},  {"#### Four", "heading4Text", false, 20},
      {"##### Five", "heading5Text", false, 20}, {"###### Six", "heading6Text", false, 20},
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
      // The last two levels are dimmed as well.
      EXPECT_EQ(t->style.colorName,
                c.markdown.starts_with("#####") ? "mutedForeground" : "foreground");
    }
    tk::Rect text = boxIn(*texts[0], *w);
    EXPECT_EQ(text.top(), c.above);
    auto lines = rules(*w);
    ASSERT_EQ(lines.size(), c.rule ? 1u : 0u);
    float bottom = text.bottom();
    if (c.rule) {
      tk::Rect rule = boxIn(*lines[0], *w);
      EXPECT_EQ(rule.top(), text.bottom() + kPad + 4);
      EXPECT_EQ(rule.size.width, kWidth);
      bottom = rule.bottom();
    }
    EXPECT_EQ(w->size().height, bottom + 8);
  }
}

// The document's sizes under the window's own theme read like the exported page: body text
// about 16, code about 14, headings set apart level by level; the zoom scales them all.
TEST(ReadingSizes, BodyCodeAndHeadingsReadLikeThePage) {
  for (float zoom : {1.0f, 1.5f}) {
    SCOPED_TRACE(zoom);
    ZoomTheme theme(tk::defaultTheme(), zoom);
    TextSizes sizes = TextSizes::of(theme);
    EXPECT_NEAR(sizes.text / zoom, 16, 1);
    EXPECT_NEAR(sizes.helper / zoom, 13.5f, 0.5f);
    for (int level = 1; level < 6; ++level) {
      EXPECT_GT(sizes.heading[level - 1], sizes.heading[level]) << level;
    }
    EXPECT_GT(sizes.heading[3], sizes.text);  // level 4 by size, 5 and 6 by weight and colour
    EXPECT_GE(sizes.heading[4], sizes.text);
    EXPECT_EQ(theme.size("padding"), tk::defaultTheme()->size("padding"));  // not a text size
  }
}

TEST_F(PartWidgetsTest, HeadingKeepsInlineStylesAndLinks) {
  auto w = one("## A *b* `c` [d](https://d.example)");
  const tk::Segments& segments = segmentsOf(*w);
  ASSERT_EQ(segments.size(), 6u);  // "A ", "b", " ", "c", " ", the link
  const auto* italic = segments[1]->as<tk::TextSegment>();
  const auto* code = segments[3]->as<tk::TextSegment>();
  ASSERT_TRUE(italic && code);
  EXPECT_TRUE(italic->style.italic && italic->style.bold);
  EXPECT_TRUE(code->style.monospace && code->style.bold);
  EXPECT_EQ(code->style.sizeName, "subHeadingText");
  const auto* link = segments[5]->as<tk::HyperlinkSegment>();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->style.colorName, "hyperlink");
  EXPECT_EQ(link->style.sizeName, "subHeadingText");
  EXPECT_EQ(link->url, "https://d.example");
}

TEST_F(PartWidgetsTest, ParagraphSpacing) {
  tk::WidgetList list = render("one\n\ntwo");
  auto text = textPieces(*list[0]).at(0);
  EXPECT_EQ(boxIn(*text, *list[0]).top(), 0);
  EXPECT_EQ(list[0]->size().height, text->size().height + 10);
}

// As the page shows it: verbatim in a panel, as code without a language, never coloured.
TEST_F(PartWidgetsTest, RawHtmlShowsVerbatimInAPlainPanel) {
  auto w = one("<div>\n  raw *x*\n</div>\n");
  EXPECT_EQ(textsOf(*w), (std::vector<std::string>{"<div>", "  raw *x*", "</div>"}));
  EXPECT_TRUE(all<tk::Button>(*w).empty());
  EXPECT_FALSE(all<tk::Rectangle>(*w).empty());
  auto bodies = all<detail::CodeBody>(*w);
  ASSERT_EQ(bodies.size(), 1u);
  bodies[0]->highlight();
  for (tk::RichText* line : textPieces(*w)) {
    ASSERT_EQ(line->segments().size(), 1u);
    const auto* t = line->segments()[0]->as<tk::TextSegment>();
    EXPECT_TRUE(t->style.monospace);
    EXPECT_EQ(t->style.sizeName, "helperText");
    EXPECT_EQ(t->style.colorName, "foreground");
  }
}

TEST_F(PartWidgetsTest, ThematicBreakIsALineWithSpaceAround) {
  tk::WidgetList list = render("a\n\n***\n\nb");
  ASSERT_EQ(list.size(), 3u);
  auto lines = rules(*list[1]);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(boxIn(*lines[0], *list[1]), (tk::Rect{{0, 10}, {kWidth, 1}}));
  EXPECT_EQ(list[1]->size().height, 10 + 1 + 12);
}

// ---- code --------------------------------------------------------------------------------

TEST_F(PartWidgetsTest, CodePanelWithLanguage) {
  auto w = one("```sh\necho one\necho two\necho three\n```\n");
  auto labels = all<tk::TextObject>(*w);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->text(), "sh");
  // The caption size, monospace.
  EXPECT_EQ(labels[0]->minSize(), (tk::Size{2 * 0.5f * 6, 1.3f * 6}));
  auto buttons = all<tk::Button>(*w);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->text(), "copy");
  buttons[0]->tap();
  EXPECT_EQ(copied_, std::vector<std::string>{"echo one\necho two\necho three\n"});

  auto code = textPieces(*w);
  ASSERT_EQ(code.size(), 4u);
  EXPECT_EQ(textOf(*code[0]), "echo one");
  EXPECT_EQ(textOf(*code[2]), "echo three");
  EXPECT_EQ(textOf(*code[3]), " ");  // the code's last line end leaves a blank line
  for (std::size_t i = 1; i < code.size(); ++i) {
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
  EXPECT_EQ(w->size().height, boxIn(*panel[0], *w).bottom() + 12);
  EXPECT_EQ(boxIn(*code[3], *w).bottom(), boxIn(*panel[0], *w).bottom() - 10);
  EXPECT_EQ(boxIn(*code[0], *w).left(), 12);
}

TEST_F(PartWidgetsTest, CodeWithoutLanguageHasNoHeader) {
  for (const std::string markdown : {"    a\n\n    b\n", "```\na\n\nb\n```\n"}) {
    SCOPED_TRACE(markdown);
    auto w = one(markdown);
    EXPECT_TRUE(all<tk::TextObject>(*w).empty());
    EXPECT_TRUE(all<tk::Button>(*w).empty());
    EXPECT_EQ(textsOf(*w), (std::vector<std::string>{"a", " ", "b", " "}));
    auto lines = textPieces(*w);
    EXPECT_EQ(lines[1]->size().height, lines[0]->size().height);  // an empty line keeps its height
  }
}

TEST_F(PartWidgetsTest, CodeColoursFollowTheAppliedTheme) {
  const std::string code = "int main(void) { return 0; }\n";
  auto tokens = highlight::tokenise(highlight::chooseLexer("c", code), code);
  ASSERT_TRUE(tokens && !tokens->empty());
  struct Case {
    std::shared_ptr<const tk::Theme> theme;
    const char* style;
  };
  std::vector<tk::Color> firstColours;
  for (const Case& c : {Case{tk::lightTheme(), "github"}, Case{tk::darkTheme(), "monokai"}}) {
    SCOPED_TRACE(c.style);
    tk::settings().setTheme(c.theme);
    auto w = one("```c\n" + code + "```\n");
    tk::RichText* first = textPieces(*w).at(0);
    // Plain until the panel is first drawn; then coloured, measuring the same.
    EXPECT_EQ(first->segments().size(), 1u);
    float height = w->size().height;
    auto bodies = all<detail::CodeBody>(*w);
    ASSERT_EQ(bodies.size(), 1u);
    bodies[0]->highlight();
    layOut(*w, kWidth);
    EXPECT_EQ(w->size().height, height);
    EXPECT_GT(first->segments().size(), 1u);
    EXPECT_EQ(textOf(*first), code.substr(0, code.size() - 1));
    const auto* seg = first->segments()[0]->as<tk::TextSegment>();
    ASSERT_EQ(seg->text, (*tokens)[0].text);
    auto expected = highlight::styleNamed(c.style)->lookup((*tokens)[0].type).fg;
    ASSERT_TRUE(expected.has_value());
    auto colour = pal_.find(seg->style.colorName);
    ASSERT_TRUE(colour.has_value()) << seg->style.colorName;
    EXPECT_EQ(*colour, (tk::Color{expected->r, expected->g, expected->b, 255}));
    firstColours.push_back(*colour);
  }
  EXPECT_NE(firstColours[0], firstColours[1]);
}

TEST_F(PartWidgetsTest, CodeLinesEndEveryLineFeedAndTheCode) {
  for (const char* lang : {"python", "", "no-such-language"}) {
    SCOPED_TRACE(lang);
    detail::CodeBody body(lang, "a = 1\r\n\nb\n", detail::codeStyle(), pal_);
    body.highlight();
    std::vector<std::string> texts;
    for (const auto& line : body.children()) {
      texts.push_back(textOf(static_cast<tk::RichText&>(*line)));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"a = 1", " ", "b", " "}));
  }
}

TEST(Palette, NamesOneColourPerName) {
  Palette pal;
  EXPECT_EQ(pal.nameFor(std::nullopt), "foreground");
  EXPECT_EQ(pal.nameFor(tk::Color{1, 2, 3, 0}), "foreground");
  std::string a = pal.nameFor(tk::Color{0x10, 0x20, 0x30, 255});
  std::string b = pal.nameFor(tk::Color{0x10, 0x30, 0x20, 255});
  std::string c = pal.nameFor(tk::Color{0x10, 0x20, 0x31, 255});
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
  EXPECT_TRUE(a.starts_with("pyx:"));
  EXPECT_EQ(pal.nameFor(tk::Color{0x10, 0x20, 0x30, 255}), a);
  EXPECT_EQ(pal.size(), 3u);
  EXPECT_EQ(pal.find(b), (tk::Color{0x10, 0x30, 0x20, 255}));
  EXPECT_EQ(pal.find("foreground"), std::nullopt);
}

// Palette names from the palette; every other colour from the application's theme as it is
// now, sizes from the theme given.
TEST(HighlightTheme, AnswersPaletteNamesAndPassesTheRestOn) {
  tk::Context ctx;
  auto pal = std::make_shared<Palette>();
  std::string name = pal->nameFor(tk::Color{1, 2, 3, 255});
  HighlightTheme theme(tk::lightTheme(), pal);
  EXPECT_EQ(theme.color(name, tk::Variant::Light), (tk::Color{1, 2, 3, 255}));
  ctx.settings().setTheme(tk::darkTheme());
  EXPECT_EQ(theme.color("separator", tk::Variant::Dark),
            tk::darkTheme()->color("separator", tk::Variant::Dark));
  EXPECT_EQ(theme.size("padding"), tk::lightTheme()->size("padding"));
}

// ---- pictures ------------------------------------------------------------------------------

TEST_F(PartWidgetsTest, PicturesAreFilesBesideTheDocument) {
  struct Case {
    std::string markdown;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"![Logo](img/logo.png)", "/docs/img/logo.png"},
      {"  ![Logo](/srv/logo.png \"The title\")  ", "/srv/logo.png"},
      {"![](../up.png)", "/up.png"},
      {"Text with ![a badge](b.svg) inside.", "/docs/b.svg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    auto w = one(c.markdown, "/docs/guide.md");
    std::vector<const tk::ImageSegment*> pictures;
    for (const auto& s : segmentsOf(*w)) {
      if (const auto* image = s->as<tk::ImageSegment>()) pictures.push_back(image);
    }
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->source, c.file);
    // Headless, nothing loads: the placeholder's box.
    const tk::TextLayout& layout = textPieces(*w)[0]->layoutFor(kWidth);
    ASSERT_EQ(layout.images.size(), 1u);
    EXPECT_EQ(layout.images[0].rect.size, tk::kImagePlaceholder);
    EXPECT_TRUE(layout.images[0].placeholder);
  }
}

TEST_F(PartWidgetsTest, PicturesOnTheWebAreNamedNotFetched) {
  for (const std::string target : {"https://a.example/l.png", "HTTP://a.example/p.png"}) {
    auto w = one("![Logo](" + target + ")", "/docs/guide.md");
    EXPECT_EQ(textsOf(*w), std::vector<std::string>{"[image] Logo  " + target});
    EXPECT_TRUE(segmentsOf(*w)[0]->as<tk::TextSegment>()->style.monospace);
  }
}

// ---- tables --------------------------------------------------------------------------------

TEST_F(PartWidgetsTest, TableCellsFollowTheHeader) {
  auto w = one("| a | b |\n|:-:|--:|\n| 1 | 2 | 3 |\n| x |\n");
  EXPECT_EQ(textsOf(*w), (std::vector<std::string>{"a", "b", "1", "2", "x", ""}));
  auto tables = all<tk::Table>(*w);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->columns(), 2u);
  EXPECT_EQ(tables[0]->rows(), 3u);
  auto texts = textPieces(*w);
  for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
    SCOPED_TRACE(i);
    const auto* t = texts[i]->segments()[0]->as<tk::TextSegment>();
    EXPECT_EQ(t->style.bold, i < 2);
    EXPECT_EQ(t->style.alignment, i % 2 == 0 ? tk::Alignment::Center : tk::Alignment::Trailing);
  }
  EXPECT_EQ(boxIn(*tables[0], *w).top(), 2);
  EXPECT_EQ(w->size().height, 2 + tables[0]->size().height + 12);
}

// Columns as wide as their content; a long cell wraps in its own column while short
// identifiers stay whole, and only its row grows.
TEST_F(PartWidgetsTest, TablesAreSizedByTheirContent) {
  std::string prose;
  for (int i = 0; i < 40; ++i) prose += "words ";
  auto w = one("| id | description |\n|---|---|\n| short_name | " + prose + "|\n| x | y |\n");
  auto* table = all<tk::Table>(*w).at(0);
  std::vector<float> widths = table->columnWidths(kWidth);
  EXPECT_EQ(widths[0], 10 * 5 + 2 * tk::Table::kCellInsetX);  // "short_name", unbroken
  EXPECT_FLOAT_EQ(widths[0] + widths[1] + 3, kWidth);
  EXPECT_EQ(table->cell(1, 0).layoutFor(table->cell(1, 0).size().width).lines.size(), 1u);
  EXPECT_EQ(table->cell(1, 1).size().height, 3 * 15);
  // The short rows keep one line's height.
  EXPECT_EQ(table->cell(0, 0).size().height, 15);
  EXPECT_EQ(table->cell(2, 1).size().height, 15);
  // A narrow table is as wide as its content, not the column.
  auto small = one("| a | b |\n|---|---|\n| 1 | 2 |\n");
  auto* t = all<tk::Table>(*small).at(0);
  EXPECT_EQ(t->columnWidths(kWidth), (std::vector<float>{5 + 16, 5 + 16}));
}

// A long table draws the lines between the rows in view, not all of them on every frame.
TEST_F(PartWidgetsTest, ALongTableRulesOnlyTheRowsInView) {
  std::string markdown = "| a | b |\n|---|---|\n";
  for (int i = 0; i < 1000; ++i) markdown += "| 1 | 2 |\n";
  auto w = one(markdown);
  layOut(*w, kWidth);
  auto* table = all<tk::Table>(*w).at(0);
  struct RectCounter final : QuietPainter {
    void fillRect(const tk::Rect&, tk::Color, float) override { ++count; }
    int count = 0;
  };
  auto rectsWithin = [&](float height) {
    RectCounter counter;
    tk::DrawContext ctx(&counter, 1, {{}, {kWidth, height}}, w->theme(), tk::settings().variant());
    ctx.drawChild(*table);
    return counter.count;
  };
  EXPECT_GT(rectsWithin(table->size().height), 1001);  // every row's line and more
  EXPECT_LT(rectsWithin(200), 30);
}

// ---- lists and quotes ----------------------------------------------------------------------

TEST_F(PartWidgetsTest, ListMarkers) {
  struct Case {
    std::string markdown;
    std::vector<std::string> markers;
  };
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

TEST_F(PartWidgetsTest, AnItemsBlocksSitBesideItsMarker) {
  auto w = one("- first\n\n  second\n- third\n");
  auto markers = all<tk::TextObject>(*w);
  auto texts = textPieces(*w);
  ASSERT_EQ(markers.size(), 2u);
  ASSERT_EQ(textsOf(*w), (std::vector<std::string>{"first", "second", "third"}));
  tk::Rect marker = boxIn(*markers[0], *w);
  tk::Rect first = boxIn(*texts[0], *w);
  tk::Rect second = boxIn(*texts[1], *w);
  EXPECT_EQ(marker.left(), 8);  // the list's own indent
  EXPECT_EQ(marker.top(), 2);
  EXPECT_EQ(first.left(), marker.right() + 8 + kPad);
  EXPECT_EQ(second.left(), first.left());
  EXPECT_EQ(second.top(), first.bottom() + 10 + kPad);
}

TEST_F(PartWidgetsTest, MarkersSitOnTheFirstLineOfLongItems) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
  for (const char* start : {"- ", "1. ", "- [x] "}) {
    auto w = one(start + words + "\n");
    auto marker = all<tk::TextObject>(*w).at(0);
    auto text = textPieces(*w).at(0);
    ASSERT_GT(boxIn(*text, *w).size.height, 3 * 13.0f) << start;  // several lines
    EXPECT_EQ(boxIn(*marker, *w).top(), 2) << start;
    EXPECT_EQ(marker->size().height, marker->minSize().height) << start;
  }
}

// A painter that keeps where each run of text stands: its text and its baseline.
class BaselineRecorder final : public QuietPainter {
 public:
  void run(const tk::GlyphRun& run, tk::Point at, float scale, tk::Color) override {
    runs.emplace_back(std::string(run.text), at.y + run.baseline * scale);
  }

  std::vector<std::pair<std::string, float>> runs;
};

// A marker stands on its item's first baseline, whatever the item starts with: a number in the
// code face beside body text, any marker beside a heading.
TEST_F(PartWidgetsTest, MarkersStandOnTheirItemsFirstBaseline) {
  for (const char* item : {"1. Text\n", "- Text\n", "1. # Heading\n", "- [x] ## Heading\n"}) {
    auto w = one(item);
    w->prepareView({{}, w->size()});
    BaselineRecorder recorder;
    tk::DrawContext ctx(&recorder, 1, {{}, w->size()}, w->theme(), tk::settings().variant());
    ctx.drawChild(*w);
    ASSERT_GE(recorder.runs.size(), 2u) << item;
    EXPECT_EQ(recorder.runs[0].second, recorder.runs[1].second)
        << item << ": " << recorder.runs[0].first << " beside " << recorder.runs[1].first;
  }
}

TEST_F(PartWidgetsTest, NestedQuotesShowTwoBars) {
  auto w = one("> outer\n>\n> > inner\n");
  std::vector<tk::Rectangle*> bars;
  for (tk::Rectangle* r : all<tk::Rectangle>(*w)) {
    if (r->size().width == 3) bars.push_back(r);
  }
  ASSERT_EQ(bars.size(), 2u);
  auto texts = textPieces(*w);
  ASSERT_EQ(texts.size(), 2u);
  tk::Rect outer = boxIn(*bars[0], *w);
  tk::Rect inner = boxIn(*bars[1], *w);
  EXPECT_EQ(outer.left(), 0);
  EXPECT_EQ(outer.size.height, w->size().height - 12);  // the whole quote, not its spacing
  EXPECT_EQ(boxIn(*texts[0], *w).left(), 3 + kPad + 12);
  EXPECT_EQ(inner.left(), boxIn(*texts[0], *w).left());
  EXPECT_EQ(boxIn(*texts[1], *w).left(), inner.left() + 3 + kPad + 12);
}

TEST_F(PartWidgetsTest, DefinitionsSitIndentedUnderTheirBoldTerm) {
  auto w = one("Term\n: First.\n: Second.\n");
  auto texts = textPieces(*w);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_TRUE(texts[0]->segments()[0]->as<tk::TextSegment>()->style.bold);
  EXPECT_EQ(boxIn(*texts[1], *w).left(), boxIn(*texts[0], *w).left() + 24);
  EXPECT_GT(boxIn(*texts[2], *w).top(), boxIn(*texts[1], *w).bottom());
}

// ---- alerts and front matter ---------------------------------------------------------------

TEST_F(PartWidgetsTest, AlertsShowTheirIconTitleAndBarInTheirColour) {
  struct Case {
    std::string marker;
    md::AlertType type;
    std::string title;
    std::string role;
  };
  const std::vector<Case> cases = {
      {"[!NOTE]", md::AlertType::Note, "Note", "alertNote"},
      {"[!tip]", md::AlertType::Tip, "Tip", "alertTip"},
      {"[!IMPORTANT]", md::AlertType::Important, "Important", "alertImportant"},
      {"[!WARNING]", md::AlertType::Warning, "Warning", "alertWarning"},
      {"[!CAUTION]", md::AlertType::Caution, "Caution", "alertCaution"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    auto w = one("> " + c.marker + "\n> Body *text*.\n>\n> - item\n");
    EXPECT_EQ(textsOf(*w), (std::vector<std::string>{c.title, "Body text.", "item"}));
    auto title = textPieces(*w).at(0)->segments().at(0)->as<tk::TextSegment>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->style.colorName, c.role);
    EXPECT_TRUE(title->style.bold);
    auto icons = all<AlertIcon>(*w);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->type(), c.type);
    // The icon before the title on its line, the body under the title, the bar beside it all.
    tk::Rect icon = boxIn(*icons[0], *w);
    tk::Rect text = boxIn(*textPieces(*w).at(0), *w);
    EXPECT_LT(icon.right(), text.left());
    EXPECT_LT(icon.top(), text.bottom());
    EXPECT_GT(boxIn(*textPieces(*w).at(1), *w).top(), text.bottom() - 1);
    std::vector<tk::Rectangle*> bars;
    for (tk::Rectangle* r : all<tk::Rectangle>(*w)) {
      if (r->size().width == 4) bars.push_back(r);
    }
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->fillColor(), tk::themeColor(c.role));
    EXPECT_EQ(boxIn(*bars[0], *w).left(), 0);
    EXPECT_EQ(boxIn(*bars[0], *w).size.height, w->size().height - 12);
  }
  // A quote whose first line is more than a marker stays a quote.
  auto quote = one("> [!NOTE] not alone\n> text\n");
  EXPECT_TRUE(all<AlertIcon>(*quote).empty());
}

// An alert whose body reads right to left has its bar, icon and title on the right, as a
// quote has its bar; the English title does not decide it.
TEST_F(PartWidgetsTest, ARightToLeftAlertTurnsAround) {
  auto w = one("> [!NOTE]\n> \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\n");
  tk::Rectangle* bar = nullptr;
  for (tk::Rectangle* r : all<tk::Rectangle>(*w)) {
    if (r->size().width == 4) bar = r;
  }
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(boxIn(*bar, *w).right(), kWidth);
  tk::Rect icon = boxIn(*all<AlertIcon>(*w).at(0), *w);
  tk::RichText* title = textPieces(*w).at(0);
  tk::Rect titleBox = boxIn(*title, *w);
  EXPECT_GE(icon.left(), titleBox.right());
  EXPECT_LT(icon.right(), boxIn(*bar, *w).left());
  // The title's word ends beside the icon.
  const tk::TextLayout& layout = title->layoutFor(titleBox.size.width);
  ASSERT_FALSE(layout.lines.empty());
  EXPECT_NEAR(layout.lines[0].left + layout.lines[0].width, titleBox.size.width, 0.5f);
  tk::Rect body = boxIn(*textPieces(*w).at(1), *w);
  EXPECT_LE(body.right(), boxIn(*bar, *w).left());
}

TEST(AlertColours, StandOutFromTheBackgroundInBothVariants) {
  auto rgb = [](tk::Color c) {
    return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
  };
  for (md::AlertType type : {md::AlertType::Note, md::AlertType::Tip, md::AlertType::Important,
                             md::AlertType::Warning, md::AlertType::Caution}) {
    for (tk::Variant variant : {tk::Variant::Light, tk::Variant::Dark}) {
      const auto& theme = *tk::defaultTheme();
      tk::Color colour = theme.color(alertColorRole(type), variant);
      EXPECT_NE(colour, theme.color("foreground", variant));  // a role the theme knows
      EXPECT_GE(termrender::contrastRatio(rgb(colour), rgb(theme.color("background", variant))),
                3.0)
          << alertColorRole(type) << (variant == tk::Variant::Dark ? " dark" : " light");
    }
  }
}

TEST_F(PartWidgetsTest, FrontMatterIsADimmedCardOfKeysAndValues) {
  tk::WidgetList list = render("+++\ntitle = \"Doc\"\n[owner]\nname = \"x\"\n+++\n# Heading\n");
  ASSERT_EQ(list.size(), 2u);
  auto tables = all<tk::Table>(*list[0]);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->columns(), 2u);
  EXPECT_EQ(textsOf(*list[0]),
            (std::vector<std::string>{"title", "\"Doc\"", "owner", "name = \"x\""}));
  for (tk::RichText* rt : textPieces(*list[0])) {
    for (const auto& s : rt->segments()) {
      EXPECT_EQ(s->as<tk::TextSegment>()->style.colorName, "mutedForeground");
    }
  }
  EXPECT_TRUE(textPieces(*list[0]).at(0)->segments().at(0)->as<tk::TextSegment>()->style.bold);
  EXPECT_TRUE(textPieces(*list[0]).at(1)->segments().at(0)->as<tk::TextSegment>()->style.monospace);
  // The card's panel behind the table, the whole width.
  bool panel = false;
  for (tk::Rectangle* r : all<tk::Rectangle>(*list[0])) panel = panel || r->size().width == kWidth;
  EXPECT_TRUE(panel);
  // Without keys, the lines as written in the same card; an empty one shows nothing.
  auto words = one("---\njust words\n---\n");
  EXPECT_EQ(textsOf(*words), (std::vector<std::string>{"just words\n"}));
  EXPECT_EQ(render("---\n---\ntext\n").size(), 2u);
}

// ---- layouts -------------------------------------------------------------------------------

// ---- the reading layout --------------------------------------------------------------------

// Running text stands 1.5 times its size from line to line wherever it is written; code a
// little tighter; headings as their font sets them (1.3 under the headless measurer). The
// extra room is shared above and below the glyphs, so a line's text sits in its middle.
TEST_F(PartWidgetsTest, LinesStandApartByWhatTheyHold) {
  std::string prose;
  for (int i = 0; i < 60; ++i) prose += "words ";
  std::string code(300, 'x');
  struct Case {
    std::string markdown;
    float size;  // of the text in the test theme
    float step;  // from one line's top to the next
  };
  const std::vector<Case> cases = {
      {prose, 10, 15},
      {"- " + prose, 10, 15},
      {"1. a\n2. " + prose, 10, 15},
      {"> " + prose, 10, 15},
      {"| a |\n|---|\n| " + prose + "|\n", 10, 15},
      {"```\n" + code + "\n```\n", 8, 11},  // 1.4 x 8, to the whole unit
      {"### " + prose, 14, 14 * 1.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown.substr(0, 12));
    auto w = one(c.markdown);
    tk::RichText* longest = nullptr;
    for (tk::RichText* rt : textPieces(*w)) {
      if (!longest || rt->size().height > longest->size().height) longest = rt;
    }
    ASSERT_NE(longest, nullptr);
    const tk::TextLayout& layout = longest->layoutFor(longest->size().width);
    ASSERT_GE(layout.lines.size(), 3u);
    for (std::size_t i = 1; i < layout.lines.size(); ++i) {
      EXPECT_FLOAT_EQ(layout.lines[i].top - layout.lines[i - 1].top, c.step) << i;
    }
    // The glyphs (an ascent of 1.0 x size, a line of 1.3 x size) stand in the middle.
    float extra = c.step - 1.3f * c.size;
    EXPECT_NEAR(layout.lines[0].baseline, c.size + extra / 2, 0.5f);
    EXPECT_FLOAT_EQ(longest->size().height, layout.lines.back().top + c.step);
  }
}

// Before a text is laid out at a width it estimates its height from its hard lines; that
// estimate and the estimates for blocks not made yet use the same spacing as the lines.
TEST_F(PartWidgetsTest, EstimatesKeepInStepWithTheLines) {
  tk::RichText fresh;
  fresh.segments().push_back(
      std::make_unique<tk::TextSegment>("one\ntwo\nthree", tk::TextStyle::inlineText()));
  fresh.setLineSpacing(kTextLineSpacing);
  EXPECT_EQ(fresh.minSize().height, 3 * 15);

  std::string prose;
  for (int i = 0; i < 300; ++i) prose += "word ";
  std::string table = "| a | b |\n|---|---|\n";
  for (int i = 0; i < 30; ++i) table += "| cell | cell |\n";
  std::string code = "```\n";
  for (int i = 0; i < 30; ++i) code += "line\n";
  code += "```\n";
  // Under the window's own theme, whose sizes the estimates are made for, long blocks come out
  // close to what they measure (the headless advances are a little narrower than the window's).
  tk::settings().setTheme(tk::defaultTheme());
  TextSizes sizes = TextSizes::of(*tk::settings().theme());
  for (const std::string& markdown : {prose, "- " + prose, table, code}) {
    SCOPED_TRACE(markdown.substr(0, 12));
    auto w = one(markdown);
    float estimate = estimateHeight(parts_.parts.at(0), kWidth, sizes);
    EXPECT_NEAR(estimate / w->size().height, 1, 0.1) << estimate << " " << w->size().height;
  }
}

// A top-level code panel or table whose content is wider than the text takes what it needs of
// a wider column, starting where the text starts while it fits; text keeps to its width, and
// blocks inside a list keep to their place.
TEST_F(PartWidgetsTest, WideCodeAndTablesUseTheRoomBesideTheText) {
  std::string longLine(150, 'x');  // 600 wide in helper text
  std::string wideRow;
  for (int i = 0; i < 8; ++i) wideRow += "| column_number_" + std::to_string(i) + " ";
  std::string rule;
  for (int i = 0; i < 8; ++i) rule += "|---";
  std::string markdown = "Some text.\n\n```\n" + longLine + "\n```\n\n" + wideRow + "|\n" + rule +
                         "|\n\n- item\n\n  ```\n  " + longLine + "\n  ```\n";
  doc_ = doc::parseDoc("doc.md", markdown);
  auto parts = std::make_shared<Parts>(partsOf(*doc_));
  ASSERT_EQ(parts->parts.size(), 4u);
  auto blocks =
      std::make_shared<DocumentBlocks>(doc_, parts, pal_, nullptr, nullptr, tk::settings().theme());
  DocumentColumn column;
  column.setSource(blocks);
  column.setMaxWidth(300);
  for (std::size_t i = 0; i < 4; ++i) column.make(i);

  // The lines the long line of code takes in a block.
  auto codeLines = [&](std::size_t block) {
    for (tk::RichText* piece : textPieces(*column.block(block))) {
      if (textOf(*piece) == longLine) return piece->layoutFor(piece->size().width).lines.size();
    }
    return std::size_t{0};
  };
  auto table = [&] { return all<tk::Table>(*column.block(2)).at(0); };

  // Room to spare: the code and the table are as wide as their content, from the text's edge.
  column.resize({1400, column.heightForWidth(1400)});
  tk::Rect text{column.block(0)->position(), column.block(0)->size()};
  EXPECT_EQ(text, (tk::Rect{{550, 0}, {300, column.height(0)}}));
  EXPECT_EQ(column.block(1)->position().x, 550);
  EXPECT_EQ(column.block(1)->size().width, 600 + 24);  // its line and the panel's insets
  EXPECT_EQ(codeLines(1), 1u);
  EXPECT_EQ(column.block(2)->position().x, 550);
  EXPECT_GT(column.block(2)->size().width, 300);
  EXPECT_EQ(table()->size().width, table()->naturalWidth());
  for (std::size_t c = 0; c < 8; ++c) EXPECT_EQ(table()->cell(0, c).size().height, 15) << c;
  EXPECT_EQ(column.block(3)->size().width, 300);  // inside the list
  EXPECT_GT(codeLines(3), 1u);

  // Less room: the code panel moves left to fit, then takes the whole width and wraps.
  for (auto [full, left, lines] : {std::tuple{800.0f, 176.0f, 1u}, {500.0f, 0.0f, 2u}}) {
    SCOPED_TRACE(full);
    column.resize({full, column.heightForWidth(full)});
    float panel = std::min(full, 624.0f);
    EXPECT_EQ(column.block(1)->position().x, left);
    EXPECT_EQ(column.block(1)->size().width, panel);
    EXPECT_EQ(codeLines(1), lines);
    EXPECT_EQ(column.block(0)->size().width, 300);
    EXPECT_EQ(column.block(1)->size().height, column.height(1));
  }
}

// An item or a quote whose text reads right to left (by its first strong character) has its
// marker or bar on the right, the text beside it on the left; others keep them on the left.
TEST_F(PartWidgetsTest, RightToLeftItemsAndQuotesTurnAround) {
  struct Case {
    std::string markdown;
    bool rightToLeft;
  };
  const std::vector<Case> cases = {
      {"- \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\n", true},   // Hebrew
      {"1. \u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645\n", true},  // Arabic
      {"- [x] \u05E9\u05DC\u05D5\u05DD\n", true},
      {"- 42 \u05E9\u05DC\u05D5\u05DD\n", true},  // digits are not strong
      {"- hello \u05E9\u05DC\u05D5\u05DD\n", false},
      {"- hello\n", false},
      {"> \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\n", true},
      {"> \u0645\u0631\u062D\u0628\u0627\n", true},
      {"> hello \u05E9\u05DC\u05D5\u05DD\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    auto w = one(c.markdown);
    bool quote = c.markdown[0] == '>';
    tk::Widget* side = nullptr;
    if (quote) {
      for (tk::Rectangle* r : all<tk::Rectangle>(*w)) {
        if (r->size().width == 3) side = r;
      }
    } else {
      side = all<tk::TextObject>(*w).at(0);
    }
    ASSERT_NE(side, nullptr);
    tk::RichText* text = textPieces(*w).at(0);
    tk::Rect mark = boxIn(*side, *w);
    tk::Rect box = boxIn(*text, *w);
    const tk::TextLayout& layout = text->layoutFor(text->size().width);
    ASSERT_FALSE(layout.lines.empty());
    EXPECT_EQ(layout.lines[0].rightToLeft, c.rightToLeft);
    if (c.rightToLeft) {
      float ink = box.left() + layout.lines[0].left + layout.lines[0].width;
      EXPECT_GE(mark.left(), box.right());
      EXPECT_EQ(mark.right(), quote ? kWidth : kWidth - 8);  // a list's indent is on the right
      EXPECT_NEAR(ink, box.right(), 0.5f);                   // the text's lines end beside the mark
    } else {
      EXPECT_LE(mark.right(), box.left());
      EXPECT_EQ(mark.left(), quote ? 0 : 8);
    }
  }
  // Each item by its own text; numbers read as right-to-left text shows them.
  auto w = one("1. \u05E9\u05DC\u05D5\u05DD\n2. hello\n");
  auto markers = all<tk::TextObject>(*w);
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0]->text(), ".1");
  EXPECT_EQ(boxIn(*markers[0], *w).right(), kWidth - 8);
  EXPECT_EQ(markers[1]->text(), "2.");
  EXPECT_EQ(boxIn(*markers[1], *w).left(), 8);
  EXPECT_EQ(all<tk::TextObject>(*one("12) \u05E9\u05DC\u05D5\u05DD\n")).at(0)->text(), ".12");
}

TEST(Layouts, TightLinesStackWithoutGaps) {
  tk::test::UseTestTheme theme;
  tk::WidgetList lines;
  for (const char* text : {"short", "a line long enough to wrap at sixty units", ""}) {
    lines.push_back(plainBlock(text));
  }
  tk::Container box(std::make_unique<TightLines>(), std::move(lines));
  layOut(box, 60);
  float y = 0;
  for (const auto& child : box.children()) {
    EXPECT_EQ(child->position(), (tk::Point{0, y}));
    EXPECT_EQ(child->size().width, 60);
    y += child->size().height;
  }
  EXPECT_GT(box.children()[1]->size().height, box.children()[0]->size().height);
  EXPECT_EQ(box.size().height, y);
  tk::Size min = box.minSize();
  EXPECT_EQ(min.height, y);
}

TEST(Layouts, SideWidthKeepsItsWidth) {
  tk::test::UseTestTheme theme;
  auto child = std::make_unique<tk::Rectangle>();
  child->setMinSize({400, 500});
  tk::Widget* c = child.get();
  tk::Container side(std::make_unique<SideWidth>(220), tk::widgets(std::move(child)));
  EXPECT_EQ(side.minSize(), (tk::Size{220, 120}));
  side.resize({900, 700});
  EXPECT_EQ(c->position(), (tk::Point{0, 0}));
  EXPECT_EQ(c->size(), (tk::Size{220, 700}));
}

}  // namespace
}  // namespace pyx::gui
