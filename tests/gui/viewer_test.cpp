#include "gui/viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "gui/document_scroll.h"
#include "gui/lazy_block.h"
#include "gui/part_text.h"
#include "gui/selection.h"
#include "gui/widget_probe.h"
#include "support/temp_dir.h"
#include "toolkit/button.h"
#include "toolkit/clipboard.h"
#include "toolkit/container.h"
#include "toolkit/entry.h"
#include "toolkit/label.h"
#include "toolkit/list.h"
#include "toolkit/refresh.h"
#include "toolkit/select.h"
#include "toolkit/settings.h"
#include "toolkit/state.h"
#include "toolkit/text_object.h"

namespace pyx::gui {
namespace {

namespace tk = toolkit;

constexpr tk::Size kWindow{1000, 780};

// Sets a file's modification time, so that tests do not depend on the clock's granularity.
void touch(const std::string& path, std::int64_t seconds) {
  timespec times[2] = {{seconds, 0}, {seconds, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

class ViewerTest : public ::testing::Test {
 protected:
  ViewerTest() {
    tk::settings().setSystemVariant(tk::Variant::Light);
    tk::settings().setTheme(tk::defaultTheme());
  }
  ~ViewerTest() override { tk::settings().setTheme(tk::defaultTheme()); }

  // A headless viewer on documents of the scratch directory, document 0 shown when it can be.
  Viewer& start(std::vector<std::string> names, Options opts = {}) {
    for (const std::string& n : names) opts.docs.push_back(dir_ / n);
    viewer_ = std::make_unique<Viewer>(opts, nullptr, nullptr);
    auto first = loadDoc(opts.docs.front());
    viewer_->build(&first);
    if (first) {
      auto shown = viewer_->setDoc(0, std::move(*first));
      EXPECT_TRUE(shown.has_value());
    }
    settle();
    return *viewer_;
  }
  // Lays the window's tree out as a frame would, every block made so that offsets are exact
  // rather than estimated.
  void settle() {
    tk::runPendingRefreshes();
    for (int i = 0; i < 3; ++i) {
      for (const auto& child : viewer_->content().children()) {
        if (auto* lazy = dynamic_cast<LazyBlock*>(child.get())) lazy->realize();
      }
      viewer_->root().resize(kWindow);
    }
  }
  void press(std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
      viewer_->onKey(tk::KeyEvent{k, 0});
      settle();
    }
  }
  // A document of many paragraphs, long enough to scroll.
  static std::string longDoc(int paragraphs = 60) {
    std::string out = "# Long\n\n";
    for (int i = 0; i < paragraphs; ++i) out += "Paragraph " + std::to_string(i) + ".\n\n";
    return out;
  }

  testing::TempDir dir_;
  std::unique_ptr<Viewer> viewer_;
};

TEST(ViewerRun, NoDocumentOpensNoWindow) {
  auto r = run(Options{});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message, "no document to open");
}

TEST_F(ViewerTest, UnreadableFirstDocumentIsAnError) {
  Options opts;
  opts.docs = {dir_ / "missing.md"};
  Viewer v(opts, nullptr, nullptr);
  auto first = loadDoc(opts.docs.front());
  ASSERT_FALSE(first.has_value());
  v.build(&first);
  auto r = v.setDoc(0);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message, first.error().message);
  EXPECT_EQ(v.doc(), nullptr);
  EXPECT_EQ(v.setDoc(1).error().message, "document 2 out of range");
}

TEST_F(ViewerTest, OneDocumentShowsItsNameAndTitle) {
  dir_.write("a.md", "Just text.\n");
  Viewer& v = start({"a.md"});
  EXPECT_FALSE(v.chooserIsSelect());
  EXPECT_EQ(v.nameLabel().text(), "a.md");
  EXPECT_EQ(v.title(), "a.md \u2014 pyx");  // no level-1 heading: the file name
  EXPECT_EQ(v.content().children().size(), 1u);
  EXPECT_FALSE(v.statusShown());
}

TEST_F(ViewerTest, SeveralDocumentsShowTheDropDown) {
  dir_.write("a.md", "# Alpha\n");
  dir_.write("sub/a.md", "# Other alpha\n");
  dir_.write("c.md", "# Gamma\n");
  Viewer& v = start({"a.md", "sub/a.md", "c.md"});
  EXPECT_TRUE(v.chooserIsSelect());
  EXPECT_FALSE(v.nameLabel().visible());
  EXPECT_EQ(v.docSelect().options(), (std::vector<std::string>{"a.md", "a.md", "c.md"}));
  EXPECT_EQ(v.docSelect().selectedIndex(), 0u);
  EXPECT_EQ(v.title(), "Alpha \u2014 pyx");
  EXPECT_FALSE(v.watching());
  // Chosen by position: the second of two equal names is reachable, and is then watched.
  v.docSelect().choose(1);
  EXPECT_EQ(v.idx(), 1);
  EXPECT_EQ(v.title(), "Other alpha \u2014 pyx");
  EXPECT_TRUE(v.watching());
  EXPECT_EQ(v.watchDir(), dir_ / "sub");
}

TEST_F(ViewerTest, ContentsSidebar) {
  std::string filler;
  for (int i = 0; i < 60; ++i) filler += "Paragraph " + std::to_string(i) + ".\n\n";
  // Headings at blocks 0, 1, 2 (level 4: not in the contents) and 63.
  dir_.write("toc.md", "# One\n\n## Two\n\n#### Four\n\n" + filler + "### Three\n\n" + filler);
  dir_.write("plain.md", "no headings\n");
  Options withToc;
  withToc.toc = true;
  Viewer& v = start({"toc.md", "plain.md"}, withToc);
  EXPECT_TRUE(v.sidebarShown());
  EXPECT_EQ(v.tocList().length(), 3u);
  // A row scrolls to its heading, every time it is chosen.
  for (int twice = 0; twice < 2; ++twice) {
    v.scrollBy(100 - v.offset());
    settle();
    v.tocList().select(2);
    settle();
    EXPECT_EQ(v.offset(), v.blockOffsets()[63]);
    EXPECT_FALSE(v.tocList().selected().has_value());
  }
  v.tocButton().tap();
  EXPECT_FALSE(v.sidebarShown());
  v.tocButton().tap();
  EXPECT_TRUE(v.sidebarShown());
  // A document without headings hides it, and the button says why it cannot show it.
  press({"]"});
  EXPECT_FALSE(v.sidebarShown());
  v.tocButton().tap();
  EXPECT_EQ(v.status(), "this document has no headings");
  // Back to headings: it stays hidden until the button is used.
  press({"["});
  EXPECT_FALSE(v.sidebarShown());

  Viewer& w = start({"plain.md", "toc.md"}, withToc);
  EXPECT_FALSE(w.sidebarShown());
}

TEST_F(ViewerTest, SteppingWrapsAndFailuresKeepTheShownDocument) {
  dir_.write("a.md", "# A\n");
  dir_.write("c.md", "# C\n");
  Viewer& v = start({"a.md", "b.md", "c.md"});
  press({"["});
  EXPECT_EQ(v.idx(), 2);
  EXPECT_EQ(v.title(), "C \u2014 pyx");
  EXPECT_TRUE(v.watching());  // a successful switch watches, whatever the options say
  press({"]"});
  EXPECT_EQ(v.idx(), 0);
  press({"]"});  // b.md cannot be read: a stays, with the reason
  EXPECT_EQ(v.idx(), 0);
  EXPECT_EQ(v.title(), "A \u2014 pyx");
  EXPECT_EQ(v.status().rfind("open: ", 0), 0u) << v.status();
  EXPECT_NE(v.status().find("b.md"), std::string::npos);
  std::string first = v.status();
  press({"]"});  // the same one is tried again, not skipped
  EXPECT_EQ(v.idx(), 0);
  EXPECT_EQ(v.status(), first);

  Viewer& one = start({"a.md"});
  press({"]", "["});
  EXPECT_EQ(one.idx(), 0);
  EXPECT_FALSE(one.statusShown());
}

TEST_F(ViewerTest, LineOptionOpensEveryDocumentAtItsBlock) {
  // Blocks start at lines 1, 4 and 12 (and 20 in the second document).
  dir_.write("a.md", "# A\n\nsecond\nblock\n\n\n\n\n\n\n\nthird\n" + longDoc());
  dir_.write("b.md", std::string(19, '\n') + "late start\n\nnext\n");
  Options opts;
  opts.line = 10;
  Viewer& v = start({"a.md", "b.md"}, opts);
  std::vector<float> offsets = v.blockOffsets();
  EXPECT_GT(offsets[1], 0);
  EXPECT_EQ(v.offset(), offsets[1]);
  press({"]"});
  EXPECT_EQ(v.offset(), 0);
}

TEST_F(ViewerTest, ScrollingKeys) {
  dir_.write("a.md", longDoc(150));
  Viewer& v = start({"a.md"});
  float page = 0.9f * v.viewportHeight();
  EXPECT_GT(v.viewportHeight(), 0);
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
    v.scrollBy(1000 - v.offset());
    settle();
    ASSERT_EQ(v.offset(), 1000);
    press({c.key});
    EXPECT_FLOAT_EQ(v.offset(), c.expected);
  }
  for (const char* end : {"G", "End"}) {
    SCOPED_TRACE(end);
    press({"g", end});
    float last = v.offset();
    EXPECT_GT(last, 1000);
    press({"j"});  // already at the last screenful
    EXPECT_EQ(v.offset(), last);
    press({"k"});
    EXPECT_EQ(v.offset(), last - 48);
  }
  press({"g", "k"});
  EXPECT_EQ(v.offset(), 0);  // never above the top
}

TEST_F(ViewerTest, AGoneToBlockStaysOnTopWhenTheWidthChanges) {
  std::string text = "# Wide\n\n";
  for (int i = 0; i < 60; ++i) {
    for (int w = 0; w < 40; ++w) text += "word" + std::to_string(i) + " ";
    text += "\n\n";
  }
  dir_.write("a.md", text);
  Viewer& v = start({"a.md"});
  v.scrollToBlock(30);
  settle();
  EXPECT_EQ(v.scroll().anchorAtTop(), (Anchor{30, 0}));
  float before = v.offset();
  for (int i = 0; i < 3; ++i) v.root().resize({600, 780});  // narrower: paragraphs grow
  EXPECT_GT(v.offset(), before);
  EXPECT_EQ(v.scroll().anchorAtTop(), (Anchor{30, 0}));
  v.scrollBy(10);  // the reader moves: the new place is held
  v.root().resize({600, 780});
  EXPECT_EQ(v.scroll().pinned(), (Anchor{30, 10}));
  EXPECT_EQ(v.scroll().anchorAtTop(), (Anchor{30, 10}));
  for (int i = 0; i < 3; ++i) v.root().resize({1000, 780});
  EXPECT_EQ(v.scroll().anchorAtTop(), (Anchor{30, 10}));
}

TEST_F(ViewerTest, PagingBeforeTheFirstLayoutMovesBy540) {
  dir_.write("a.md", longDoc());
  Options opts;
  opts.docs = {dir_ / "a.md"};
  Viewer v(opts, nullptr, nullptr);
  v.build();
  ASSERT_TRUE(v.setDoc(0).has_value());
  EXPECT_EQ(v.viewportHeight(), 600);
  v.onKey({" ", 0});
  EXPECT_FLOAT_EQ(v.offset(), 540);
}

TEST_F(ViewerTest, OtherKeys) {
  dir_.write("a.md", "# A\n\nneedle\n");
  dir_.write("b.md", "# B\n");
  Viewer& v = start({"a.md", "b.md"});
  for (const char* k : {"/", "F", "ctrl+f"}) {
    v.searchField().unfocus();
    press({k});
    EXPECT_TRUE(v.searchField().focused()) << k;
  }
  v.searchField().unfocus();
  press({"]"});
  EXPECT_EQ(v.idx(), 1);
  press({"["});
  EXPECT_EQ(v.idx(), 0);
  // Reload on an unchanged file does nothing and says nothing.
  press({"R", "ctrl+r"});
  EXPECT_FALSE(v.statusShown());
  EXPECT_FALSE(v.quitRequested());
  press({"q"});
  EXPECT_FALSE(v.quitRequested());
  press({"Q"});
  EXPECT_TRUE(v.quitRequested());
  Viewer& w = start({"a.md"});
  press({"ctrl+q"});
  EXPECT_TRUE(w.quitRequested());
}

// ---- search --------------------------------------------------------------------------------

TEST_F(ViewerTest, SearchFindsWholeBlocks) {
  dir_.write("s.md",
             "# Guide\n\n"                                // 0
             "An apple a day, APPLE again.\n\n"           // 1
             "| Red | Apple |\n|---|---|\n| x | y |\n\n"  // 2
             "- item\n  - nested pineapple\n\n"           // 3
             "> quote\n>\n> > deep apple\n\n"             // 4
             "```\napple code\n```\n\n"                   // 5
             "Footnote user[^f].\n\n[^f]: hidden apple\n");
  Viewer& v = start({"s.md"});
  struct Case {
    std::string query;
    std::vector<std::int64_t> hits;
  };
  const std::vector<Case> cases = {
      {"apple", {1, 2, 3, 4, 5}},  // once per block; nested items and quotes count for their block
      {"  APPLE ", {1, 2, 3, 4, 5}},
      {"red apple", {2}},  // neighbouring header cells, joined by a space
      {"hidden", {}},      // footnotes are not searched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    v.find(c.query);
    EXPECT_EQ(v.hits(), c.hits);
  }
  v.find("apple");
  EXPECT_EQ(v.status(), "match 1/5");
  EXPECT_EQ(v.offset(), v.blockOffsets()[1]);
  press({"n", "n"});
  EXPECT_EQ(v.status(), "match 3/5");
  press({"N", "N", "N"});
  EXPECT_EQ(v.status(), "match 5/5");
  press({"n"});
  EXPECT_EQ(v.status(), "match 1/5");

  v.find("say \"no\" \\ here");
  EXPECT_EQ(v.status(), "\"say \\\"no\\\" \\\\ here\": no match");
  EXPECT_TRUE(v.hits().empty());
  float before = v.offset();
  press({"n"});
  EXPECT_EQ(v.offset(), before);

  v.find("   ");
  EXPECT_FALSE(v.statusShown());
  EXPECT_EQ(v.offset(), before);
}

TEST_F(ViewerTest, ThreeMatchesCycle) {
  dir_.write("s.md", "x one\n\ny\n\nx two\n\nx three\n");
  Viewer& v = start({"s.md"});
  press({"n"});
  EXPECT_FALSE(v.statusShown());  // no search: nothing
  v.find("x");
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    press({"n"});
    seen.push_back(v.status());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"match 2/3", "match 3/3", "match 1/3"}));
  v.find("x");
  press({"N"});
  EXPECT_EQ(v.status(), "match 3/3");
}

// ---- themes and dialogs --------------------------------------------------------------------

// ---- selecting and copying ------------------------------------------------------------------

// One of each kind of block that holds text: heading, paragraph, table, code, list.
constexpr const char* kKinds =
    "# Title\n\n"
    "First paragraph with words.\n\n"
    "| A | B |\n|---|---|\n| 1 | 2 |\n\n"
    "```\ncode line 1\n\n  code line 3\n```\n\n"
    "- one\n- two **bold**\n";

// The selectable texts of part i, made.
std::vector<tk::RichText*> piecesOf(Viewer& v, std::size_t i) {
  auto* lazy = dynamic_cast<LazyBlock*>(v.content().children()[i].get());
  return lazy && lazy->inner() ? textPieces(*lazy->inner()) : std::vector<tk::RichText*>{};
}

// A point over byte `offset` of a piece's text (on its first line), in absolute coordinates.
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

TEST_F(ViewerTest, APressFindsTheTextUnderItInEveryKindOfBlock) {
  dir_.write("a.md", kKinds);
  Viewer& v = start({"a.md"});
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
    auto pieces = piecesOf(v, c.block);
    ASSERT_LT(c.piece, pieces.size()) << c.block;
    ASSERT_TRUE(v.pressText(mouse(pointIn(*pieces[c.piece], c.chars))));
    TextPos at = v.selection()->anchor;
    EXPECT_EQ(at.block, c.block);
    EXPECT_EQ(at.piece, c.piece) << c.block;
    EXPECT_EQ(pieces[c.piece]->plainText().substr(at.offset), c.expected) << c.block;
  }
  // Beside the text, the nearest piece: left of a list item is its own text.
  auto item = piecesOf(v, 4)[0];
  v.pressText(mouse(item->absolutePosition() + tk::Point{-12, 3}));
  EXPECT_EQ(v.selection()->anchor, (TextPos{4, 0, 0}));
}

TEST_F(ViewerTest, ADragCopiesAcrossBlocksInReadingOrder) {
  dir_.write("a.md", kKinds);
  Viewer& v = start({"a.md"});
  v.pressText(mouse(pointIn(*piecesOf(v, 1)[0], 6)));
  v.dragText(mouse(pointIn(*piecesOf(v, 4)[0], 1)));
  EXPECT_EQ(
      v.selectedText(),
      "paragraph with words.\n\nA\tB\n1\t2\n\ncode line 1\n\n  code line 3\n\n\xE2\x80\xA2 o");
  v.copySelection();
  EXPECT_EQ(v.clipboard().content(), v.selectedText());
  // Backwards is the same text.
  v.pressText(mouse(pointIn(*piecesOf(v, 4)[0], 1)));
  v.dragText(mouse(pointIn(*piecesOf(v, 1)[0], 6)));
  EXPECT_EQ(v.selectedText().substr(0, 9), "paragraph");

  // The selection is drawn on every text it covers, and only there.
  auto cell = piecesOf(v, 2)[3];
  ASSERT_EQ(cell->marks().size(), 1u);
  EXPECT_EQ(cell->marks()[0], (tk::TextMark{0, 1, "selection"}));
  EXPECT_EQ(piecesOf(v, 1)[0]->marks()[0], (tk::TextMark{6, 27, "selection"}));
  EXPECT_TRUE(piecesOf(v, 0)[0]->marks().empty());
  v.clearSelection();
  EXPECT_TRUE(cell->marks().empty());
  EXPECT_EQ(v.selectedText(), "");
}

TEST_F(ViewerTest, WordsBlocksAndShiftExtend) {
  dir_.write("a.md", kKinds);
  Viewer& v = start({"a.md"});
  auto para = piecesOf(v, 1)[0];
  v.pressText(mouse(pointIn(*para, 8), 2));
  EXPECT_EQ(v.selectedText(), "paragraph");
  v.pressText(mouse(pointIn(*para, 8), 3));
  EXPECT_EQ(v.selectedText(), "First paragraph with words.");
  v.pressText(mouse(pointIn(*piecesOf(v, 3)[2], 0), 3));
  EXPECT_EQ(v.selectedText(), "code line 1\n\n  code line 3\n");
  v.pressText(mouse(pointIn(*para, 0)));
  v.pressText(mouse(pointIn(*para, 5), 1, true));
  EXPECT_EQ(v.selectedText(), "First");
  v.pressText(mouse(pointIn(*piecesOf(v, 0)[0], 0), 1, true));
  EXPECT_EQ(v.selectedText(), "Title");  // extended the other way from where it began

  EXPECT_EQ(wordAround("a few_words, here", 4), (std::pair<std::uint32_t, std::uint32_t>{2, 11}));
  EXPECT_EQ(wordAround("a, b", 1), (std::pair<std::uint32_t, std::uint32_t>{1, 2}));
  EXPECT_EQ(wordAround("", 0), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
}

TEST_F(ViewerTest, SelectAllCopiesTheModelWhereNoWidgetsAreMade) {
  dir_.write("a.md", std::string(kKinds) +
                         "\n> quoted *text*\n\n1. first\n   - nested\n\n---\n\nEnd[^n].\n\n"
                         "[^n]: The note.\n");
  Viewer& v = start({"a.md"});
  press({"ctrl+a"});
  std::string made = v.selectedText();
  EXPECT_EQ(made,
            "Title\n\nFirst paragraph with words.\n\nA\tB\n1\t2\n\ncode line 1\n\n  code line 3\n"
            "\n\xE2\x80\xA2 one\n\xE2\x80\xA2 two bold\n\nquoted text\n\n1. first\n"
            "\xE2\x80\xA2 nested\n\nEnd[1].\n\nFootnotes\n\n1. The note. \xE2\x86\xA9");
  for (const auto& child : v.content().children()) {
    if (auto* lazy = dynamic_cast<LazyBlock*>(child.get())) lazy->release();
  }
  EXPECT_EQ(v.selectedText(), made);
  press({"ctrl+c"});
  EXPECT_EQ(v.clipboard().content(), made);
  // Made again, a block shows the selection it had.
  settle();
  EXPECT_EQ(piecesOf(v, 1)[0]->marks(), (std::vector<tk::TextMark>{{0, 27, "selection"}}));
  // The document shown anew starts without one.
  v.setThemeMode("dark");
  EXPECT_FALSE(v.selection().has_value());
}

TEST_F(ViewerTest, SearchMarksTheMatchedWordsAndTheScrollBar) {
  dir_.write("a.md",
             "Zebra one.\n\nNothing here.\n\n- item\n  - nested zebra and ZEBRA\n\n"
             "> quoted\n>\n> zebra\n");
  Viewer& v = start({"a.md"});
  v.find("zebra");
  ASSERT_EQ(v.hits(), (std::vector<std::int64_t>{0, 2, 3}));
  EXPECT_EQ(v.scroll().trackMarks(), (std::vector<std::size_t>{0, 2, 3}));
  EXPECT_EQ(piecesOf(v, 0)[0]->marks(), (std::vector<tk::TextMark>{{0, 5, "searchMatchCurrent"}}));
  EXPECT_TRUE(piecesOf(v, 1)[0]->marks().empty());
  auto nested = piecesOf(v, 2)[1];
  EXPECT_EQ(nested->plainText(), "nested zebra and ZEBRA");
  EXPECT_EQ(nested->marks(),
            (std::vector<tk::TextMark>{{7, 12, "searchMatch"}, {17, 22, "searchMatch"}}));
  press({"n"});
  EXPECT_EQ(nested->marks()[0].colorName, "searchMatchCurrent");
  EXPECT_EQ(piecesOf(v, 0)[0]->marks()[0].colorName, "searchMatch");
  EXPECT_EQ(piecesOf(v, 3)[1]->marks(), (std::vector<tk::TextMark>{{0, 5, "searchMatch"}}));
  EXPECT_LT(v.scroll().trackMarkY(0), v.scroll().trackMarkY(3));

  v.find("nothing at all");
  EXPECT_TRUE(nested->marks().empty());
  EXPECT_TRUE(v.scroll().trackMarks().empty());
  v.find("zebra");
  v.setThemeMode("dark");
  settle();
  EXPECT_TRUE(piecesOf(v, 2)[1]->marks().empty());
  EXPECT_TRUE(v.scroll().trackMarks().empty());
}

TEST_F(ViewerTest, ThemeChangesKeepThePlaceAndDropTheMatches) {
  dir_.write("a.md", longDoc());
  Viewer& v = start({"a.md"});
  v.find("paragraph 3");
  EXPECT_FALSE(v.hits().empty());
  v.scrollBy(400 - v.offset());
  settle();
  dir_.write("a.md", longDoc() + "Added later.\n");  // shown by the theme change, unwatched
  v.setThemeMode("dark");
  settle();
  EXPECT_EQ(tk::settings().variant(), tk::Variant::Dark);
  EXPECT_EQ(v.offset(), 400);
  EXPECT_TRUE(v.hits().empty());
  EXPECT_FALSE(v.statusShown());
  press({"n"});
  EXPECT_EQ(v.offset(), 400);
  EXPECT_EQ(v.content().children().size(), v.parts()->parts.size());
  EXPECT_EQ(partText(v.parts()->parts.back(), {v.doc()->source, ""}), "Added later.");

  v.setThemeMode("light");
  EXPECT_EQ(tk::settings().theme(), tk::lightTheme());
  v.setThemeMode("auto");
  EXPECT_EQ(tk::settings().theme(), tk::defaultTheme());
  v.setThemeMode("anything");
  EXPECT_EQ(tk::settings().theme(), tk::defaultTheme());
}

TEST_F(ViewerTest, MenuAndDialogs) {
  dir_.write("a.md");
  dir_.write("b.md");
  dir_.write("c.md");
  Options opts;
  opts.version = "20240101-abcdef0";
  Viewer& v = start({"a.md", "b.md", "c.md"}, opts);
  std::vector<std::string> labels;
  for (const auto& item : v.menuItems()) labels.push_back(item.separator ? "-" : item.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Copy", "Reload", "Keys", "About pyx", "-",
                                              "Theme: system", "Theme: light", "Theme: dark"}));
  v.menuItems()[7].action();
  EXPECT_EQ(tk::settings().theme(), tk::darkTheme());
  v.menuItems()[2].action();
  EXPECT_EQ(v.shownDialog(), "pyx keys");
  v.menuItems()[3].action();
  EXPECT_EQ(v.shownDialog(), "About pyx");
  EXPECT_EQ(aboutMessage(opts.version, 3),
            "pyx 20240101-abcdef0\n\nA Markdown reader for the terminal and a native window.\n"
            "3 document(s) open.");
  EXPECT_EQ(keysText(),
            "j / k        scroll one line\n"
            "space / b    page down / up\n"
            "g / G        top / bottom\n"
            "/ or Ctrl+F  search\n"
            "n / N        next / previous hit\n"
            "[ / ]        previous / next document\n"
            "Ctrl+R       reload from disk\n"
            "Ctrl+Q       quit\n"
            "Ctrl+A       select everything\n"
            "Ctrl+C       copy the selection\n"
            "Escape       clear the selection\n"
            "Ctrl+ + / -  larger / smaller text\n"
            "Ctrl+0       text at 100 %");
}

// ---- reload and watching -------------------------------------------------------------------

TEST_F(ViewerTest, ReloadKeepsThePlace) {
  dir_.write("a.md", longDoc());
  touch(dir_ / "a.md", 1000);
  Viewer& v = start({"a.md"});
  v.reloadCurrent();
  EXPECT_FALSE(v.statusShown());  // unchanged: nothing
  v.scrollBy(300);
  settle();
  dir_.write("a.md", longDoc(70));
  touch(dir_ / "a.md", 2000);
  v.reloadCurrent();
  settle();
  EXPECT_EQ(v.status(), "reloaded a.md");
  EXPECT_EQ(v.offset(), 300);
  EXPECT_EQ(v.parts()->parts.size(), 71u);

  std::filesystem::rename(dir_ / "a.md", dir_ / "moved.md");
  v.reloadCurrent();
  EXPECT_EQ(v.status().rfind("reload: ", 0), 0u) << v.status();
  EXPECT_EQ(v.parts()->parts.size(), 71u);
}

// The place at the top of the view; block 0 at 0 when there is none.
Anchor topOf(const Viewer& v) {
  return v.scroll().anchorAtTop().value_or(Anchor{});
}

TEST_F(ViewerTest, AReloadThatAddsTextAboveKeepsTheSameWordsAtTheTop) {
  std::string body = longDoc().substr(std::string("# Long\n\n").size());
  dir_.write("a.md", "# Long\n\n" + body);
  touch(dir_ / "a.md", 1000);
  Viewer& v = start({"a.md"});
  v.scrollBy(610);
  settle();
  Anchor before = topOf(v);
  std::string words = partText(v.parts()->parts[before.block], {v.doc()->source, ""});
  dir_.write(
      "a.md",
      "# Long\n\nNew one.\n\nNew two, a longer paragraph.\n\n```\nnew\ncode\n```\n\n" + body);
  touch(dir_ / "a.md", 2000);
  v.reloadCurrent();
  settle();
  Anchor after = topOf(v);
  EXPECT_EQ(partText(v.parts()->parts[after.block], {v.doc()->source, ""}), words);
  EXPECT_EQ(after.block, before.block + 3);
  EXPECT_NEAR(after.within, before.within, 0.5);
  EXPECT_GT(v.offset(), 610);
}

TEST_F(ViewerTest, TheContentsMarkTheSectionBeingRead) {
  std::string text = "# One\n\n";
  for (int i = 0; i < 30; ++i) text += "Para " + std::to_string(i) + ".\n\n";
  text += "## Two\n\n";
  for (int i = 0; i < 30; ++i) text += "More " + std::to_string(i) + ".\n\n";
  dir_.write("a.md", text);
  Viewer& v = start({"a.md"});
  EXPECT_EQ(v.readingEntry(), 0u);
  v.scrollToBlock(v.parts()->toc[1].block);
  settle();
  EXPECT_EQ(v.readingEntry(), 1u);
  v.scrollBy(-40);  // the end of section one
  settle();
  EXPECT_EQ(v.readingEntry(), 0u);
}

TEST_F(ViewerTest, ZoomScalesTheTextAndKeepsThePlace) {
  dir_.write("a.md", longDoc() + "- an item\n");
  Viewer& v = start({"a.md"});
  v.scrollBy(615);
  settle();
  Anchor before = topOf(v);
  auto fontOf = [&](std::size_t block) {
    tk::RichText& text = *piecesOf(v, block).front();
    return text.layoutFor(text.size().width).runs.front().font.size;
  };
  float body = fontOf(before.block);
  press({"ctrl+plus", "ctrl+plus"});
  EXPECT_FLOAT_EQ(v.zoomFactor(), 1.25f);
  EXPECT_EQ(v.status(), "zoom 125 %");
  EXPECT_FLOAT_EQ(fontOf(before.block), body * 1.25f);
  Anchor after = topOf(v);
  EXPECT_EQ(after.block, before.block);
  EXPECT_NEAR(after.within, before.within * 1.25f, 0.5);
  // List markers grow with the text.
  auto markers = test::all<tk::TextObject>(*v.content().children().back());
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_GT(markers[0]->minSize().height, 14 * 1.25f);

  press({"ctrl+0"});
  EXPECT_FLOAT_EQ(fontOf(before.block), body);
  EXPECT_EQ(topOf(v).block, before.block);
  for (int i = 0; i < 20; ++i) v.zoom(1);
  EXPECT_FLOAT_EQ(v.zoomFactor(), 3.0f);
  for (int i = 0; i < 20; ++i) press({"ctrl+minus"});
  EXPECT_FLOAT_EQ(v.zoomFactor(), 0.5f);
  // A theme change keeps the zoom.
  v.setThemeMode("dark");
  settle();
  EXPECT_FLOAT_EQ(fontOf(before.block), body * 0.5f);
}

TEST_F(ViewerTest, HopRunsTheLastPostOnce) {
  dir_.write("a.md");
  Viewer& v = start({"a.md"});
  std::vector<int> ran;
  std::thread poster([&] {
    for (int i = 1; i <= 3; ++i) v.hop().post([&ran, i] { ran.push_back(i); });
  });
  poster.join();
  EXPECT_TRUE(ran.empty());
  tk::runPendingRefreshes();
  EXPECT_EQ(ran, std::vector<int>{3});
  tk::runPendingRefreshes();
  EXPECT_EQ(ran, std::vector<int>{3});
  // A posted function may post again; that runs at the next refresh.
  v.hop().post([&] {
    ran.push_back(4);
    v.hop().post([&] { ran.push_back(5); });
  });
  tk::runPendingRefreshes();
  EXPECT_EQ(ran, (std::vector<int>{3, 4, 5}));
}

// Waits, refreshing as the event loop would, until the status says something.
std::string waitForStatus(Viewer& v, const std::string& prefix) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    tk::runPendingRefreshes();
    if (v.status().rfind(prefix, 0) == 0) return v.status();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return v.status();
}

TEST_F(ViewerTest, WatchingFollowsTheShownFile) {
  dir_.write("a.md", "# A\n");
  dir_.write("b.md", "# B\n");
  touch(dir_ / "a.md", 1000);
  Options opts;
  opts.watch = true;
  Viewer& v = start({"a.md", "b.md"}, opts);
  v.watchCurrent();
  ASSERT_TRUE(v.watching());
  EXPECT_EQ(v.watchDir(), dir_.path());

  dir_.write("other.md", "# not shown\n");  // another file of the folder: nothing
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  tk::runPendingRefreshes();
  EXPECT_FALSE(v.statusShown());

  // A save by writing a new file and renaming it over the old one reloads.
  dir_.write("a.md.tmp", "# A\n\nsaved\n");
  touch(dir_ / "a.md.tmp", 2000);
  std::filesystem::rename(dir_ / "a.md.tmp", dir_ / "a.md");
  EXPECT_EQ(waitForStatus(v, "reloaded"), "reloaded a.md");
  EXPECT_EQ(v.parts()->parts.size(), 2u);

  // After a switch the old file is ignored and the new one followed.
  press({"]"});
  ASSERT_EQ(v.idx(), 1);
  dir_.write("a.md", "# A\n\nagain\n");
  touch(dir_ / "a.md", 3000);
  dir_.write("b.md", "# B\n\nchanged\n");
  touch(dir_ / "b.md", 4000);
  EXPECT_EQ(waitForStatus(v, "reloaded"), "reloaded b.md");
  EXPECT_EQ(v.parts()->title, "B");

  // Deleting the shown file: no reload and no message.
  v.setStatus("");
  std::filesystem::remove(dir_ / "b.md");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  tk::runPendingRefreshes();
  EXPECT_FALSE(v.statusShown()) << v.status();
  EXPECT_EQ(v.parts()->title, "B");

  v.stopWatch();  // ends the task: joined here
  EXPECT_FALSE(v.watching());
}

TEST_F(ViewerTest, WatchErrorsGoToTheStatus) {
  dir_.write("a.md");
  Viewer& v = start({"a.md"});
  std::filesystem::remove(dir_ / "a.md");
  std::filesystem::remove(dir_.path());
  v.watchCurrent();
  EXPECT_FALSE(v.watching());
  EXPECT_EQ(v.status().rfind("watch: ", 0), 0u) << v.status();
  std::filesystem::create_directories(dir_.path());  // for the scratch directory's removal
}

// ---- links ---------------------------------------------------------------------------------

TEST_F(ViewerTest, LinksToDocumentsJoinTheChooser) {
  dir_.write("a.md", "# A\n\n[next](sub/b.md) [web](https://a.example) [top](#a)\n");
  dir_.write("sub/b.md", "# B\n\n[back](../a.md)\n");
  Viewer& v = start({"a.md"});
  v.openLink("sub/b.md");
  EXPECT_EQ(v.idx(), 1);
  EXPECT_EQ(v.docs(), (std::vector<std::string>{dir_ / "a.md", dir_ / "sub/b.md"}));
  EXPECT_TRUE(v.chooserIsSelect());
  EXPECT_EQ(v.docSelect().options(), (std::vector<std::string>{"a.md", "b.md"}));
  EXPECT_EQ(v.docSelect().selectedIndex(), 1u);
  EXPECT_TRUE(v.watching());
  v.openLink("../a.md");  // known: shown again, not added
  EXPECT_EQ(v.idx(), 0);
  EXPECT_EQ(v.docs().size(), 2u);

  v.openLink("missing.md");
  EXPECT_EQ(v.idx(), 0);
  EXPECT_EQ(v.docs().size(), 2u);
  EXPECT_EQ(v.status().rfind("open: ", 0), 0u) << v.status();
  v.openLink("picture.png");
  EXPECT_EQ(v.status(), "open: picture.png: not a web address or a Markdown file");
  v.openLink("#nowhere");
  EXPECT_EQ(v.status(), "open: #nowhere: no such heading");
}

TEST_F(ViewerTest, WebLinksGoToTheBrowser) {
  dir_.write("a.md");
  Viewer& v = start({"a.md"});
  const char* old = std::getenv("BROWSER");
  std::string saved = old ? old : "";
  setenv("BROWSER", "/bin/true", 1);
  v.openLink("https://a.example/");
  EXPECT_EQ(v.status(), "opened https://a.example/");
  setenv("BROWSER", "/no/such/browser", 1);
  v.openLink("https://a.example/");
  EXPECT_EQ(v.status(), "open: start /no/such/browser: no such file or directory");
  if (old) {
    setenv("BROWSER", saved.c_str(), 1);
  } else {
    unsetenv("BROWSER");
  }
}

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
  void prepare(std::span<const tk::FontKey> fonts, std::span<const char32_t>, bool) override {
    announced.insert(fonts.begin(), fonts.end());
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
             "# Title with `code` and *emphasis*\n\n"
             "## Sub `code` *em*\n\n### Third\n\n#### Fourth `x`\n\n"
             "Text *em* **strong** ***both*** `code` **`bold code`** *`italic code`*\n\n"
             "> Quoted *em* and `code`\n>\n> ```sh\n> echo quoted\n> ```\n\n"
             "1. one\n2. two with **strong**\n\n- [ ] task\n- [x] done\n\n"
             "| a | b |\n|:--|--:|\n| `c` | *d* |\n\n"
             "```python\nprint(1)\n```\n\n    indented\n\n<div>html</div>\n\n---\n\n"
             "Note[^1].\n\n[^1]: The *note* with `code`.\n");
  RecordingMeasurer recorder;
  tk::detail::setTextMeasurer(&recorder);
  start({"a.md"});
  tk::detail::setTextMeasurer(nullptr);
  ASSERT_FALSE(recorder.announced.empty());
  for (const tk::FontKey& key : recorder.measured) {
    EXPECT_TRUE(recorder.announced.contains(key))
        << "face " << static_cast<int>(key.face) << " at " << key.size << " was not announced";
  }
}

}  // namespace
}  // namespace pyx::gui
