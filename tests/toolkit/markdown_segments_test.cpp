/*
 * Checks how Markdown turns into the toolkit's text segments. Each case is converted, every
 * resulting segment is written as one short line of text, and the lines are compared with the
 * expected list, so a failure shows readable differences instead of object contents. Inline and
 * block constructs have a table each, while a separate test joins the pieces to see that no
 * visible text is lost or added.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/markdown_segments.h"

namespace pyx::toolkit {
namespace {

// One line per segment: the text, then its flags (b bold, i italic, m monospace, "|end" for a
// segment that ends its paragraph) and a size name other than "text".
std::string describe(const Segment& s);

// The letters come in the fixed order b, i, m, then the size, then the end mark: the last part of
// a top heading in bold italic gives "|bi|headingText|end". Plain inline text of normal size gives
// nothing.
std::string flags(const TextStyle& style) {
  std::string out;
  if (style.bold || style.italic || style.monospace) {
    out += "|";
    if (style.bold) out += "b";
    if (style.italic) out += "i";
    if (style.monospace) out += "m";
  }
  if (style.sizeName != "text") out += "|" + style.sizeName;
  if (!style.isInline) out += "|end";
  return out;
}

std::string describe(const Segment& s) {
  if (const auto* t = s.as<TextSegment>()) return "\"" + t->text + "\"" + flags(t->style);
  if (const auto* l = s.as<HyperlinkSegment>()) {
    return "link \"" + l->text + "\" " + l->url + flags(l->style);
  }
  if (const auto* i = s.as<ImageSegment>()) {
    return "image " + i->source + " title=" + i->title + " alt=" + i->alternative;
  }
  if (s.as<SeparatorSegment>()) return "---";
  // Whatever reaches this point is taken to be a list without a null check, so a new kind of
  // segment needs its own branch above.
  const auto& list = *s.as<ListSegment>();
  std::string out = list.ordered ? "ol " + std::to_string(list.start) : "ul";
  for (const Segments& item : list.items) {
    out += " [";
    // Items are segments themselves, so this calls describe again and a nested list appears in
    // brackets inside its item.
    for (std::size_t k = 0; k < item.size(); ++k) out += (k ? ", " : "") + describe(*item[k]);
    out += "]";
  }
  return out;
}

std::vector<std::string> convert(std::string_view markdown) {
  std::vector<std::string> out;
  for (const auto& s : markdownSegments(markdown)) out.push_back(describe(*s));
  return out;
}

struct Case {
  std::string markdown;
  std::vector<std::string> segments;
};

TEST(MarkdownSegmentsTest, InlinesKeepTheirOwnSegmentsAndSpacing) {
  // The last segment carries the paragraph's end. A link does not, so an empty text segment
  // follows it to do so. Link text is flattened, so emphasis and code inside it leave only their
  // words. A soft break becomes a space and a hard one a newline. The character reference for zero
  // becomes U+FFFD, and an unknown entity stays as typed.
  const std::vector<Case> cases = {
      {"(*note*)", {"\"(\"", "\"note\"|i", "\")\"|end"}},
      {"**Note** text", {"\"Note\"|b", "\" text\"|end"}},
      {"**Note**text", {"\"Note\"|b", "\"text\"|end"}},
      // A closer between punctuation and a letter cannot close: the stars stay.
      {"**Note:**text", {"\"**Note:**text\"|end"}},
      {"un*frigging*believable", {"\"un\"", "\"frigging\"|i", "\"believable\"|end"}},
      {"*a*b*c*", {"\"a\"|i", "\"b\"", "\"c\"|i|end"}},
      {"**foo `bar`**", {"\"foo \"|b", "\"bar\"|bm|end"}},
      {"*a `b` c*", {"\"a \"|i", "\"b\"|im", "\" c\"|i|end"}},
      {"x<sup>2</sup>", {"\"x2\"|end"}},
      {"**see [the docs](http://a.example/x)**",
       {"\"see \"|b", "link \"the docs\" http://a.example/x|b", "\"\"|end"}},
      {"<https://example.com>", {"link \"https://example.com\" https://example.com", "\"\"|end"}},
      {"<me@example.org>", {"link \"me@example.org\" mailto:me@example.org", "\"\"|end"}},
      {"&copy; \\* &#x41;&#0;&bogus;", {"\"© * A\xEF\xBF\xBD&bogus;\"|end"}},
      {"soft\nbreak", {"\"soft break\"|end"}},
      {"hard  \nbreak\\\nagain", {"\"hard\nbreak\nagain\"|end"}},
      {"[a *b* `c`](/p\\_q?x=1&amp;y=2 \"t\")", {"link \"a b c\" /p_q?x=1&y=2", "\"\"|end"}},
      {"`a\nb`", {"\"a b\"|m|end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    EXPECT_EQ(convert(c.markdown), c.segments);
  }
}

TEST(MarkdownSegmentsTest, TextsAddUpToTheVisibleText) {
  Segments segments = markdownSegments("A *quick* **brown** `fox` [jumps](u) over&nbsp;it.");
  std::string all;
  for (const auto& s : segments) {
    if (const auto* t = s->as<TextSegment>()) all += t->text;
    if (const auto* l = s->as<HyperlinkSegment>()) all += l->text;
  }
  // The link adds its text but not its target, and the no-break space must survive as U+00A0
  // instead of turning into a plain space.
  EXPECT_EQ(all, "A quick brown fox jumps over\u00A0it.");
}

TEST(MarkdownSegmentsTest, BlocksBecomeStyledSegments) {
  // Quoting adds italic to whatever style the text has, so bold inside a quote reads "bi". A level
  // four heading is bold at the normal size. Code blocks keep inner line breaks and indentation
  // but lose the final newline. An HTML block yields no segment.
  const std::vector<Case> cases = {
      {"# One *two*", {"\"One \"|b|headingText", "\"two\"|bi|headingText|end"}},
      {"## Sub", {"\"Sub\"|b|subHeadingText|end"}},
      {"#### Deep", {"\"Deep\"|b|end"}},
      {"```sh\nls\n  -l\n```", {"\"ls\n  -l\"|m|end"}},
      {"    indented\n", {"\"indented\"|m|end"}},
      {"> quoted **text**", {"\"quoted \"|i", "\"text\"|bi|end"}},
      {"> one\n>\n> two", {"\"one\"|i|end", "\"two\"|i|end"}},
      {"a\n\n***\n\nb", {"\"a\"|end", "---", "\"b\"|end"}},
      {"- one\n- two *x*", {"ul [\"one\"|end] [\"two \", \"x\"|i|end]"}},
      {"3. three\n4. four", {"ol 3 [\"three\"|end] [\"four\"|end]"}},
      {"![the alt](img/a.png \"Title\")", {"image img/a.png title=Title alt=the alt"}},
      {"<div>\nraw\n</div>\n\nafter", {"\"after\"|end"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    EXPECT_EQ(convert(c.markdown), c.segments);
  }
}

}  // namespace
}  // namespace pyx::toolkit
