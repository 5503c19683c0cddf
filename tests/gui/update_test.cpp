// The window viewer's update function alone: messages in, the state and the commands out. No
// widget, no thread, no file event waited for.
#include "gui/update.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/parsed.h"
#include "gui/search.h"
#include "support/temp_dir.h"

namespace pyx::gui {
namespace {

// A document as a load would bring it, from text, with a stamp.
std::shared_ptr<const LoadedDoc> loaded(const std::string& path, const std::string& text,
                                        FileStamp stamp = {1, 1, 1, 1}) {
  auto d = std::make_shared<LoadedDoc>();
  d->doc = doc::parseDoc(path, text);
  d->parts = partsOf(*d->doc);
  d->stamp = stamp;
  return d;
}

// The one command of a kind among the commands, copied out of them.
template <class C>
std::optional<C> only(const Commands& commands) {
  std::optional<C> found;
  for (const Command& c : commands) {
    if (const auto* x = std::get_if<C>(&c)) {
      EXPECT_FALSE(found.has_value()) << "more than one";
      found = *x;
    }
  }
  return found;
}

class UpdateTest : public ::testing::Test {
 protected:
  // A viewer on documents by name, the first one shown.
  void start(std::vector<std::string> names, Options opts = {},
             const std::string& text = "# Title\n\ntext\n") {
    for (const auto& n : names) opts.docs.push_back("/d/" + n);
    s_ = initialState(opts);
    Commands c = update(s_, StartMsg{});
    std::optional<LoadCmd> load = only<LoadCmd>(c);
    ASSERT_TRUE(load.has_value());
    EXPECT_EQ(load->path, "/d/" + names.front());
    arrive(*load, text);
  }
  // The load's document arrives.
  Commands arrive(const LoadCmd& load, const std::string& text, FileStamp stamp = {1, 1, 1, 1},
                  std::optional<Anchor> place = std::nullopt) {
    return send(LoadedMsg{load.id, loaded(load.path, text, stamp), place, std::nullopt});
  }
  // A message, and the results of the searches it started, as a host would bring them back;
  // the commands of both.
  Commands send(const Msg& msg) {
    Commands out = update(s_, msg);
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (const auto* c = std::get_if<SearchCmd>(&out[i])) {
        Commands more = update(s_, FoundMsg{c->id, searchParts(*c->doc, c->lowered)});
        out.insert(out.end(), more.begin(), more.end());
      }
    }
    return out;
  }

  ViewerState s_;
};

TEST_F(UpdateTest, TheFirstDocumentSetsTitleContentsAndWatching) {
  Options opts;
  opts.watch = true;
  opts.toc = true;
  opts.docs = {"/d/a.md"};
  s_ = initialState(opts);
  std::optional<LoadCmd> load = only<LoadCmd>(send(StartMsg{}));
  ASSERT_TRUE(load.has_value());
  Commands c = arrive(*load, "# Alpha\n\n## Beta\n");
  EXPECT_EQ(s_.title, "Alpha \u2014 pyx");
  EXPECT_TRUE(s_.sidebar);
  EXPECT_EQ(s_.toc().size(), 2u);
  ASSERT_TRUE(only<WatchCmd>(c).has_value());
  EXPECT_EQ(only<WatchCmd>(c)->path, "/d/a.md");
  EXPECT_EQ(only<ScrollToCmd>(c)->place, (Anchor{0, 0}));

  start({"plain.md"}, {}, "no heading\n");
  EXPECT_EQ(s_.title, "plain.md \u2014 pyx");
  EXPECT_FALSE(s_.sidebar);
}

// Documents are read on a worker: a result that is no longer wanted (a later load replaced
// it) changes nothing.
TEST_F(UpdateTest, OnlyTheLatestLoadCounts) {
  start({"a.md", "b.md", "c.md"});
  LoadCmd toB = *only<LoadCmd>(send(KeyMsg{"]"}));
  LoadCmd toC = *only<LoadCmd>(send(KeyMsg{"]"}));  // pressed again before b arrived
  EXPECT_EQ(toC.path, "/d/b.md");                   // still from a: b is not shown yet
  EXPECT_TRUE(arrive(toB, "# B\n").empty());
  EXPECT_EQ(s_.idx, 0u);
  arrive(toC, "# B again\n");
  EXPECT_EQ(s_.idx, 1u);
  EXPECT_EQ(s_.title, "B again \u2014 pyx");
}

TEST_F(UpdateTest, SteppingWrapsAndFailuresKeepTheShownDocument) {
  start({"a.md", "b.md", "c.md"});
  LoadCmd back = *only<LoadCmd>(send(KeyMsg{"["}));
  EXPECT_EQ(back.path, "/d/c.md");
  Commands c = arrive(back, "# C\n");
  EXPECT_EQ(s_.idx, 2u);
  EXPECT_EQ(only<WatchCmd>(c)->path, "/d/c.md");  // a switch watches, whatever the options
  LoadCmd forward = *only<LoadCmd>(send(KeyMsg{"]"}));
  EXPECT_EQ(forward.path, "/d/a.md");
  update(s_, LoadFailedMsg{forward.id, "open /d/a.md: no such file or directory"});
  EXPECT_EQ(s_.idx, 2u);
  EXPECT_EQ(s_.status, "open: open /d/a.md: no such file or directory");
  // The same one is tried again, not skipped.
  EXPECT_EQ(only<LoadCmd>(send(KeyMsg{"]"}))->path, "/d/a.md");

  start({"one.md"});
  EXPECT_TRUE(send(KeyMsg{"]"}).empty());
  EXPECT_TRUE(send(KeyMsg{"["}).empty());
}

TEST_F(UpdateTest, KeysAskForWhatTheyDo) {
  start({"a.md"});
  auto is = [&](const char* key, auto check) {
    SCOPED_TRACE(key);
    Commands c = send(KeyMsg{key});
    ASSERT_EQ(c.size(), 1u);
    check(c.front());
  };
  auto by = [](float d) {
    return [d](const Command& c) { EXPECT_EQ(std::get<ScrollByCmd>(c).distance, d); };
  };
  auto page = [](float share) {
    return [share](const Command& c) { EXPECT_FLOAT_EQ(std::get<ScrollPageCmd>(c).share, share); };
  };
  is("j", by(48));
  is("down", by(48));
  is("k", by(-48));
  is("up", by(-48));
  is(" ", page(0.9f));
  is("PageDown", page(0.9f));
  is("b", page(-0.9f));
  is("PageUp", page(-0.9f));
  for (const char* k : {"g", "Home"}) {
    is(k, [](const Command& c) { EXPECT_EQ(std::get<ScrollToCmd>(c).place, (Anchor{0, 0})); });
  }
  for (const char* k : {"G", "End"}) {
    is(k, [](const Command& c) { EXPECT_TRUE(std::holds_alternative<ScrollToEndCmd>(c)); });
  }
  for (const char* k : {"/", "F", "ctrl+f"}) {
    is(k, [](const Command& c) { EXPECT_TRUE(std::holds_alternative<FocusSearchCmd>(c)); });
  }
  for (const char* k : {"R", "ctrl+r"}) {
    is(k, [](const Command& c) { EXPECT_EQ(std::get<LoadCmd>(c).path, "/d/a.md"); });
  }
  for (const char* k : {"x", "q", "J", "ctrl+j", "n", "N"})
    EXPECT_TRUE(send(KeyMsg{k}).empty()) << k;
  is("Q", [](const Command& c) { EXPECT_TRUE(std::holds_alternative<QuitCmd>(c)); });
}

TEST_F(UpdateTest, SearchFindsWholeBlocksInTheWordsTheyShow) {
  start({"s.md"}, {},
        "# Guide\n\n"                                // 0
        "An apple a day, APPLE again.\n\n"           // 1
        "| Red | Apple |\n|---|---|\n| x | y |\n\n"  // 2
        "- item\n  - nested pineapple\n\n"           // 3
        "> quote\n>\n> > deep apple\n\n"             // 4
        "```\napple code\n```\n\n"                   // 5
        "Run `a ~~b~~ c`\n\n"                        // 6
        "Footnote user[^f].\n\n[^f]: hidden apple\n");
  struct Case {
    std::string query;
    std::vector<std::int64_t> hits;
  };
  const std::vector<Case> cases = {
      {"apple", {1, 2, 3, 4, 5}},  // once per block; nested items and quotes count for their block
      {"  APPLE ", {1, 2, 3, 4, 5}},
      {"red apple", {2}},  // neighbouring header cells
      {"~~b~~", {6}},      // as shown: code keeps its tildes
      {"hidden", {}},      // footnotes are not searched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    send(FindMsg{c.query});
    EXPECT_EQ(s_.hits, c.hits);
  }
  Commands c = send(FindMsg{"apple"});
  EXPECT_EQ(s_.status, "match 1/5");
  EXPECT_EQ(only<ScrollToCmd>(c)->place, (Anchor{1, 0}));
  send(KeyMsg{"n"});
  EXPECT_EQ(only<ScrollToCmd>(send(KeyMsg{"n"}))->place, (Anchor{3, 0}));
  EXPECT_EQ(s_.status, "match 3/5");
  send(KeyMsg{"N"});
  send(KeyMsg{"N"});
  send(KeyMsg{"N"});
  EXPECT_EQ(s_.status, "match 5/5");
  send(KeyMsg{"n"});
  EXPECT_EQ(s_.status, "match 1/5");
  send(FindMsg{"say \"no\" \\ here"});
  EXPECT_EQ(s_.status, "\"say \\\"no\\\" \\\\ here\": no match");
  EXPECT_TRUE(send(KeyMsg{"n"}).empty());
  EXPECT_TRUE(send(FindMsg{"   "}).empty());
  EXPECT_EQ(s_.status, "");
}

TEST_F(UpdateTest, ContentsAndTheSidebar) {
  start({"a.md", "b.md"}, {}, "# One\n\npara\n\n## Two\n");
  send(ToggleSidebarMsg{});
  EXPECT_TRUE(s_.sidebar);
  EXPECT_EQ(only<ScrollToCmd>(send(TocMsg{1}))->place, (Anchor{2, 0}));
  EXPECT_TRUE(send(TocMsg{5}).empty());
  update(s_, ViewMovedMsg{{2, 10}});
  EXPECT_EQ(s_.readingEntry, 1u);
  update(s_, ViewMovedMsg{{1, 0}});
  EXPECT_EQ(s_.readingEntry, 0u);
  arrive(*only<LoadCmd>(send(KeyMsg{"]"})), "no headings\n");
  EXPECT_FALSE(s_.sidebar);
  send(ToggleSidebarMsg{});
  EXPECT_EQ(s_.status, "this document has no headings");
}

// A changed file reloads; the same file (the same device, inode, size and time) does not,
// however often it is reported. A replacement that keeps the time (tar, cp -p, rsync -t, a
// link pointed elsewhere) differs in inode or size, and reloads.
TEST_F(UpdateTest, AFileIsChangedWhenAnyPartOfItsStampIs) {
  start({"a.md"});
  FileStamp same{1, 1, 1, 1};
  EXPECT_TRUE(send(FileChangedMsg{"/d/a.md", same, {}}).empty());
  for (FileStamp changed : {FileStamp{2, 1, 1, 1}, FileStamp{1, 2, 1, 1}, FileStamp{1, 1, 2, 1},
                            FileStamp{1, 1, 1, 2}}) {
    Commands c = send(FileChangedMsg{"/d/a.md", changed, {}});
    std::optional<LoadCmd> load = only<LoadCmd>(c);
    ASSERT_TRUE(load.has_value());
    EXPECT_TRUE(load->keep.has_value());
    arrive(*load, "# Title\n\nnew\n", changed);
    EXPECT_EQ(s_.status, "reloaded a.md");
    arrive(*load, "stale\n");  // a second arrival of the same load changes nothing
    same = changed;
    EXPECT_TRUE(send(FileChangedMsg{"/d/a.md", same, {}}).empty());
  }
  // Events of a file no longer shown are ignored; a file that cannot be examined says why.
  EXPECT_TRUE(send(FileChangedMsg{"/d/other.md", FileStamp{9, 9, 9, 9}, {}}).empty());
  send(FileChangedMsg{"/d/a.md", std::nullopt, "stat /d/a.md: no such file or directory"});
  EXPECT_EQ(s_.status, "reload: stat /d/a.md: no such file or directory");
}

// Asked for, a reload always reads the file again, changed or not.
TEST_F(UpdateTest, AnExplicitReloadAlwaysReloads) {
  start({"a.md"});
  update(s_, ViewMovedMsg{{0, 3}});
  for (const Msg& ask :
       {Msg{KeyMsg{"R"}}, Msg{KeyMsg{"ctrl+r"}}, Msg{MenuMsg{MenuAction::Reload}}}) {
    std::optional<LoadCmd> load = only<LoadCmd>(send(ask));
    ASSERT_TRUE(load.has_value());
    ASSERT_TRUE(load->keep.has_value());
    EXPECT_EQ(load->keep->anchor, (Anchor{0, 3}));
    Commands c = arrive(*load, "# Title\n\ntext\n", FileStamp{1, 1, 1, 1}, Anchor{0, 3});
    EXPECT_EQ(s_.status, "reloaded a.md");
    EXPECT_EQ(only<ScrollToCmd>(c)->place, (Anchor{0, 3}));
  }
  std::optional<LoadCmd> load = only<LoadCmd>(send(KeyMsg{"R"}));
  update(s_, LoadFailedMsg{load->id, "open /d/a.md: permission denied"});
  EXPECT_EQ(s_.status, "reload: open /d/a.md: permission denied");
  EXPECT_EQ(s_.title, "Title \u2014 pyx");  // still shown
}

// Searches run on a worker: a result whose search was replaced, or whose document was, is
// dropped.
TEST_F(UpdateTest, OnlyTheLatestSearchIsShown) {
  start({"a.md", "b.md"}, {}, "# T\n\napple\n\npear\n");
  SearchCmd first = *only<SearchCmd>(update(s_, FindMsg{"apple"}));
  SearchCmd second = *only<SearchCmd>(update(s_, FindMsg{"pear"}));
  EXPECT_EQ(second.lowered, "pear");
  EXPECT_TRUE(update(s_, FoundMsg{first.id, {1}}).empty());
  EXPECT_TRUE(s_.hits.empty());
  Commands c = update(s_, FoundMsg{second.id, {2}});
  EXPECT_EQ(s_.hits, (std::vector<std::int64_t>{2}));
  EXPECT_EQ(s_.status, "match 1/1");
  EXPECT_EQ(only<ScrollToCmd>(c)->place, (Anchor{2, 0}));

  SearchCmd third = *only<SearchCmd>(update(s_, FindMsg{"apple"}));
  arrive(*only<LoadCmd>(send(KeyMsg{"]"})), "apple\n");
  EXPECT_TRUE(update(s_, FoundMsg{third.id, {1}}).empty());
  EXPECT_TRUE(s_.hits.empty());
  EXPECT_EQ(s_.query, "");
}

TEST_F(UpdateTest, ThemesReadTheDocumentAnewAndKeepThePlace) {
  start({"a.md"});
  send(FindMsg{"text"});
  update(s_, ViewMovedMsg{{1, 5}});
  Commands c = send(MenuMsg{MenuAction::ThemeDark});
  EXPECT_EQ(std::get<ThemeCmd>(c.at(0)).mode, "dark");
  std::optional<LoadCmd> load = only<LoadCmd>(c);
  ASSERT_TRUE(load.has_value());
  arrive(*load, "# Title\n\ntext\n", {1, 1, 1, 1}, Anchor{1, 5});
  EXPECT_TRUE(s_.hits.empty());
  EXPECT_EQ(s_.status, "");
  // A document that cannot be read any more: the theme applies, the document stays, no word.
  std::optional<LoadCmd> again = only<LoadCmd>(send(MenuMsg{MenuAction::ThemeSystem}));
  update(s_, LoadFailedMsg{again->id, "gone"});
  EXPECT_EQ(s_.status, "");
  EXPECT_EQ(s_.themeMode, "auto");
}

TEST_F(UpdateTest, LinksGoWhereTheyLead) {
  start({"a.md"}, {}, "# Top\n\ntext[^1]\n\n## Usage\n\n## Usage\n\n[^1]: note\n");
  EXPECT_EQ(only<OpenWebCmd>(send(LinkMsg{"https://a.example/x"}))->url, "https://a.example/x");
  EXPECT_EQ(only<ScrollToCmd>(send(LinkMsg{"#usage"}))->place, (Anchor{2, 0}));
  EXPECT_EQ(only<ScrollToCmd>(send(LinkMsg{"#usage-0"}))->place, (Anchor{3, 0}));  // as the page
  EXPECT_EQ(only<ScrollToCmd>(send(LinkMsg{"#fn-1"}))->place, (Anchor{6, 0}));
  EXPECT_EQ(only<ScrollToCmd>(send(LinkMsg{"#fnref-1"}))->place, (Anchor{1, 0}));
  EXPECT_TRUE(send(LinkMsg{"#nowhere"}).empty());
  EXPECT_EQ(s_.status, "open: #nowhere: no such heading");
  EXPECT_TRUE(send(LinkMsg{"ftp://x/y"}).empty());
  EXPECT_EQ(s_.status, "open: ftp://x/y: not a web address or a Markdown file");
  std::optional<LoadCmd> doc = only<LoadCmd>(send(LinkMsg{"sub/b.md"}));
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->path, "/d/sub/b.md");
  EXPECT_EQ(s_.docs.size(), 2u);
  update(s_, LoadFailedMsg{doc->id, "no"});
  EXPECT_EQ(s_.docs.size(), 1u);  // a document that cannot be shown does not join
  update(s_, OpenedMsg{"https://a.example/x", ""});
  EXPECT_EQ(s_.status, "opened https://a.example/x");

  // A heading of the document shown is a scroll; of another, it is where that one opens.
  EXPECT_EQ(only<ScrollToCmd>(send(LinkMsg{"a.md#usage"}))->place, (Anchor{2, 0}));
  const std::string other = "# B\n\nx\n\n## Install it\n\ny\n";
  doc = only<LoadCmd>(send(LinkMsg{"sub/b.md#install-it"}));
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(only<ScrollToCmd>(arrive(*doc, other))->place, (Anchor{2, 0}));
  EXPECT_EQ(s_.status, "");
  doc = only<LoadCmd>(send(LinkMsg{"../d/a.md"}));
  arrive(*doc, "# Top\n\ntext\n");
  doc = only<LoadCmd>(send(LinkMsg{"sub/b.md#nowhere"}));
  EXPECT_EQ(only<ScrollToCmd>(arrive(*doc, other))->place, (Anchor{0, 0}));
  EXPECT_EQ(s_.status, "open: #nowhere: no such heading");
}

TEST_F(UpdateTest, SelectionZoomCopyAndDialogs) {
  start({"a.md", "b.md"}, {}, "# T\n\none\n\ntwo\n");
  send(KeyMsg{"ctrl+a"});
  ASSERT_TRUE(s_.selection.has_value());
  EXPECT_EQ(s_.selection->start(), (TextPos{0, 0, 0}));
  EXPECT_EQ(s_.selection->end().block, 2u);
  EXPECT_FALSE(only<CopyCmd>(send(KeyMsg{"ctrl+c"}))->text.has_value());  // the view's selection
  EXPECT_EQ(*only<CopyCmd>(send(CopyTextMsg{"code\n"}))->text, "code\n");
  send(KeyMsg{"Escape"});
  EXPECT_FALSE(s_.selection.has_value());

  send(KeyMsg{"ctrl+plus"});
  EXPECT_FLOAT_EQ(s_.zoom, 1.1f);
  EXPECT_EQ(s_.status, "zoom 110 %");
  send(KeyMsg{"ctrl+0"});
  EXPECT_FLOAT_EQ(s_.zoom, 1.0f);

  std::optional<DialogCmd> about = only<DialogCmd>(send(MenuMsg{MenuAction::About}));
  ASSERT_TRUE(about.has_value());
  EXPECT_EQ(about->message, aboutMessage("", 2));
  EXPECT_EQ(aboutMessage("20240101-abcdef0", 3),
            "pyx 20240101-abcdef0\n\nA Markdown reader for the terminal and a native window.\n"
            "3 document(s) open.");
  EXPECT_EQ(only<DialogCmd>(send(MenuMsg{MenuAction::Keys}))->kind, DialogKind::Keys);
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
  send(WatchFailedMsg{"watch /d: too many watches"});
  EXPECT_EQ(s_.status, "watch: watch /d: too many watches");
}

// The top of a long first document shows before all of it is parsed; the whole then takes its
// place where the reader is, with the search done again on all of it.
TEST_F(UpdateTest, ThePreviewOfALongFirstDocumentGivesWayToTheWhole) {
  Options opts;
  opts.watch = true;
  opts.docs = {"/d/long.md"};
  s_ = initialState(opts);
  LoadCmd load = *only<LoadCmd>(send(StartMsg{}));
  auto preview = std::const_pointer_cast<LoadedDoc>(loaded(load.path, "# Long\n\np1\n\np2\n"));
  preview->partial = true;
  Commands first = update(s_, LoadedMsg{load.id, preview, std::nullopt, std::nullopt});
  EXPECT_TRUE(only<WatchCmd>(first).has_value());
  EXPECT_TRUE(s_.loading.has_value());  // the rest is on its way
  EXPECT_EQ(s_.title, "Long \u2014 pyx");
  update(s_, ViewMovedMsg{{2, 4}});
  send(FindMsg{"p"});
  EXPECT_EQ(s_.hits, (std::vector<std::int64_t>{1, 2}));
  Commands rest = arrive(load, "# Long\n\np1\n\np2\n\np3 and more\n");
  EXPECT_FALSE(only<WatchCmd>(rest).has_value());
  EXPECT_EQ(only<ScrollToCmd>(rest)->place, (Anchor{2, 4}));
  EXPECT_FALSE(s_.loading.has_value());
  EXPECT_EQ(s_.shown->parts.parts.size(), 4u);
  EXPECT_EQ(s_.hits, (std::vector<std::int64_t>{1, 2, 3}));
}

// A long document opened at a line beyond its preview (the place remembered, or the line
// option) is shown there once the whole arrives, unless the reader moved meanwhile.
TEST_F(UpdateTest, AnOpeningLineBeyondThePreviewIsReachedByTheWhole) {
  const std::string whole = "# Long\n\np1\n\np2\n\np3\n\np4\n";  // p3 on line 7
  for (bool moved : {false, true}) {
    SCOPED_TRACE(moved);
    Options opts;
    opts.docs = {"/d/long.md"};
    s_ = initialState(opts);
    LoadCmd load = *only<LoadCmd>(send(StartMsg{}));
    EXPECT_TRUE(load.recall);
    auto preview = std::const_pointer_cast<LoadedDoc>(loaded(load.path, "# Long\n\np1\n"));
    preview->partial = true;
    Commands first = update(s_, LoadedMsg{load.id, preview, std::nullopt, 7});
    EXPECT_EQ(only<ScrollToCmd>(first)->place, (Anchor{1, 0}));  // as far as the preview goes
    if (moved) update(s_, ViewMovedMsg{{0, 3}});
    Commands rest = arrive(load, whole);
    EXPECT_EQ(only<ScrollToCmd>(rest)->place, moved ? (Anchor{0, 3}) : (Anchor{3, 0}));
    // Leaving keeps the line of the block at the top.
    update(s_, ViewMovedMsg{{4, 2}});
    EXPECT_EQ(only<RememberPlaceCmd>(update(s_, LeaveMsg{}))->line, 9);
  }
  // With the line option, no place is looked up.
  Options lined;
  lined.docs = {"/d/a.md"};
  lined.line = 3;
  s_ = initialState(lined);
  EXPECT_FALSE(only<LoadCmd>(send(StartMsg{}))->recall);
}

// The characters fonts are asked for: those beyond ASCII, found between ASCII runs of any
// length, a byte that is not UTF-8 skipped.
TEST(LoadTest, CodePointsAreTheCharactersBeyondAscii) {
  EXPECT_EQ(codePointsOf("plain ASCII text, longer than eight bytes"), std::vector<char32_t>{});
  EXPECT_EQ(codePointsOf("\u00fc ab \u6f22\xff twelve bytes\U0001F642 and \u00e9 x \u00fc"),
            (std::vector<char32_t>{0xE9, 0xFC, 0x6F22, 0x1F642}));
}

// Reading places in a document read anew: the part that says the same, nearest to where it
// was; else the same index; in the notes, as far from the end.
TEST(PlaceTest, TheSameWordsAreFoundAgain) {
  auto before = loaded("/d/a.md", "# T\n\nalpha\n\nbeta\n\ngamma\n\nnote[^1]\n\n[^1]: n\n");
  auto after = loaded("/d/a.md", "# T\n\nnew\n\nalpha\n\nbeta\n\ngamma\n\nnote[^1]\n\n[^1]: n\n");
  EXPECT_EQ(findPlace(*after, placeKey(*before, {2, 7})), (Anchor{3, 7}));
  EXPECT_EQ(findPlace(*after, placeKey(*before, {3, 0})), (Anchor{4, 0}));
  std::size_t lastBefore = before->parts.parts.size() - 1;
  EXPECT_EQ(findPlace(*after, placeKey(*before, {lastBefore, 2})),
            (Anchor{after->parts.parts.size() - 1, 2}));
  auto gone = loaded("/d/a.md", "# T\n\nother\n");
  EXPECT_EQ(findPlace(*gone, placeKey(*before, {1, 0})), (Anchor{1, 0}));
}

}  // namespace
}  // namespace pyx::gui
