// The viewer's widget tree, its handlers and the pop-up menu.
#include "gui/viewer.h"

#include "gui/document_blocks.h"
#include "gui/document_scroll.h"
#include "gui/layouts.h"
#include "gui/links.h"
#include "gui/part_widgets.h"
#include "sys/fs.h"
#include "sys/path.h"
#include "sys/utf8.h"
#include "toolkit/app.h"
#include "toolkit/button.h"
#include "toolkit/dialog.h"
#include "toolkit/entry.h"
#include "toolkit/label.h"
#include "toolkit/layouts.h"
#include "toolkit/list.h"
#include "toolkit/select.h"
#include "toolkit/spacer.h"
#include "toolkit/theme_override.h"
#include "toolkit/window.h"

namespace pyx::gui {

namespace {

namespace tk = toolkit;

constexpr float kSidebarWidth = 220;
constexpr tk::Size kScrollMinimum{360, 260};
constexpr tk::Size kSearchBox{220, 34};
constexpr tk::Size kWindowSize{1000, 780};
// Room between the window's edges and the bars and the document.
constexpr tk::Insets kWindowInsets{4, 2, 4, 4};

std::vector<std::string> fileNames(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  out.reserve(paths.size());
  for (const std::string& p : paths) out.push_back(sys::baseName(p));
  return out;
}

}  // namespace

std::vector<char32_t> codePointsOf(std::string_view text) {
  std::vector<bool> seen(0x110000);
  for (std::size_t pos = 0; pos < text.size();) {
    auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      seen[byte] = true;
      ++pos;
      continue;
    }
    sys::DecodedChar d = sys::decodeUTF8(text.substr(pos));
    if (d.valid && d.codePoint < seen.size()) seen[d.codePoint] = true;
    pos += d.length > 0 ? d.length : 1;
  }
  std::vector<char32_t> out;
  for (char32_t c = 0; c < seen.size(); ++c) {
    if (seen[c]) out.push_back(c);
  }
  return out;
}

sys::Result<LoadedDoc> loadDoc(const std::string& path) {
  auto bytes = sys::readFile(path);
  if (!bytes) return std::unexpected(bytes.error());
  LoadedDoc out;
  out.codePoints = codePointsOf(*bytes);
  out.doc = doc::parseDoc(path, std::move(*bytes));
  out.parts = std::make_shared<const Parts>(partsOf(*out.doc));
  if (auto st = sys::fileStatus(path)) {
    out.modified = static_cast<std::int64_t>(st->st_mtim.tv_sec) * 1'000'000'000 +
                   static_cast<std::int64_t>(st->st_mtim.tv_nsec);
  }
  return out;
}

Viewer::Viewer(Options opts, tk::App* app, tk::Window* win)
    : opts_(std::move(opts)),
      docs_(opts_.docs),
      app_(app),
      win_(win),
      pal_(std::make_shared<Palette>()),
      hopBeforeBuild_(std::make_unique<Hop>()) {
  hop_ = hopBeforeBuild_.get();
  theme_ = std::make_shared<HighlightTheme>(tk::defaultTheme(), pal_);
  zoom_ = std::make_shared<ZoomTheme>(theme_);
}

Viewer::~Viewer() {
  stopWatch();
}

void Viewer::build(const sys::Result<LoadedDoc>* first) {
  if (first && *first) toc_ = (*first)->parts->toc;

  auto column = std::make_unique<DocumentColumn>();
  content_ = column.get();
  auto scroll = std::make_unique<DocumentScroll>(page(std::move(column)), *content_);
  scroll->setMinSize(kScrollMinimum);
  scroll->setTextMouse({[this](const tk::MouseEvent& e) { return pressText(e); },
                        [this](const tk::MouseEvent& e) { dragText(e); }, nullptr});
  scroll_ = scroll.get();
  scroll_->setOnViewChanged([this] { updateReadingEntry(); });

  auto list = std::make_unique<tk::List>([this] { return toc_.size(); },
                                         [] {
                                           auto row = std::make_unique<tk::Label>("heading");
                                           row->setTruncation(tk::Truncation::Ellipsis);
                                           return row;
                                         },
                                         [this](std::size_t i, tk::Widget& row) {
                                           if (i >= toc_.size()) return;
                                           auto& label = static_cast<tk::Label&>(row);
                                           std::string text;
                                           for (std::int64_t l = 1; l < toc_[i].level; ++l)
                                             text += "   ";
                                           label.setText(text + toc_[i].text);
                                           bool reading = readingEntry_ == i;
                                           label.setBold(toc_[i].level == 1 || reading);
                                           label.setColorName(reading ? "primary" : "foreground");
                                           label.refresh();
                                         });
  list->setOnSelected([this](std::size_t i) {
    if (i >= toc_.size()) return;
    scrollToBlock(toc_[i].block);
    tocList_->unselect(i);  // the same row can be chosen again
  });
  tocList_ = list.get();
  auto contents = std::make_unique<tk::Label>("Contents");
  contents->setBold(true);
  auto box =
      tk::border(std::move(contents), nullptr, nullptr, nullptr, tk::widgets(std::move(list)));
  tocBox_ = box.get();
  auto side = std::make_unique<tk::Container>(std::make_unique<SideWidth>(kSidebarWidth),
                                              tk::widgets(std::move(box)));
  sidebar_ = side.get();
  sidebar_->setVisible(opts_.toc && !toc_.empty());

  auto search = std::make_unique<tk::Entry>();
  search->setPlaceholder("search");
  search->setOnSubmitted([this](const std::string& text) { find(text); });
  search_ = search.get();

  auto name = std::make_unique<tk::Label>();
  name->setTruncation(tk::Truncation::Ellipsis);
  nameLabel_ = name.get();

  auto status = std::make_unique<tk::Label>();
  status->setItalic(true);
  status->hide();
  status_ = status.get();

  auto select = std::make_unique<tk::Select>(
      fileNames(docs_), [this](std::size_t index, const std::string&) { chooseDoc(index); });
  select->setPlaceholder("");
  docSelect_ = select.get();

  auto tocButton = std::make_unique<tk::Button>("TOC", [this] { toggleSidebar(); });
  tocButton->setImportance(tk::Importance::Low);
  tocBtn_ = tocButton.get();
  auto menuButton = std::make_unique<tk::Button>("\xE2\x8B\xAF", [this] { showMenu(); });
  menuButton->setImportance(tk::Importance::Low);
  menuBtn_ = menuButton.get();

  auto top = tk::hbox(tk::widgets(std::move(name), std::move(select), std::move(tocButton),
                                  std::make_unique<tk::Spacer>(),
                                  tk::gridWrap(kSearchBox, tk::widgets(std::move(search))),
                                  std::move(menuButton), std::move(hopBeforeBuild_)));
  updateChooser();
  auto zoomed = std::make_unique<tk::ThemeOverride>(std::move(scroll), zoom_);
  auto middle =
      tk::border(nullptr, nullptr, std::move(side), nullptr, tk::widgets(std::move(zoomed)));
  auto whole = tk::border(std::move(top), std::move(status), nullptr, nullptr,
                          tk::widgets(std::move(middle)));
  auto themed =
      std::make_unique<tk::ThemeOverride>(tk::padded(kWindowInsets, std::move(whole)), theme_);
  themeOv_ = themed.get();
  root_ = themed.get();
  if (win_) {
    win_->setContent(std::move(themed));
    win_->resize(kWindowSize);
    win_->centerOnScreen();
    win_->setOnKey([this](const tk::KeyEvent& e) { onKey(e); });
  } else {
    ownedRoot_ = std::move(themed);
  }
}

// One document: its name. Several (or more than one after following links): the drop-down.
void Viewer::updateChooser() {
  bool several = docs_.size() >= 2;
  nameLabel_->setVisible(!several);
  docSelect_->setVisible(several);
}

void Viewer::chooseDoc(std::size_t index) {
  if (syncingSelect_) return;
  // By position: two documents of the same name are both reachable.
  if (auto shown = setDoc(static_cast<std::int64_t>(index)); !shown) {
    setStatus("open: " + shown.error().message);
    return;
  }
  watchCurrent();
}

void Viewer::updateReadingEntry() {
  std::optional<std::size_t> entry;
  if (auto top = scroll_->anchorAtTop()) {
    // The last heading at or above the top of the view; the footnotes belong to the last one.
    for (std::size_t i = 0; i < toc_.size(); ++i) {
      if (static_cast<std::size_t>(toc_[i].block) > top->block) break;
      entry = i;
    }
  }
  if (entry == readingEntry_) return;
  readingEntry_ = entry;
  tocList_->refresh();
}

void Viewer::toggleSidebar() {
  if (toc_.empty()) {
    setStatus("this document has no headings");
    return;
  }
  sidebar_->setVisible(!sidebar_->visible());
}

std::vector<tk::MenuItem> Viewer::menuItems() {
  return {
      {"Copy", [this] { copySelection(); }},
      {"Reload", [this] { reloadCurrent(); }},
      {"Keys", [this] { showKeys(); }},
      {"About pyx", [this] { showAbout(); }},
      tk::MenuItem::separatorLine(),
      {"Theme: system", [this] { setThemeMode("auto"); }},
      {"Theme: light", [this] { setThemeMode("light"); }},
      {"Theme: dark", [this] { setThemeMode("dark"); }},
  };
}

void Viewer::showMenu() {
  if (!win_) return;
  tk::Point at = menuBtn_->absolutePosition();
  win_->showPopupMenu(menuItems(), {at.x, at.y + menuBtn_->size().height});
}

void Viewer::showDialog(std::unique_ptr<tk::Dialog> dialog, std::string name) {
  shownDialog_ = std::move(name);
  if (win_) win_->showDialog(std::move(dialog));
}

void Viewer::quit() {
  quitRequested_ = true;
  if (app_) app_->quit();
}

void Viewer::openLink(const std::string& url) {
  std::string from = idx_ < static_cast<std::int64_t>(docs_.size()) ? docs_[idx_] : "";
  LinkTarget target = resolveLink(url, from);
  switch (target.kind) {
    case LinkTarget::Kind::Web:
      if (auto opened = openWebAddress(target.value); !opened) {
        setStatus("open: " + opened.error().message);
      } else {
        setStatus("opened " + target.value);
      }
      return;
    case LinkTarget::Kind::Anchor:
      if (doc_) {
        if (auto part = partOfAnchor(*parts_, *doc_, target.value)) {
          scrollToBlock(static_cast<std::int64_t>(*part));
          return;
        }
      }
      setStatus("open: #" + target.value + ": no such heading");
      return;
    case LinkTarget::Kind::Document: {
      auto known = std::find(docs_.begin(), docs_.end(), target.value);
      auto index = static_cast<std::int64_t>(known - docs_.begin());
      bool added = known == docs_.end();
      if (added) docs_.push_back(target.value);
      if (auto shown = setDoc(index); !shown) {
        if (added) docs_.pop_back();
        setStatus("open: " + shown.error().message);
        return;
      }
      if (added) {
        syncingSelect_ = true;
        docSelect_->setOptions(fileNames(docs_));
        docSelect_->setSelectedIndex(static_cast<std::size_t>(idx_));
        syncingSelect_ = false;
        updateChooser();
      }
      watchCurrent();
      return;
    }
    case LinkTarget::Kind::Unsupported:
      setStatus("open: " + target.value + ": not a web address or a Markdown file");
      return;
  }
}

std::string Viewer::status() const {
  return status_->text();
}

bool Viewer::statusShown() const {
  return status_->visible();
}

bool Viewer::sidebarShown() const {
  return sidebar_->visible();
}

bool Viewer::chooserIsSelect() const {
  return docSelect_->visible();
}

float Viewer::offset() const {
  return scroll_->offset().y;
}

}  // namespace pyx::gui
