// The window viewer on its real widgets, headless: messages in, the widgets and the host's
// records looked at.
#include "gui/viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "gui/part_text.h"
#include "gui/update.h"
#include "gui/viewer_harness.h"
#include "gui/widget_probe.h"
#include "sys/path.h"
#include "toolkit/button.h"
#include "toolkit/entry.h"
#include "toolkit/label.h"
#include "toolkit/list.h"
#include "toolkit/select.h"
#include "toolkit/text_measurer.h"
#include "toolkit/text_object.h"

namespace pyx::gui {
namespace {

namespace tk = toolkit;

// A document of many paragraphs, long enough to scroll.
std::string longDoc(int paragraphs = 60) {
  std::string out = "# Long\n\n";
  for (int i = 0; i < paragraphs; ++i) out += "Paragraph " + std::to_string(i) + ".\n\n";
  return out;
}

class ViewerTest : public test::ViewerHarness {
 protected:
  std::string textOfPart(std::size_t i) {
    const LoadedDoc& d = *state().shown;
    return partText(d.parts.parts[i], {d.doc->source, sys::dirName(d.doc->path)});
  }
  Anchor top() { return view().scroll().anchorAtTop().value_or(Anchor{}); }
};

TEST_F(ViewerTest, OneDocumentShowsItsNameAndTitle) {
  dir_.write("a.md", "Just text.\n");
  start({"a.md"});
  EXPECT_FALSE(view().chooserIsSelect());
  EXPECT_EQ(view().nameLabel().text(), "a.md");
  EXPECT_EQ(host_.title, "a.md \u2014 pyx");  // no level-1 heading: the file name
  EXPECT_EQ(view().content().count(), 1u);
  EXPECT_FALSE(view().statusLabel().visible());
  EXPECT_EQ(host_.watched, "");  // not asked to
}

TEST_F(ViewerTest, SeveralDocumentsShowTheDropDown) {
  dir_.write("a.md", "# Alpha\n");
  dir_.write("sub/a.md", "# Other alpha\n");
  dir_.write("c.md", "# Gamma\n");
  start({"a.md", "sub/a.md", "c.md"});
  EXPECT_TRUE(view().chooserIsSelect());
  EXPECT_FALSE(view().nameLabel().visible());
  // The two a.md told apart by their folders, the top one by the scratch folder itself.
  EXPECT_EQ(view().docSelect().options(),
            (std::vector<std::string>{sys::baseName(dir_.path()) + "/a.md", "sub/a.md", "c.md"}));
  EXPECT_EQ(view().docSelect().selectedIndex(), 0u);
  EXPECT_EQ(host_.title, "Alpha \u2014 pyx");
  // Chosen by position: the second of two equal names is reachable, and is then watched.
  view().docSelect().choose(1);
  settle();
  EXPECT_EQ(state().idx, 1u);
  EXPECT_EQ(host_.title, "Other alpha \u2014 pyx");
  EXPECT_EQ(host_.watched, dir_ / "sub/a.md");
  EXPECT_EQ(view().docSelect().selectedIndex(), 1u);
}

TEST_F(ViewerTest, ContentsSidebar) {
  std::string filler;
  for (int i = 0; i < 60; ++i) filler += "Paragraph " + std::to_string(i) + ".\n\n";
  // Headings at parts 0, 1, 2 (level 4: not in the contents) and 63.
  dir_.write("toc.md", "# One\n\n## Two\n\n#### Four\n\n" + filler + "### Three\n\n" + filler);
  dir_.write("plain.md", "no headings\n");
  Options withToc;
  withToc.toc = true;
  start({"toc.md", "plain.md"}, withToc);
  EXPECT_TRUE(view().sidebarShown());
  EXPECT_EQ(view().tocList().length(), 3u);
  // A row scrolls to its heading, every time it is chosen.
  for (int twice = 0; twice < 2; ++twice) {
    run(ScrollByCmd{100 - view().offset()});
    view().tocList().select(2);
    settle();
    EXPECT_EQ(view().offset(), view().blockOffsets()[63]);
    EXPECT_FALSE(view().tocList().selected().has_value());
  }
  view().tocButton().tap();
  settle();
  EXPECT_FALSE(view().sidebarShown());
  view().tocButton().tap();
  settle();
  EXPECT_TRUE(view().sidebarShown());
  // A document without headings hides it, and the button says why it cannot show it.
  press({"]"});
  EXPECT_FALSE(view().sidebarShown());
  view().tocButton().tap();
  settle();
  EXPECT_EQ(view().statusLabel().text(), "this document has no headings");
  // Back to headings: it stays hidden until the button is used.
  press({"["});
  EXPECT_FALSE(view().sidebarShown());

  start({"plain.md", "toc.md"}, withToc);
  EXPECT_FALSE(view().sidebarShown());
}

TEST_F(ViewerTest, TheContentsMarkTheSectionBeingRead) {
  std::string text = "# One\n\n";
  for (int i = 0; i < 30; ++i) text += "Para " + std::to_string(i) + ".\n\n";
  text += "## Two\n\n";
  for (int i = 0; i < 30; ++i) text += "More " + std::to_string(i) + ".\n\n";
  dir_.write("a.md", text);
  start({"a.md"});
  EXPECT_EQ(state().readingEntry, 0u);
  send(TocMsg{1});
  EXPECT_EQ(state().readingEntry, 1u);
  run(ScrollByCmd{-40});  // the end of section one
  settle();
  EXPECT_EQ(state().readingEntry, 0u);
}

TEST_F(ViewerTest, LineOptionOpensEveryDocumentAtItsBlock) {
  // Blocks start at lines 1, 3 and 12 (and 20 in the second document).
  dir_.write("a.md", "# A\n\nsecond\nblock\n\n\n\n\n\n\n\nthird\n" + longDoc());
  dir_.write("b.md", std::string(19, '\n') + "late start\n\nnext\n");
  Options opts;
  opts.line = 10;
  start({"a.md", "b.md"}, opts);
  std::vector<float> offsets = view().blockOffsets();
  EXPECT_GT(offsets[1], 0);
  EXPECT_EQ(view().offset(), offsets[1]);
  press({"]"});
  EXPECT_EQ(view().offset(), 0);
}

// A document left (switched from, or the window closed) opens where the reader was, as the
// source line of the block at the top; the line option wins; a damaged state file is ignored.
TEST_F(ViewerTest, ADocumentReopensWhereItWasLeft) {
  // Headings at lines 1, 5, 9, ...
  std::string text;
  for (int i = 0; i < 40; ++i) text += "## Section " + std::to_string(i) + "\n\nwords\n\n";
  dir_.write("a.md", text);
  dir_.write("b.md", "# B\n");
  start({"a.md", "b.md"});
  send(TocMsg{10});
  std::size_t section10 = state().place.block;
  ASSERT_GT(section10, 0u);
  press({"]"});  // leaving a.md
  ASSERT_EQ(host_.remembered.size(), 1u);
  EXPECT_EQ(host_.remembered[0], std::pair(dir_ / "a.md", std::int64_t{41}));
  press({"["});
  EXPECT_EQ(state().place.block, section10);
  EXPECT_EQ(top().block, section10);

  // A new run, the window closed at section 20.
  start({"a.md"});
  EXPECT_EQ(top().block, section10);
  send(TocMsg{20});
  send(LeaveMsg{});
  EXPECT_EQ(host_.remembered.back(), std::pair(dir_ / "a.md", std::int64_t{81}));
  start({"a.md"});
  EXPECT_EQ(top().block, state().shown->parts.toc[20].block);

  Options lineOne;
  lineOne.line = 1;
  start({"a.md"}, lineOne);
  EXPECT_EQ(top().block, 0u);

  // Garbage where the places are kept: the document opens at its top, and leaving it mends
  // the file.
  dir_.write("state/pyx/places", std::string("\x01\x02 not places\n99999999999999999999\n"));
  start({"a.md"});
  EXPECT_EQ(top().block, 0u);
  send(TocMsg{5});
  send(LeaveMsg{});
  start({"a.md"});
  EXPECT_EQ(top().block, state().shown->parts.toc[5].block);
}

TEST_F(ViewerTest, ScrollingKeys) {
  dir_.write("a.md", longDoc(150));
  start({"a.md"});
  float page = 0.9f * view().viewportHeight();
  EXPECT_GT(view().viewportHeight(), 0);
  struct Case {
    const char* key;
    float expected;  // after the key, from an offset of 1000
  };
  const std::vector<Case> cases = {
      {"j", 1048},        {"down", 1048},
      {"k", 952},         {"up", 952},
      {" ", 1000 + page}, {"PageDown", 1000 + page},
      {"b", 1000 - page}, {"PageUp", 1000 - page},
      {"g", 0},           {"Home", 0},
      {"x", 1000},        {"ctrl+j", 1000},
      {"J", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    run(ScrollByCmd{1000 - view().offset()});
    ASSERT_EQ(view().offset(), 1000);
    press({c.key});
    EXPECT_FLOAT_EQ(view().offset(), c.expected);
  }
  for (const char* end : {"G", "End"}) {
    SCOPED_TRACE(end);
    press({"g", end});
    float last = view().offset();
    EXPECT_GT(last, 1000);
    press({"j"});  // already at the last screenful
    EXPECT_EQ(view().offset(), last);
    press({"k"});
    EXPECT_EQ(view().offset(), last - 48);
  }
  press({"g", "k"});
  EXPECT_EQ(view().offset(), 0);  // never above the top
}

TEST_F(ViewerTest, AGoneToBlockStaysOnTopWhenTheWidthChanges) {
  std::string text = "# Wide\n\n";
  for (int i = 0; i < 60; ++i) {
    for (int w = 0; w < 40; ++w) text += "word" + std::to_string(i) + " ";
    text += "\n\n";
  }
  dir_.write("a.md", text);
  start({"a.md"});
  run(ScrollToCmd{{30, 0}});
  EXPECT_EQ(top(), (Anchor{30, 0}));
  float before = view().offset();
  for (int i = 0; i < 3; ++i) root_->resize({600, 780});  // narrower: paragraphs grow
  EXPECT_GT(view().offset(), before);
  EXPECT_EQ(top(), (Anchor{30, 0}));
  view().run(ScrollByCmd{10}, state());  // the reader moves: the new place is held
  root_->resize({600, 780});
  EXPECT_EQ(top(), (Anchor{30, 10}));
  for (int i = 0; i < 3; ++i) root_->resize({1000, 780});
  EXPECT_EQ(top(), (Anchor{30, 10}));
}

TEST_F(ViewerTest, PagingBeforeTheFirstLayoutMovesBy540) {
  dir_.write("a.md", longDoc());
  Options opts;
  opts.docs = {dir_ / "a.md"};
  host_.mailbox = nullptr;
  Viewer v(opts, host_);
  host_.mailbox = v.mailbox();
  auto root = v.view().takeRoot();
  v.dispatch(StartMsg{});
  ctx_.runPosted();  // shown, never laid out
  EXPECT_EQ(v.view().viewportHeight(), 600);
  v.dispatch(KeyMsg{" "});
  EXPECT_FLOAT_EQ(v.view().offset(), 540);
}

TEST_F(ViewerTest, FocusKeysAndQuitting) {
  dir_.write("a.md", "# A\n\nneedle\n");
  start({"a.md"});
  for (const char* k : {"/", "F", "ctrl+f"}) {
    view().searchField().unfocus();
    press({k});
    EXPECT_TRUE(view().searchField().focused()) << k;
  }
  view().searchField().unfocus();
  press({"q"});
  EXPECT_FALSE(host_.quitting);
  press({"Q"});
  EXPECT_TRUE(host_.quitting);
}

// ---- search --------------------------------------------------------------------------------

TEST_F(ViewerTest, SearchMarksTheMatchedWordsAndTheScrollBar) {
  dir_.write("a.md",
             "Zebra one.\n\nNothing here.\n\n- item\n  - nested zebra and ZEBRA\n\n"
             "> quoted\n>\n> zebra\n");
  start({"a.md"});
  view().searchField().setText("zebra");
  view().searchField().submit();
  settle();
  ASSERT_EQ(state().hits, (std::vector<std::int64_t>{0, 2, 3}));
  EXPECT_EQ(view().scroll().trackMarks(), (std::vector<std::size_t>{0, 2, 3}));
  EXPECT_EQ(piecesOf(0)[0]->marks(), (std::vector<tk::TextMark>{{0, 5, "searchMatchCurrent"}}));
  EXPECT_TRUE(piecesOf(1)[0]->marks().empty());
  auto nested = piecesOf(2)[1];
  EXPECT_EQ(nested->plainText(), "nested zebra and ZEBRA");
  EXPECT_EQ(nested->marks(),
            (std::vector<tk::TextMark>{{7, 12, "searchMatch"}, {17, 22, "searchMatch"}}));
  press({"n"});
  EXPECT_EQ(nested->marks()[0].colorName, "searchMatchCurrent");
  EXPECT_EQ(piecesOf(0)[0]->marks()[0].colorName, "searchMatch");
  EXPECT_EQ(piecesOf(3)[1]->marks(), (std::vector<tk::TextMark>{{0, 5, "searchMatch"}}));
  EXPECT_LT(view().scroll().trackMarkY(0), view().scroll().trackMarkY(3));
  send(FindMsg{"nothing at all"});
  EXPECT_TRUE(nested->marks().empty());
  EXPECT_TRUE(view().scroll().trackMarks().empty());
  // A theme change shows the document anew, without the matches.
  send(FindMsg{"zebra"});
  send(MenuMsg{MenuAction::ThemeDark});
  EXPECT_TRUE(piecesOf(2)[1]->marks().empty());
  EXPECT_TRUE(view().scroll().trackMarks().empty());
}

// ---- selecting and copying ------------------------------------------------------------------

// One of each kind of block that holds text: heading, paragraph, table, code, list.
constexpr const char* kKinds =
    "# Title\n\n"
    "First paragraph with words.\n\n"
    "| A | B |\n|---|---|\n| 1 | 2 |\n\n"
    "```\ncode line 1\n\n  code line 3\n```\n\n"
    "- one\n- two **bold**\n";

// A point over character `chars` of a piece's text (on its first line), in absolute coordinates.
tk::Point pointIn(tk::RichText& piece, std::size_t chars) {
  const tk::TextLayout& layout = piece.layoutFor(piece.size().width);
  tk::Point origin = piece.absolutePosition() + piece.textOrigin(layout);
  const tk::TextLine& line = layout.lines.front();
  // Headless characters are half the text size wide; aim a little into the character.
  float advance = layout.runs[line.firstRun].font.size / 2;
  return {origin.x + line.left + advance * static_cast<float>(chars) + 1, origin.y + 2};
}

tk::MouseEvent mouse(tk::Point at, int clicks = 1, bool shift = false) {
  tk::MouseEvent e{at, tk::MouseButton::Primary};
  e.clicks = clicks;
  e.shift = shift;
  return e;
}

class SelectingTest : public ViewerTest {
 protected:
  void pressAt(tk::Point at, int clicks = 1, bool shift = false) {
    ASSERT_TRUE(view().scroll().mouseDown(mouse(at, clicks, shift)));
    view().scroll().mouseUp(mouse(at));
    settle();
  }
  void drag(tk::Point from, tk::Point to) {
    ASSERT_TRUE(view().scroll().mouseDown(mouse(from)));
    view().scroll().mouseDrag(mouse(to));
    view().scroll().mouseUp(mouse(to));
    settle();
  }
  std::string selected() { return view().selectedText(state()); }
};

TEST_F(SelectingTest, APressFindsTheTextUnderItInEveryKindOfBlock) {
  dir_.write("a.md", kKinds);
  start({"a.md"});
  struct Case {
    std::size_t block;
    std::size_t piece;
    std::size_t chars;
    std::string expected;  // the piece's text from there
  };
  const Case cases[] = {
      {0, 0, 2, "tle"},                    // heading, in its large font
      {1, 0, 6, "paragraph with words."},  // paragraph
      {2, 1, 0, "B"},                      // header cell of the second column
      {2, 2, 0, "1"},                      // body cell
      {3, 2, 2, "code line 3"},            // a code line, its indent kept
      {4, 1, 4, "bold"},                   // the second list item
  };
  for (const Case& c : cases) {
    auto pieces = piecesOf(c.block);
    ASSERT_LT(c.piece, pieces.size()) << c.block;
    pressAt(pointIn(*pieces[c.piece], c.chars));
    TextPos at = state().selection->anchor;
    EXPECT_EQ(at.block, c.block);
    EXPECT_EQ(at.piece, c.piece) << c.block;
    EXPECT_EQ(pieces[c.piece]->plainText().substr(at.offset), c.expected) << c.block;
  }
  // Beside the text, the nearest piece: left of a list item is its own text.
  auto item = piecesOf(4)[0];
  pressAt(item->absolutePosition() + tk::Point{-12, 3});
  EXPECT_EQ(state().selection->anchor, (TextPos{4, 0, 0}));
}

TEST_F(SelectingTest, ADragCopiesAcrossBlocksInReadingOrder) {
  dir_.write("a.md", kKinds);
  start({"a.md"});
  drag(pointIn(*piecesOf(1)[0], 6), pointIn(*piecesOf(4)[0], 1));
  EXPECT_EQ(
      selected(),
      "paragraph with words.\n\nA\tB\n1\t2\n\ncode line 1\n\n  code line 3\n\n\xE2\x80\xA2 o");
  press({"ctrl+c"});
  EXPECT_EQ(host_.copied, selected());
  // Backwards is the same text.
  drag(pointIn(*piecesOf(4)[0], 1), pointIn(*piecesOf(1)[0], 6));
  EXPECT_EQ(selected().substr(0, 9), "paragraph");
  // The selection is drawn on every text it covers, and only there.
  auto cell = piecesOf(2)[3];
  ASSERT_EQ(cell->marks().size(), 1u);
  EXPECT_EQ(cell->marks()[0], (tk::TextMark{0, 1, "selection"}));
  EXPECT_EQ(piecesOf(1)[0]->marks()[0], (tk::TextMark{6, 27, "selection"}));
  EXPECT_TRUE(piecesOf(0)[0]->marks().empty());
  press({"Escape"});
  EXPECT_TRUE(cell->marks().empty());
  EXPECT_EQ(selected(), "");
}

TEST_F(SelectingTest, WordsBlocksAndShiftExtend) {
  dir_.write("a.md", kKinds);
  start({"a.md"});
  auto para = piecesOf(1)[0];
  pressAt(pointIn(*para, 8), 2);
  EXPECT_EQ(selected(), "paragraph");
  pressAt(pointIn(*para, 8), 3);
  EXPECT_EQ(selected(), "First paragraph with words.");
  pressAt(pointIn(*piecesOf(3)[2], 0), 3);
  EXPECT_EQ(selected(), "code line 1\n\n  code line 3\n");
  pressAt(pointIn(*para, 0));
  pressAt(pointIn(*para, 5), 1, true);
  EXPECT_EQ(selected(), "First");
  pressAt(pointIn(*piecesOf(0)[0], 0), 1, true);
  EXPECT_EQ(selected(), "Title");  // extended the other way from where it began

  EXPECT_EQ(wordAround("a few_words, here", 4), (std::pair<std::uint32_t, std::uint32_t>{2, 11}));
  EXPECT_EQ(wordAround("a, b", 1), (std::pair<std::uint32_t, std::uint32_t>{1, 2}));
  EXPECT_EQ(wordAround("", 0), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
}

TEST_F(SelectingTest, SelectAllCopiesFromTheTreeWhereNoWidgetsAreMade) {
  dir_.write("a.md", std::string(kKinds) +
                         "\n> quoted *text*\n\n1. first\n   - nested\n\n---\n\nEnd[^n].\n\n"
                         "[^n]: The note.\n");
  start({"a.md"});
  press({"ctrl+a"});
  std::string made = selected();
  EXPECT_EQ(made,
            "Title\n\nFirst paragraph with words.\n\nA\tB\n1\t2\n\ncode line 1\n\n  code line 3\n"
            "\n\xE2\x80\xA2 one\n\xE2\x80\xA2 two bold\n\nquoted text\n\n1. first\n"
            "\xE2\x80\xA2 nested\n\nEnd[1].\n\nFootnotes\n\n1. The note. \xE2\x86\xA9");
  for (std::size_t i = 0; i < view().content().count(); ++i) view().content().release(i);
  EXPECT_EQ(view().selectedText(state()), made);
  viewer_->dispatch(KeyMsg{"ctrl+c"});
  EXPECT_EQ(host_.copied, made);
  // Made again, a block shows the selection it had.
  settle();
  EXPECT_EQ(piecesOf(1)[0]->marks(), (std::vector<tk::TextMark>{{0, 27, "selection"}}));
  // The document shown anew starts without one.
  send(MenuMsg{MenuAction::ThemeDark});
  EXPECT_FALSE(state().selection.has_value());
}

// ---- links ---------------------------------------------------------------------------------

// A click on a footnote reference goes to its note, and the note's way back to the reference.
TEST_F(ViewerTest, FootnotesLeadBothWays) {
  dir_.write("a.md",
             "Top[^n].\n\n" + longDoc(40) + "Again[^n].\n\n" + longDoc(40) + "[^n]: The note.\n");
  start({"a.md"});
  std::size_t note = state().shown->parts.firstFootnote;
  ASSERT_EQ(note + 1, view().content().count());
  // The reference is a link in the first part: clicking its words sends its address.
  tk::RichText& first = *piecesOf(0)[0];
  const tk::TextLayout& layout = first.layoutFor(first.size().width);
  auto found = std::find_if(layout.runs.begin(), layout.runs.end(),
                            [](const tk::GlyphRun& r) { return r.text == "[1]"; });
  ASSERT_NE(found, layout.runs.end());
  const tk::GlyphRun& reference = *found;
  tk::Point at = first.absolutePosition() + first.textOrigin(layout) +
                 tk::Point{reference.x + 2, reference.baseline - 3};
  ASSERT_TRUE(first.mouseDown(mouse(at)));
  first.mouseUp(mouse(at));
  settle();
  // The note is in view (the last screenful: it cannot come to the top).
  float noteTop = view().blockOffsets()[note];
  EXPECT_GE(noteTop, view().offset());
  EXPECT_LT(noteTop, view().offset() + view().viewportHeight());
  send(LinkMsg{"#fnref-1-2"});  // the note's second way back
  EXPECT_EQ(top().block, 42u);
  send(LinkMsg{"#fnref-1"});
  EXPECT_EQ(view().offset(), 0);
  send(LinkMsg{"#fn-2"});
  EXPECT_EQ(view().statusLabel().text(), "open: #fn-2: no such heading");
}

TEST_F(ViewerTest, LinksToDocumentsJoinTheChooser) {
  dir_.write("a.md", "# A\n\n[next](sub/b.md) [missing](gone.md) [page](https://a.example/)\n");
  dir_.write("sub/b.md", "# B\n\n[back](../a.md#a)\n");
  start({"a.md"});
  send(LinkMsg{"sub/b.md"});
  EXPECT_EQ(state().docs.size(), 2u);
  EXPECT_EQ(host_.title, "B \u2014 pyx");
  EXPECT_TRUE(view().chooserIsSelect());
  EXPECT_EQ(host_.watched, dir_ / "sub/b.md");
  send(LinkMsg{"../a.md#a"});
  EXPECT_EQ(state().idx, 0u);
  EXPECT_EQ(state().docs.size(), 2u);  // known already
  send(LinkMsg{"gone.md"});
  EXPECT_EQ(state().docs.size(), 2u);  // a failed load leaves the chooser as it was
  EXPECT_EQ(view().statusLabel().text().rfind("open: ", 0), 0u);
  send(LinkMsg{"https://a.example/"});
  EXPECT_EQ(host_.opened, std::vector<std::string>{"https://a.example/"});
  EXPECT_EQ(view().statusLabel().text(), "opened https://a.example/");
}

// ---- themes, zoom, menu, dialogs ----------------------------------------------------------

TEST_F(ViewerTest, ThemeChangesKeepThePlaceAndShowTheFileAsItIsNow) {
  dir_.write("a.md", longDoc());
  start({"a.md"});
  send(FindMsg{"paragraph 3"});
  EXPECT_FALSE(state().hits.empty());
  run(ScrollByCmd{400 - view().offset()});
  dir_.write("a.md", longDoc() + "Added later.\n");  // shown by the theme change, unwatched
  send(MenuMsg{MenuAction::ThemeDark});
  EXPECT_EQ(host_.theme, "dark");
  EXPECT_EQ(view().offset(), 400);
  EXPECT_TRUE(state().hits.empty());
  EXPECT_FALSE(view().statusLabel().visible());
  press({"n"});
  EXPECT_EQ(view().offset(), 400);
  EXPECT_EQ(textOfPart(view().content().count() - 1), "Added later.");
}

TEST_F(ViewerTest, ZoomScalesTheTextAndKeepsThePlace) {
  dir_.write("a.md", longDoc() + "- an item\n");
  start({"a.md"});
  run(ScrollByCmd{615});
  Anchor before = top();
  auto fontOf = [&](std::size_t block) {
    tk::RichText& text = *piecesOf(block).front();
    return text.layoutFor(text.size().width).runs.front().font.size;
  };
  float body = fontOf(before.block);
  press({"ctrl+plus", "ctrl+plus"});
  EXPECT_FLOAT_EQ(view().zoomFactor(), 1.25f);
  EXPECT_EQ(view().statusLabel().text(), "zoom 125 %");
  EXPECT_FLOAT_EQ(fontOf(before.block), body * 1.25f);
  Anchor after = top();
  EXPECT_EQ(after.block, before.block);
  EXPECT_NEAR(after.within, before.within * 1.25f, 0.5);
  // List markers grow with the text.
  auto markers = test::all<tk::TextObject>(*view().madeBlock(view().content().count() - 1));
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_GT(markers[0]->minSize().height, 14 * 1.25f);
  press({"ctrl+0"});
  EXPECT_FLOAT_EQ(fontOf(before.block), body);
  EXPECT_EQ(top().block, before.block);
  for (int i = 0; i < 20; ++i) press({"ctrl+plus"});
  EXPECT_FLOAT_EQ(view().zoomFactor(), 3.0f);
  for (int i = 0; i < 20; ++i) press({"ctrl+minus"});
  EXPECT_FLOAT_EQ(view().zoomFactor(), 0.5f);
  // A theme change keeps the zoom.
  send(MenuMsg{MenuAction::ThemeLight});
  EXPECT_FLOAT_EQ(fontOf(before.block), body * 0.5f);
}

TEST_F(ViewerTest, MenuAndDialogs) {
  dir_.write("a.md");
  dir_.write("b.md");
  dir_.write("c.md");
  Options opts;
  opts.version = "20240101-abcdef0";
  start({"a.md", "b.md", "c.md"}, opts);
  std::vector<std::string> labels;
  for (const auto& item : view().menuItems()) labels.push_back(item.separator ? "-" : item.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Copy", "Reload", "Keys", "About pyx", "-",
                                              "Theme: system", "Theme: light", "Theme: dark"}));
  view().menuItems()[7].action();
  EXPECT_EQ(host_.theme, "dark");
  view().menuItems()[2].action();
  EXPECT_EQ(view().shownDialog(), "pyx keys");
  view().menuItems()[3].action();
  EXPECT_EQ(view().shownDialog(), "About pyx");
}

// ---- reload --------------------------------------------------------------------------------

TEST_F(ViewerTest, AReloadThatAddsTextAboveKeepsTheSameWordsAtTheTop) {
  std::string body = longDoc().substr(std::string("# Long\n\n").size());
  dir_.write("a.md", "# Long\n\n" + body);
  start({"a.md"});
  run(ScrollByCmd{610});
  Anchor before = top();
  std::string words = textOfPart(before.block);
  dir_.write(
      "a.md",
      "# Long\n\nNew one.\n\nNew two, a longer paragraph.\n\n```\nnew\ncode\n```\n\n" + body);
  press({"R"});
  Anchor after = top();
  EXPECT_EQ(view().statusLabel().text(), "reloaded a.md");
  EXPECT_EQ(textOfPart(after.block), words);
  EXPECT_EQ(after.block, before.block + 3);
  EXPECT_NEAR(after.within, before.within, 0.5);
  EXPECT_GT(view().offset(), 610);
  // Moved away: the reason, and the document stays.
  std::filesystem::rename(dir_ / "a.md", dir_ / "moved.md");
  press({"ctrl+r"});
  EXPECT_EQ(view().statusLabel().text().rfind("reload: ", 0), 0u);
  EXPECT_EQ(textOfPart(after.block), words);
}

// ---- fonts ---------------------------------------------------------------------------------

// Measures like the headless measurer and notes the fonts that were announced and those that
// text was measured in.
class RecordingMeasurer final : public tk::TextMeasurer {
 public:
  tk::FontMetrics metrics(const tk::FontKey& font) override {
    measured.insert(font);
    return headless_.metrics(font);
  }
  tk::GlyphMetrics glyph(const tk::FontKey& font, char32_t c) override {
    measured.insert(font);
    return headless_.glyph(font, c);
  }
  void prepare(const tk::TextToPrepare& text, bool) override {
    announced.insert(text.fonts.begin(), text.fonts.end());
    announced.insert(text.fewFonts.begin(), text.fewFonts.end());
  }
  std::set<tk::FontKey> announced;
  std::set<tk::FontKey> measured;

 private:
  tk::HeadlessMeasurer headless_;
};

// A font the window first meets while scrolling builds its atlas again in the middle of the
// scroll (a visible stall on long documents): the document announces every one it draws with.
TEST_F(ViewerTest, EveryFontTheDocumentDrawsWithIsAnnouncedBeforeLayout) {
  dir_.write("a.md",
             "# Title with `code` and *emphasis* ![badge](https://b.example/b.svg)\n\n"
             "## Sub `code` *em*\n\n### Third\n\n#### Fourth `x`\n\n"
             "Text *em* **strong** ***both*** `code` **`bold code`** *`italic code`* ~~gone~~\n\n"
             "> Quoted *em* and `code`\n>\n> ```sh\n> echo quoted\n> ```\n\n"
             "1. one\n2. two with **strong**\n\n- [ ] task\n- [x] done\n  ## In an item\n\n"
             "| a `h` | b |\n|:--|--:|\n| `c` | *d* |\n\n"
             "```python\nprint(1)\n```\n\n    indented\n\n<div>html</div>\n\n---\n\n"
             "Term *t*\n: Definition `d`\n\n![missing](missing.png)\n\n"
             "Note[^1].\n\n[^1]: The *note* with `code`.\n");
  RecordingMeasurer recorder;
  ctx_.setMeasurer(&recorder);
  start({"a.md"});
  ctx_.setMeasurer(nullptr);
  ASSERT_FALSE(recorder.announced.empty());
  for (const tk::FontKey& key : recorder.measured) {
    EXPECT_TRUE(recorder.announced.contains(key))
        << "face " << static_cast<int>(key.face) << " at " << key.size << " was not announced";
  }
}

}  // namespace
}  // namespace pyx::gui
