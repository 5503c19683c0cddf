// Shows every widget and layout of the toolkit in one window and writes pictures of it, light
// and dark, with a pop-up menu and a dialog open, then checks that the pictures were made and
// are not blank. Usage: toolkit_gallery OUTPUT_DIR [--stay] (--stay keeps the window open).
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/picture_check.h"
#include "toolkit/button.h"
#include "toolkit/entry.h"
#include "toolkit/label.h"
#include "toolkit/layouts.h"
#include "toolkit/list.h"
#include "toolkit/platform/app.h"
#include "toolkit/platform/window.h"
#include "toolkit/rectangle.h"
#include "toolkit/rich_text.h"
#include "toolkit/scroll.h"
#include "toolkit/select.h"
#include "toolkit/settings.h"
#include "toolkit/spacer.h"
#include "toolkit/table.h"
#include "toolkit/text_object.h"
#include "toolkit/theme_override.h"

namespace tk = pyx::toolkit;

namespace {

// A rich text of every style: sizes, faces, code on its background, a link, struck text, and
// characters from several scripts on one baseline.
std::unique_ptr<tk::RichText> styledText() {
  // Segments are kept in reading order. The add helper starts from a default style, lets the
  // caller change just what differs, then moves text and style into a new segment, so no style
  // leaks from one piece to the next.
  tk::Segments out;
  auto add = [&](std::string text, auto change) {
    tk::TextStyle style;
    change(style);
    out.push_back(std::make_unique<tk::TextSegment>(std::move(text), std::move(style)));
  };
  add("Gallery of the toolkit\n", [](tk::TextStyle& s) {
    s.sizeName = "headingText";
    s.bold = true;
  });
  add("Plain text with ", [](tk::TextStyle&) {});
  add("bold", [](tk::TextStyle& s) { s.bold = true; });
  add(", ", [](tk::TextStyle&) {});
  add("italic", [](tk::TextStyle& s) { s.italic = true; });
  add(", ", [](tk::TextStyle&) {});
  add("both", [](tk::TextStyle& s) { s.bold = s.italic = true; });
  add(", ", [](tk::TextStyle&) {});
  add("monospace code", [](tk::TextStyle& s) {
    s.monospace = true;
    s.background = "inputBackground";
  });
  add(", ", [](tk::TextStyle&) {});
  add("struck text", [](tk::TextStyle& s) { s.strike = true; });
  add(" and a ", [](tk::TextStyle&) {});
  // A link is a segment type of its own with a target, so it is built by hand and not through add,
  // which makes plain text segments.
  auto link = std::make_unique<tk::HyperlinkSegment>();
  link->text = "link";
  link->url = "https://example.com";
  out.push_back(std::move(link));
  add(".\nCJK \xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8B\xE3\x81\xAA, emoji \xF0\x9F\x99\x82 and "
      "symbols \xE2\x98\x91 \xE2\x98\x90 \xE2\x80\xA2 \xE2\x8B\xAF \xE2\x80\x94 \xE2\x86\x92 "
      "stay on one baseline.",
      [](tk::TextStyle&) {});
  auto text = std::make_unique<tk::RichText>(std::move(out));
  text->setWrapping(tk::Wrapping::Word);
  return text;
}

constexpr const char* kLong =
    "This is a long paragraph that wraps across several lines of the document view. It keeps "
    "going so that the word wrapping at spaces can be seen, with a word that is far too long to "
    "fit: "
    "Pneumonoultramicroscopicsilicovolcanoconiosisandthensomemorelettersthatdonotfitonaline "
    "and then ordinary words again until the end of the paragraph.";

// Makes one table cell. The label is returned as its base, RichText, which is the element type the
// table's cell list holds. Word wrapping lets a narrow column break the text over lines.
std::unique_ptr<tk::RichText> cell(const std::string& text, bool header) {
  auto label = std::make_unique<tk::Label>(text);
  label->setBold(header);
  label->setWrapping(tk::Wrapping::Word);
  return label;
}

// Writes a small RGB picture for the image segments to load. The gradients stay inside a byte
// without clamping: red runs from 40 to 239, green from 90 to 209 and blue from 200 down to 101.
void writeSampleImage(const std::string& path) {
  constexpr int kW = 320;
  constexpr int kH = 200;
  std::vector<unsigned char> px(std::size_t{kW} * kH * 3);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // Pixels are stored row by row, three bytes each: x 0, y 1 starts at byte 960, which is also
      // the row stride given to the PNG writer. The cast comes first so that the multiplication is
      // done in size_t.
      unsigned char* p = &px[(static_cast<std::size_t>(y) * kW + x) * 3];
      p[0] = static_cast<unsigned char>(40 + x * 200 / kW);
      p[1] = static_cast<unsigned char>(90 + y * 120 / kH);
      p[2] = static_cast<unsigned char>(200 - x * 100 / kW);
      // A yellow disc around (220, 60). 900 is 30 squared and the comparison is strict, so (249,
      // 60) is inside while (250, 60) keeps the gradient.
      if ((x - 220) * (x - 220) + (y - 60) * (y - 60) < 900) p[0] = p[1] = 250, p[2] = 120;
    }
  }
  stbi_write_png(path.c_str(), kW, kH, 3, px.data(), kW * 3);
}

// A sidebar of fixed width, as the window viewer makes one.
class FixedWidth final : public tk::Layout {
 public:
  tk::Size minSize(tk::Children) override { return {200, 120}; }
  // Takes only the height from the given size. The width stays 200 to agree with minSize, however
  // wide the area is. Children would all land on the same spot, so this suits a single child, as
  // build() gives it.
  void layout(tk::Children children, tk::Size size) override {
    for (tk::Widget* c : children) {
      c->move({0, 0});
      c->resize({200, size.height});
    }
  }
};

// Lines one under the other at their minimum heights, as the document view stacks code lines.
class TightLines final : public tk::Layout {
 public:
  // As wide as the widest line and as tall as all the lines together. No gap is added, and
  // layout() adds none either, so the two must be changed together.
  tk::Size minSize(tk::Children children) override {
    tk::Size out;
    for (tk::Widget* c : children) {
      out.width = std::max(out.width, c->minSize().width);
      out.height += c->minSize().height;
    }
    return out;
  }
  // Each line gets the full width but just its minimum height. Lines of 14, 14 and 20 start at 0,
  // 14 and 28 and end at 48, the height minSize() reports; height beyond that stays empty at the
  // bottom.
  void layout(tk::Children children, tk::Size size) override {
    float y = 0;
    for (tk::Widget* c : children) {
      float h = c->minSize().height;
      c->move({0, y});
      c->resize({size.width, h});
      y += h;
    }
  }
};

// Code colours under made-up role names, answered by the theme of the content; every other
// role goes to the application's theme.
class CodeTheme final : public tk::Theme {
 public:
  // The code roles carry their colour in the name as hex RGBA, and the values here repeat it:
  // d73a49ff is 0xd7, 0x3a, 0x49 with alpha 255. They are the same in light and dark. For other
  // roles the application's theme is looked up on each call, so a theme set later is followed.
  tk::Color color(std::string_view role, tk::Variant variant) const override {
    if (role == "pyx:d73a49ff") return {0xd7, 0x3a, 0x49, 255};
    if (role == "pyx:6f42c1ff") return {0x6f, 0x42, 0xc1, 255};
    if (role == "pyx:22863aff") return {0x22, 0x86, 0x3a, 255};
    return tk::settings().theme()->color(role, variant);
  }
  float size(std::string_view name) const override { return tk::settings().theme()->size(name); }
};

// Builds a code block from the inside out: tokens become styled segments, each line a rich text,
// and the lines a tight column under a header with the language and a copy button. The whole goes
// into a ThemeOverride with CodeTheme, which is what knows the "pyx:" roles; outside it those
// names would reach the application's theme.
std::unique_ptr<tk::Widget> codePanel() {
  struct Token {
    const char* text;
    const char* role;
  };
  // A null role means the default text colour. The last line has no tokens at all, to show how a
  // blank line of code is laid out.
  const std::vector<std::vector<Token>> lines = {
      {{"for", "pyx:d73a49ff"},
       {" f ", nullptr},
       {"in", "pyx:d73a49ff"},
       {" *.md; ", nullptr},
       {"do", "pyx:d73a49ff"}},
      {{"  pyx ", nullptr}, {"-print", "pyx:6f42c1ff"}, {" \"$f\"", "pyx:22863aff"}},
      {{"done", "pyx:d73a49ff"}},
      {},
  };
  tk::WidgetList rows;
  for (const auto& line : lines) {
    tk::Segments segments;
    for (const Token& t : line) {
      tk::TextStyle style;
      style.monospace = true;
      style.sizeName = "helperText";
      if (t.role) style.colorName = t.role;
      segments.push_back(std::make_unique<tk::TextSegment>(t.text, style));
    }
    // TightLines gives a row nothing beyond its own minimum height, so a blank line gets one space
    // in the code style to be measured like the other lines.
    if (segments.empty()) {
      tk::TextStyle style;
      style.monospace = true;
      style.sizeName = "helperText";
      segments.push_back(std::make_unique<tk::TextSegment>(" ", style));
    }
    auto row = std::make_unique<tk::RichText>(std::move(segments));
    row->setWrapping(tk::Wrapping::Word);
    rows.push_back(std::move(row));
  }
  auto body = std::make_unique<tk::Container>(std::make_unique<TightLines>(), std::move(rows));
  auto lang = std::make_unique<tk::TextObject>("sh", tk::themeColor("disabled"), 11);
  lang->setMonospace(true);
  auto copy = std::make_unique<tk::Button>("copy", [] {});
  copy->setImportance(tk::Importance::Low);
  auto header =
      tk::hbox(tk::widgets(std::move(lang), std::make_unique<tk::Spacer>(), std::move(copy)));
  auto background = std::make_unique<tk::Rectangle>(tk::themeColor("inputBackground"));
  background->setStrokeColor(tk::themeColor("separator"));
  background->setStrokeWidth(1);
  background->setCornerRadius(6);
  return std::make_unique<tk::ThemeOverride>(
      tk::stack(tk::widgets(
          std::move(background),
          tk::padded({8, 10, 12, 12}, tk::vbox(tk::widgets(std::move(header), std::move(body)))))),
      std::make_shared<CodeTheme>());
}

// Widgets that main() needs after the tree is built. The pointers own nothing: the widgets belong
// to the tree, and each call of build() points them at the new ones. They must not be used once
// that tree has been replaced.
struct Gallery {
  tk::Button* menuButton = nullptr;
  tk::Entry* entry = nullptr;
};

// Builds the whole tree afresh and fills g. The top bar, sidebar, document column and status line
// are made first and then nested in two borders: sidebar beside the document, and that pair
// between top bar and status. The sample picture must already be in dir, since the image segments
// name it by path.
std::unique_ptr<tk::Widget> build(const std::string& dir, Gallery& g) {
  auto title = std::make_unique<tk::Label>("Gallery");
  title->setBold(true);
  auto low = std::make_unique<tk::Button>("Low", [] {});
  low->setImportance(tk::Importance::Low);
  auto select = std::make_unique<tk::Select>(
      std::vector<std::string>{"first.md", "second.md", "a much longer name.md"},
      [](std::size_t, const std::string&) {});
  select->setSelectedIndex(0);
  auto entry = std::make_unique<tk::Entry>();
  entry->setPlaceholder("search");
  // The pointer is taken while the unique_ptr still holds the widget; after the move into the top
  // bar it would be null.
  g.entry = entry.get();
  auto menu = std::make_unique<tk::Button>("\xE2\x8B\xAF", [] {});
  menu->setImportance(tk::Importance::Low);
  g.menuButton = menu.get();
  auto top = tk::hbox(tk::widgets(std::move(title), std::make_unique<tk::Button>("Normal", [] {}),
                                  std::move(low), std::move(select), std::make_unique<tk::Spacer>(),
                                  tk::gridWrap({220, 34}, tk::widgets(std::move(entry))),
                                  std::move(menu)));

  // The list takes three functions: the number of rows, a maker for an empty row, and a filler
  // that gives a row its content for an index.
  auto list = std::make_unique<tk::List>(
      [] { return std::size_t{40}; },
      [] {
        auto l = std::make_unique<tk::Label>("heading");
        l->setTruncation(tk::Truncation::Ellipsis);
        return l;
      },
      [](std::size_t i, tk::Widget& row) {
        // The cast relies on the maker above returning labels; change both together. Text and
        // weight are both set for every index, so nothing depends on what the row held before.
        // Rows 0, 3 and 6 are bold chapters, and the rows between them are indented sections.
        auto& l = static_cast<tk::Label&>(row);
        l.setText(i % 3 ? "   Section " + std::to_string(i) + " with a long title"
                        : "Chapter " + std::to_string(i));
        l.setBold(i % 3 == 0);
        l.refresh();
      });
  list->select(2);
  auto contentsTitle = std::make_unique<tk::Label>("Contents");
  contentsTitle->setBold(true);
  auto side = std::make_unique<tk::Container>(
      std::make_unique<FixedWidth>(),
      tk::widgets(tk::border(std::move(contentsTitle), nullptr, nullptr, nullptr,
                             tk::widgets(std::move(list)))));

  auto doc = styledText();
  auto longText = std::make_unique<tk::Label>(kLong);
  longText->setWrapping(tk::Wrapping::Word);
  std::vector<std::unique_ptr<tk::RichText>> cells;
  // Spelling out the first pair fixes the element type, so the rest can be plain braces. The cells
  // run row by row: three bold headings, then one row of three.
  for (auto [text, header] : {std::pair{"Name", true},
                              {"Kind", true},
                              {"Notes", true},
                              {"label", false},
                              {"widget", false},
                              {"wraps long words", false}}) {
    cells.push_back(cell(text, header));
  }
  auto table = std::make_unique<tk::Table>(3, 1, std::move(cells));
  // A picture, and one that cannot be shown: its box names it.
  tk::Segments pictures;
  for (const char* name : {"sample.png", "no-such-image.png"}) {
    auto picture = std::make_unique<tk::ImageSegment>();
    picture->source = dir + "/" + name;
    picture->alternative = "a picture";
    pictures.push_back(std::move(picture));
    pictures.push_back(std::make_unique<tk::TextSegment>(" ", tk::TextStyle::inlineText()));
  }
  auto images = std::make_unique<tk::RichText>(std::move(pictures));
  images->setWrapping(tk::Wrapping::Word);
  auto rect = std::make_unique<tk::Rectangle>(tk::themeColor("inputBackground"));
  rect->setStrokeColor(tk::themeColor("primary"));
  rect->setStrokeWidth(2);
  rect->setCornerRadius(8);
  rect->setMinSize({120, 60});
  auto lang = std::make_unique<tk::TextObject>("sh", tk::themeColor("disabled"), 11);
  lang->setMonospace(true);
  auto shapes = tk::hbox(tk::widgets(std::move(rect), std::move(lang)));
  auto column = tk::vbox(tk::widgets(tk::padded({0, 10, 0, 0}, std::move(doc)), std::move(longText),
                                     tk::padded({2, 12, 0, 0}, codePanel()), std::move(table),
                                     std::move(images), std::move(shapes)));
  auto scroll = std::make_unique<tk::Scroll>(tk::padded({8, 8, 12, 12}, std::move(column)));
  scroll->setMinSize({360, 260});

  auto status = std::make_unique<tk::Label>("match 1/3");
  status->setItalic(true);
  auto middle =
      tk::border(nullptr, nullptr, std::move(side), nullptr, tk::widgets(std::move(scroll)));
  auto whole = tk::border(tk::padded({4, 0, 4, 4}, std::move(top)), std::move(status), nullptr,
                          nullptr, tk::widgets(std::move(middle)));
  // This override encloses the whole tree, and the code panel's own override sits inside it.
  return std::make_unique<tk::ThemeOverride>(std::move(whole), tk::defaultTheme());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: toolkit_gallery OUTPUT_DIR [--stay]\n");
    return 2;
  }
  std::string dir = argv[1];
  // The flag is recognised only as the second argument, after the directory.
  bool stay = argc > 2 && std::string(argv[2]) == "--stay";
  std::filesystem::create_directories(dir);
  // Must come before build(), whose first picture loads this file.
  writeSampleImage(dir + "/sample.png");

  auto app = tk::App::create("org.pyx.gallery");
  if (!app) {
    std::fprintf(stderr, "toolkit_gallery: %s\n", app.error().message.c_str());
    return 1;
  }
  (*app)->settings().setTheme(tk::lightTheme());
  auto window = (*app)->createWindow("toolkit gallery");
  if (!window) {
    std::fprintf(stderr, "toolkit_gallery: %s\n", window.error().message.c_str());
    return 1;
  }
  tk::Window& win = **window;
  Gallery g;
  win.setContent(build(dir, g));
  win.resize({1000, 780});
  win.centerOnScreen();
  win.show();
  // In this mode the program runs the event loop until ctrl+q, then leaves with 0; no pictures are
  // taken or checked. The key handler captures app and g by reference, which works because both
  // outlive run().
  if (stay) {
    win.setOnKey([&](const tk::KeyEvent& e) {
      if (e.name == "ctrl+q") (*app)->quit();
      if (e.name == "/") g.entry->focus();
    });
    (*app)->run();
    return 0;
  }

  // Let the images load before the pictures are taken.
  for (int i = 0; i < 200 && (*app)->imagesLoading() > 0; ++i) (*app)->step(false);
  for (int i = 0; i < 5; ++i) (*app)->step(false);

  std::vector<std::string> pictures;
  // Captures the window as it stands and reports failure instead of stopping. Only paths that were
  // written are recorded, so the final check does not look for a picture that was never made; the
  // false result still makes the run fail.
  auto shoot = [&](const std::string& name) {
    std::string path = dir + "/" + name + ".png";
    if (auto r = win.capturePNG(path); !r) {
      std::fprintf(stderr, "toolkit_gallery: %s\n", r.error().message.c_str());
      return false;
    }
    pictures.push_back(path);
    return true;
  };
  bool ok = shoot("light");
  // The menu opens at the button's lower left corner: for a button at (950, 4) that is 34 high, at
  // (950, 38).
  tk::Point at = g.menuButton->absolutePosition();
  win.showPopupMenu({{"Reload", [] {}},
                     {"Keys", [] {}},
                     {"About pyx", [] {}},
                     tk::MenuItem::separatorLine(),
                     {"Theme: system", [] {}},
                     {"Theme: light", [] {}},
                     {"Theme: dark", [] {}}},
                    {at.x, at.y + g.menuButton->size().height});
  // The call stands before "&& ok" so that it runs even after an earlier failure; the other way
  // round, short-circuiting would skip the remaining pictures.
  ok = shoot("light-menu") && ok;
  // Closed first, so that the dialog's picture does not show the menu as well.
  win.dismissOverlays();
  auto keys = std::make_unique<tk::Label>(
      "j / k        scroll one line\nspace / b    page down / up\ng / G        top / bottom");
  // The columns are lined up with spaces, which works only in a face with equal widths.
  keys->setMonospace(true);
  auto dialog = std::make_unique<tk::Dialog>("pyx keys", "close",
                                             std::make_unique<tk::Scroll>(std::move(keys)));
  dialog->resize({460, 300});
  win.showDialog(std::move(dialog));
  ok = shoot("light-dialog") && ok;
  win.dismissOverlays();
  // Colours given to shapes are fixed when they are made: build the tree again, as a theme
  // change in the viewer does.
  (*app)->settings().setTheme(tk::darkTheme());
  // A new tree has new image segments, so the wait for loading is repeated below. It is bounded at
  // 200 steps, so an image that never finishes cannot hang the run.
  win.setContent(build(dir, g));
  for (int i = 0; i < 200 && (*app)->imagesLoading() > 0; ++i) (*app)->step(false);
  ok = shoot("dark") && ok;
  win.showInformation("About pyx",
                      "pyx 20240101-abcdef0\n\nA Markdown reader.\n3 document(s) open.");
  ok = shoot("dark-information") && ok;

  // The window was sized in logical units and the pictures are in pixels: at scale 2 they should
  // be 2000 by 1560. The 1000 and 780 must match the resize call above.
  int pw = static_cast<int>(1000 * win.scale());
  int ph = static_cast<int>(780 * win.scale());
  // Every recorded picture is checked, even after one has failed, so a single run reports on them
  // all.
  for (const std::string& p : pictures) ok = pyx::testing::checkPicture(p, pw, ph, 50) && ok;
  if (ok) std::printf("toolkit_gallery: %zu pictures in %s\n", pictures.size(), dir.c_str());
  return ok ? 0 : 1;
}
