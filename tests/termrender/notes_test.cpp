// What a rendering records beside its text: each link's whole target and the cells that show it,
// however it wraps and whatever it sits in, and where each line comes from in the source.
#include <algorithm>

#include "render_helpers.h"
#include "sys/utf8.h"
#include "termrender/ansi.h"
#include "termrender/hyperlinks.h"

namespace pyx::termrender {
namespace {

struct Recorded {
  std::vector<std::string> lines;  // without escape sequences
  RenderNotes notes;
};

Recorded record(std::string_view markdown, int width = 80, std::string_view base = "",
                bool asWritten = false) {
  Renderer renderer(StandardStyle::Dark);
  renderer.setWordWrap(width);
  renderer.setRecording(true);
  renderer.setTargetsAsWritten(asWritten);
  if (!base.empty()) renderer.setBaseURL(base);
  const md::Tree tree = Renderer::parse(markdown);
  BlockRendering blocks = renderer.renderBlocks(tree, markdown);
  std::string text;
  Recorded out;
  // Taken piece by piece, as the viewer takes them.
  while (blocks.next(text)) blocks.takeNotes(out.notes);
  out.lines = testing::lines(testing::withoutEscapes(text));
  return out;
}

// The text of `width` columns of a line from `column` on.
std::string columns(std::string_view line, int column, int width) {
  std::string out;
  int at = 0;
  std::size_t i = 0;
  while (i < line.size() && at < column + width) {
    const sys::DecodedChar c = sys::decodeUTF8(line.substr(i));
    const int w = termtext::charWidth(c.codePoint);
    if (at >= column) out.append(line.substr(i, c.length));
    at += w;
    i += c.length;
  }
  return out;
}

// Each link's target with the text its cells show, joined across lines by "|".
std::vector<std::pair<std::string, std::string>> shown(const Recorded& r) {
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t i = 0; i < r.notes.links.size(); ++i) out.emplace_back(r.notes.links[i], "");
  for (const LinkCell& cell : r.notes.cells) {
    EXPECT_LT(cell.link, out.size());
    EXPECT_LT(cell.line, r.lines.size());
    if (cell.link >= out.size() || cell.line >= r.lines.size()) continue;
    std::string& text = out[cell.link].second;
    if (!text.empty()) text += "|";
    text += columns(r.lines[cell.line], cell.column, cell.width);
  }
  return out;
}

using Shown = std::vector<std::pair<std::string, std::string>>;

TEST(RenderNotes, LinksKeepTheirWholeTargetAndTheirCells) {
  // A long address that wraps is one link over three lines.
  const std::string address = "https://example.com/a/very/long/path/that/wraps/over/lines";
  EXPECT_EQ(shown(record("see <" + address + "> here", 30)),
            (Shown{{address, "https://example.com/a/very|/long/path/that/wraps/over|/lines"}}));
  // Text and address make one link; a picture inside a link is part of it.
  EXPECT_EQ(shown(record("[go](https://x.org/p) and [![CI](https://ci/b.svg)](https://ci/run)")),
            (Shown{{"https://x.org/p", "go https://x.org/p"},
                   {"https://ci/run", "Image: CI → https://ci/b.svg https://ci/run"}}));
  // A picture alone leads to itself; its address is what shows it. E-mail gets its scheme.
  EXPECT_EQ(shown(record("![logo](https://x.org/l.png) mail <a@b.org>")),
            (Shown{{"https://x.org/l.png", "https://x.org/l.png"}, {"mailto:a@b.org", "a@b.org"}}));
}

TEST(RenderNotes, RelativeTargetsAreJoinedAndShownAsAsked) {
  // Joined to the base in the notes either way; shown joined, or as written.
  EXPECT_EQ(shown(record("[other](docs/o.md)", 80, "/d")),
            (Shown{{"/d/docs/o.md", "other /d/docs/o.md"}}));
  EXPECT_EQ(shown(record("[other](docs/o.md)", 80, "/d", true)),
            (Shown{{"/d/docs/o.md", "other docs/o.md"}}));
  // Written like its text, the address is not repeated.
  EXPECT_EQ(shown(record("[o.md](o.md)", 80, "/d", true)), (Shown{{"/d/o.md", "o.md"}}));
  EXPECT_EQ(shown(record("[top](#intro) [q](?x) [abs](/etc/x.md)", 80, "/d")),
            (Shown{{"#intro", "top #intro"}, {"?x", "q ?x"}, {"/etc/x.md", "abs /etc/x.md"}}));
}

TEST(RenderNotes, CellsCountTheIndentationAroundThem) {
  const auto r = record(
      "> - [quoted](https://q.org) item\n"
      "\n"
      "| Name | Site |\n"
      "|---|---|\n"
      "| a | [s](https://s.org) |\n"
      "\n"
      "1. 日本 [wide](https://w.org)\n");
  EXPECT_EQ(shown(r), (Shown{{"https://q.org", "quoted https://q.org"},
                             {"https://s.org", "s https://s.org"},
                             {"https://w.org", "wide https://w.org"}}));
}

TEST(RenderNotes, EveryLineHasAPlaceThatNeverFalls) {
  const std::string markdown =
      "# Head\n"
      "\n"
      "First paragraph with enough words to wrap over several lines of a narrow screen.\n"
      "\n"
      "```\n"
      "code one\n"
      "code two\n"
      "```\n"
      "\n"
      "- item\n"
      "\n"
      "Last words.\n";
  for (const int width : {80, 24}) {
    const auto r = record(markdown, width);
    ASSERT_EQ(r.notes.places.size(), r.lines.size()) << width;
    EXPECT_TRUE(std::is_sorted(r.notes.places.begin(), r.notes.places.end())) << width;
    // A line's place is where its own text is in the source.
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
      for (const std::string_view word : {"Head", "First", "code two", "item", "Last"}) {
        const std::size_t at = r.lines[i].find(word);
        if (at == std::string::npos || r.lines[i].find_first_not_of(" #•") != at) continue;
        EXPECT_EQ(r.notes.places[i], markdown.find(word)) << word << " at " << width;
      }
    }
    // A wrapped line starts where its first word is.
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
      const std::size_t first = r.lines[i].find_first_not_of(' ');
      if (first == std::string::npos || r.lines[i].find("enough") != first) continue;
      EXPECT_EQ(r.notes.places[i], markdown.find("enough")) << width;
    }
  }
}

TEST(RenderNotes, NothingIsRecordedUnlessAsked) {
  Renderer renderer(StandardStyle::Dark);
  const std::string markdown = "[a](https://a.org)\n";
  const md::Tree tree = Renderer::parse(markdown);
  BlockRendering blocks = renderer.renderBlocks(tree, markdown);
  std::string text;
  RenderNotes notes;
  while (blocks.next(text)) blocks.takeNotes(notes);
  EXPECT_TRUE(notes.places.empty() && notes.links.empty() && notes.cells.empty());
}

TEST(Hyperlinks, AddressesATerminalCanOpen) {
  struct Case {
    std::string target, uri;
  };
  const Case cases[] = {
      {"https://x.org/a?b=c#d", "https://x.org/a?b=c#d"},
      {"https://x.org/a b/é", "https://x.org/a%20b/%C3%A9"},
      {"mailto:a@b.org", "mailto:a@b.org"},
      {"/d/docs/o.md", "file://box/d/docs/o.md"},
      {"/d/my notes/ü.md#part-2", "file://box/d/my%20notes/%C3%BC.md#part-2"},
      {"/d/100%.md", "file://box/d/100%25.md"},
      // Nothing to open without knowing the document's place, and nothing with controls.
      {"docs/o.md", ""},
      {"#intro", ""},
      {"?q", ""},
      {"", ""},
      {"https://x.org/\x1b[2J", ""},
      {"https://x.org/\u0085", ""},
      {"/d/a\tb.md", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(hyperlinkURI(c.target, "box"), c.uri) << c.target;
}

TEST(Hyperlinks, PrintWritesThemAroundTheCellsOfEachLine) {
  const std::string source =
      "See [the notes](docs/n.md) and <https://example.com/a/long/address/that/wraps>.\n\n"
      "Bad [x](<https://a.org/&#27;[2J>) stays text.\n";
  const Document document(source);
  AnsiOptions options;
  options.width = 30;
  options.colour = false;
  options.baseDir = "/d";
  options.hyperlinks = options.writeHyperlinks = true;
  options.host = "box";
  AnsiRendering rendering(document, options);
  std::string out;
  while (rendering.next(out)) {
  }
  const std::string notes = "\x1b]8;;file://box/d/docs/n.md\x1b\\";
  const std::string web = "\x1b]8;;https://example.com/a/long/address/that/wraps\x1b\\";
  const std::string end(termtext::kHyperlinkEnd);
  // Shown as written, each line's part of a link a hyperlink of its own.
  EXPECT_NE(out.find(notes + "the notes docs/n.md" + end), std::string::npos) << out;
  EXPECT_NE(out.find(web + "https://example.com/a/long" + end), std::string::npos) << out;
  EXPECT_NE(out.find(web + "/address/that/wraps" + end), std::string::npos) << out;
  // A target with a control character is shown made visible, and is no hyperlink.
  EXPECT_NE(out.find("␛"), std::string::npos) << out;
  EXPECT_EQ(out.find("8;;https://a.org"), std::string::npos) << out;
  // Three hyperlinks, each a start and an end of two escapes.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\x1b'), 12) << out;
  // Without the hyperlinks the text is what it always was.
  EXPECT_EQ(termtext::stripEscapes(out),
            termtext::stripEscapes(ansi(source, 30, "dark", false, "")));
}

}  // namespace
}  // namespace pyx::termrender
