// The view's tree, what apply() changes in it, and the commands it carries out.
#include "gui/view.h"

#include <algorithm>

#include "gui/chooser_names.h"
#include "gui/document_blocks.h"
#include "gui/fonts.h"
#include "gui/layouts.h"
#include "gui/part_widgets.h"
#include "sys/path.h"
#include "toolkit/button.h"
#include "toolkit/container.h"
#include "toolkit/context.h"
#include "toolkit/dialog.h"
#include "toolkit/entry.h"
#include "toolkit/label.h"
#include "toolkit/layouts.h"
#include "toolkit/list.h"
#include "toolkit/popup_host.h"
#include "toolkit/scroll.h"
#include "toolkit/select.h"
#include "toolkit/spacer.h"
#include "toolkit/theme_override.h"

namespace pyx::gui {

namespace {

namespace tk = toolkit;

constexpr float kSidebarWidth = 220;
constexpr tk::Size kScrollMinimum{360, 260};
constexpr tk::Size kSearchBox{220, 34};
constexpr tk::Size kKeysDialog{460, 300};
// Stands in for the viewport's height until the scroll area has been laid out.
constexpr float kUnlaidViewport = 600;
// Room between the window's edges and the bars and the document.
constexpr tk::Insets kWindowInsets{4, 2, 4, 4};
// The document's text stops growing at about this many characters a line (an average
// character of the body font being about this share of its size wide), centred beyond.
constexpr float kColumnCharacters = 100;
constexpr float kSansAdvance = 0.52f;

}  // namespace

// The order matters: the zoom theme wraps the highlight theme, and build() hands both to the tree.
// The palette is shared, so the theme and the document's blocks read the same one.
View::View(const ViewerState& initial, Dispatch dispatch) : dispatch_(std::move(dispatch)) {
  theme_ = std::make_shared<HighlightTheme>(tk::defaultTheme(), pal_);
  zoom_ = std::make_shared<ZoomTheme>(theme_);
  build(initial);
}

View::~View() = default;

// Gives the tree away once; a second call returns null. The raw pointers taken in build() stay in
// use afterwards, so the tree has to live as long as the view is asked to do anything.
std::unique_ptr<tk::Widget> View::takeRoot() {
  return std::move(ownedRoot_);
}

// Each widget's raw pointer is noted before its unique_ptr is moved into a parent. Callbacks that
// use those members run later, when the members are set.
void View::build(const ViewerState& initial) {
  auto column = std::make_unique<DocumentColumn>();
  content_ = column.get();
  auto scroll = std::make_unique<DocumentScroll>(page(std::move(column)), *content_);
  scroll->setMinSize(kScrollMinimum);
  scroll->setTextMouse({[this](const tk::MouseEvent& e) { return pressText(e); },
                        [this](const tk::MouseEvent& e) { dragText(e); }, nullptr});
  scroll_ = scroll.get();
  // Found during layout, handled at the start of the next frame.
  scroll_->setOnViewChanged([this, alive = std::weak_ptr<int>(alive_)](Anchor top) {
    // The queued function may run after the view is gone. It therefore carries a weak pointer to
    // alive_, which expires with the view, and touches `this` only when the lock succeeds.
    tk::context().post([this, alive, top] {
      if (alive.lock()) dispatch_(ViewMovedMsg{top});
    });
  });

  auto list = std::make_unique<tk::List>([this] { return toc_.size(); },
                                         [] {
                                           auto row = std::make_unique<tk::Label>("heading");
                                           row->setTruncation(tk::Truncation::Ellipsis);
                                           return row;
                                         },
                                         [this](std::size_t i, tk::Widget& row) {
                                           // The row may be asked for by an index that a shorter
                                           // contents list no longer has.
                                           if (i >= toc_.size()) return;
                                           auto& label = static_cast<tk::Label&>(row);
                                           std::string text;
                                           // Three spaces for each level below the first: level 1
                                           // gets none, level 3 gets six.
                                           for (std::int64_t l = 1; l < toc_[i].level; ++l)
                                             text += "   ";
                                           label.setText(text + toc_[i].text);
                                           // An empty optional equals no index, so no row stands
                                           // out when there is no reading entry.
                                           bool reading = readingEntry_ == i;
                                           // Weight and colour are set in both cases, so a row
                                           // widget filled before for another entry keeps nothing
                                           // of it.
                                           label.setBold(toc_[i].level == 1 || reading);
                                           label.setColorName(reading ? "primary" : "foreground");
                                           label.refresh();
                                         });
  list->setOnSelected([this](std::size_t i) {
    tocList_->unselect(i);  // the same row can be chosen again
    dispatch_(TocMsg{i});
  });
  tocList_ = list.get();
  auto contents = std::make_unique<tk::Label>("Contents");
  contents->setBold(true);
  auto box =
      tk::border(std::move(contents), nullptr, nullptr, nullptr, tk::widgets(std::move(list)));
  auto side = std::make_unique<tk::Container>(std::make_unique<SideWidth>(kSidebarWidth),
                                              tk::widgets(std::move(box)));
  sidebar_ = side.get();
  // Starts hidden; apply() shows it when the state says so.
  sidebar_->setVisible(false);

  auto search = std::make_unique<tk::Entry>();
  search->setPlaceholder("search");
  search->setOnSubmitted([this](const std::string& text) { dispatch_(FindMsg{text}); });
  search_ = search.get();

  auto name = std::make_unique<tk::Label>();
  name->setTruncation(tk::Truncation::Ellipsis);
  nameLabel_ = name.get();

  auto status = std::make_unique<tk::Label>();
  status->setItalic(true);
  status->hide();
  status_ = status.get();

  auto select = std::make_unique<tk::Select>(
      chooserNames(initial.docs),
      [this](std::size_t index, const std::string&) { dispatch_(ChooseDocMsg{index}); });
  select->setPlaceholder("");
  docSelect_ = select.get();
  // Kept for apply(), which refills the chooser only when the state's list differs from this one.
  docs_ = initial.docs;

  auto tocButton = std::make_unique<tk::Button>("TOC", [this] { dispatch_(ToggleSidebarMsg{}); });
  tocButton->setImportance(tk::Importance::Low);
  tocBtn_ = tocButton.get();
  auto menuButton = std::make_unique<tk::Button>("\xE2\x8B\xAF", [this] {
    // The host is null when the button has none to show a popup in, and the click then does
    // nothing. The menu opens at the button's lower left corner.
    if (tk::PopupHost* host = menuBtn_->popupHost()) {
      tk::Point at = menuBtn_->absolutePosition();
      host->showPopupMenu(menuItems(), {at.x, at.y + menuBtn_->size().height});
    }
  });
  menuButton->setImportance(tk::Importance::Low);
  menuBtn_ = menuButton.get();

  auto top = tk::hbox(tk::widgets(
      std::move(name), std::move(select), std::move(tocButton), std::make_unique<tk::Spacer>(),
      tk::gridWrap(kSearchBox, tk::widgets(std::move(search))), std::move(menuButton)));
  // Only the scroll area sits under the zoom theme; the bars and the sidebar take theme_ from the
  // outer override and keep their size.
  auto zoomed = std::make_unique<tk::ThemeOverride>(std::move(scroll), zoom_);
  auto middle =
      tk::border(nullptr, nullptr, std::move(side), nullptr, tk::widgets(std::move(zoomed)));
  auto whole = tk::border(std::move(top), std::move(status), nullptr, nullptr,
                          tk::widgets(std::move(middle)));
  auto themed =
      std::make_unique<tk::ThemeOverride>(tk::padded(kWindowInsets, std::move(whole)), theme_);
  themeOv_ = themed.get();
  // Set before the tree is moved on, so that root() still works after takeRoot().
  root_ = themed.get();
  ownedRoot_ = std::move(themed);
  // One of the two is visible at a time: the plain name for a single document, the drop-down from
  // two on. apply() repeats this rule when the list changes.
  bool several = docs_.size() >= 2;
  nameLabel_->setVisible(!several);
  docSelect_->setVisible(several);
}

// Built anew for each opening, so the tick follows the theme mode of the last apply().
std::vector<tk::MenuItem> View::menuItems() {
  auto item = [this](const char* label, MenuAction action, bool checked = false) {
    return tk::MenuItem{label, [this, action] { dispatch_(MenuMsg{action}); }, false, checked};
  };
  return {
      item("Copy", MenuAction::Copy),
      item("Reload", MenuAction::Reload),
      item("Keys", MenuAction::Keys),
      item("About pyx", MenuAction::About),
      tk::MenuItem::separatorLine(),
      item("Theme: system", MenuAction::ThemeSystem, themeMode_ == "auto"),
      item("Theme: light", MenuAction::ThemeLight, themeMode_ == "light"),
      item("Theme: dark", MenuAction::ThemeDark, themeMode_ == "dark"),
  };
}

// Compares the state with the widgets or with the copies held here and touches only what differs,
// so it can be called after every message. The document and zoom step comes before the marks,
// because it replaces the parts that the marks are painted on.
void View::apply(const ViewerState& s) {
  if (s.docs != docs_) {
    // Linked documents join the chooser; with several, the chooser is the drop-down.
    docs_ = s.docs;
    docSelect_->setOptions(chooserNames(docs_));
    bool several = docs_.size() >= 2;
    nameLabel_->setVisible(!several);
    docSelect_->setVisible(several);
  }
  themeMode_ = s.themeMode;
  if (s.shown) {
    // Relies on idx being a valid index into docs whenever a document is shown.
    std::string name = sys::baseName(s.docs[s.idx]);
    if (nameLabel_->text() != name) nameLabel_->setText(name);
    // Chosen here by the program: the chooser's change callback runs for the reader's choices
    // only.
    if (docSelect_->selectedIndex() != s.idx) docSelect_->setSelectedIndex(s.idx);
  }
  if (status_->text() != s.status) {
    status_->setText(s.status);
    status_->setVisible(!s.status.empty());
  }
  if (sidebar_->visible() != s.sidebar) sidebar_->setVisible(s.sidebar);

  // The generation tells documents apart, so the same file read again counts as new.
  bool newDoc = s.shownGeneration != generation_;
  bool rezoom = s.zoom != zoom_->factor();
  if (newDoc || rezoom) {
    // Taken before showParts(), which moves the scroll area to the top. A pinned place wins over
    // the one found at the top; with neither, the document's start is used.
    Anchor kept = scroll_->pinned().value_or(scroll_->anchorAtTop().value_or(Anchor{}));
    // The distance into the part grows with the text: 30 at zoom 1.0 becomes 45 at 1.5. This must
    // come before setFactor(), since it divides by the old factor.
    kept.within *= s.zoom / zoom_->factor();
    zoom_->setFactor(s.zoom);
    generation_ = s.shownGeneration;
    shown_ = s.shown;
    // Forgetting these copies makes the comparison further down see a difference whenever the
    // state still has a selection or a query, so the marks are painted on the new parts after a
    // zoom too.
    sel_.reset();
    query_.clear();
    hits_.clear();
    if (shown_) {
      // Fonts are made anew at new sizes, so that text stays sharp; the old sizes are let go.
      prepareFonts(rezoom);
      showParts(s);
      // Only a change of zoom returns to the reader's place; a new document stays at the top until
      // a command moves it.
      if (!newDoc) scrollTo(kept);
    }
    // Both are set before the refresh, as the list's callbacks read them when they fill the rows.
    toc_ = s.toc();
    readingEntry_ = s.readingEntry;
    tocList_->refresh();
  } else if (s.readingEntry != readingEntry_) {
    readingEntry_ = s.readingEntry;
    tocList_->refresh();
  }

  bool marksChanged =
      s.selection != sel_ || s.query != query_ || s.hits != hits_ || s.hitIdx != hitIdx_;
  if (marksChanged) {
    // A drag changes the selection many times; the scroll track's marks depend only on the hits
    // and the query, so they are left alone then.
    if (s.hits != hits_ || s.query != query_) {
      scroll_->setTrackMarks(s.query.empty()
                                 ? std::vector<std::size_t>()
                                 : std::vector<std::size_t>(s.hits.begin(), s.hits.end()));
    }
    // The copies are updated first because paintMarks() and paintBlock() read them, not the state;
    // paintBlock() also indexes hits_ with hitIdx_, so the two must change together.
    sel_ = s.selection;
    query_ = s.query;
    hits_ = s.hits;
    hitIdx_ = s.hitIdx;
    paintMarks();
  }
}

// Parts are made as they come into view: a long document shows as fast as a short one.
void View::showParts(const ViewerState& s) {
  auto onLink = [this](const std::string& url) { dispatch_(LinkMsg{url}); };
  auto onCopy = [this](const std::string& text) { dispatch_(CopyTextMsg{text}); };
  // Points at the parts but shares ownership of the whole loaded document, which keeps the parts
  // valid as long as anyone holds this pointer.
  auto parts = std::shared_ptr<const Parts>(shown_, &shown_->parts);
  source_ = std::make_shared<DocumentBlocks>(shown_->doc, parts, *pal_, onLink, onCopy, zoom_);
  // Marks drawn beside the text (bullets, numbers, icons) take the document's text size.
  float uiText = theme_->size("text");
  // The ratio of document text to window text: 21 against 14 gives 1.5. A theme size of zero would
  // divide by zero, so the bare factor is used instead.
  source_->setTextScale(uiText > 0 ? zoom_->size("text") / uiText : zoom_->factor());
  // At a text size of 14 this is 100 * 14 * 0.52 = 728.
  content_->setMaxWidth(kColumnCharacters * zoom_->size("text") * kSansAdvance);
  // paintMarks() skips parts that have no widgets yet; they get their marks here, when they are
  // made.
  source_->setOnMade([this](std::size_t index) {
    if (sel_ || !query_.empty()) paintBlock(index);
  });
  // These indexes belong to the old parts' widgets, so they go before the new source comes in.
  markedBlocks_.clear();
  content_->setSource(source_);
  scroll_->blocksReplaced();
  scroll_->moveTo(0);
  (void)s;
}

// Tells the font code what the document needs, unless needs and code points equal those last
// announced. Changed sizes always go through. The zoom factor has to be set already, as the sizes
// are read from zoom_.
void View::prepareFonts(bool sizesChanged) {
  if (!sizesChanged && shown_->fonts == announcedNeeds_ &&
      shown_->codePoints == announcedCodePoints_) {
    return;  // a reload of the same text
  }
  announcedNeeds_ = shown_->fonts;
  announcedCodePoints_ = shown_->codePoints;
  // Qualified because the member function hides the free function of the same name.
  gui::prepareFonts(tk::textMeasurer(), shown_->fonts, shown_->codePoints, TextSizes::of(*zoom_),
                    sizesChanged);
}

// The branch is picked at compile time for each command type. A type without a branch, such as
// CopyCmd or QuitCmd, returns false and is left to the caller.
bool View::run(const Command& command, const ViewerState& state) {
  return std::visit(
      [&](const auto& c) -> bool {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, ScrollToCmd>) {
          scrollTo(c.place);
        } else if constexpr (std::is_same_v<C, ScrollByCmd>) {
          scrollBy(c.distance);
        } else if constexpr (std::is_same_v<C, ScrollPageCmd>) {
          // The share carries the direction: -0.9 of 600 scrolls up by 540.
          scrollBy(c.share * viewportHeight());
        } else if constexpr (std::is_same_v<C, ScrollToEndCmd>) {
          // Past the end on purpose: the scroll area shows the last screenful at its next layout.
          scroll_->moveTo(std::max(content_->minSize().height, content_->size().height));
        } else if constexpr (std::is_same_v<C, FocusSearchCmd>) {
          search_->focus();
        } else if constexpr (std::is_same_v<C, DialogCmd>) {
          showDialog(c.kind, c.message);
        } else {
          (void)state;
          return false;
        }
        return true;
      },
      command);
}

void View::scrollTo(Anchor place) {
  // Without this the clamp below would compute count() - 1 on zero and wrap.
  if (content_->count() == 0) return;
  // A place past the end goes to the last part: block 12 of 10 becomes 9.
  place.block = std::min(place.block, content_->count() - 1);
  // The anchor is passed along with the offset, so that apply() can ask for the pinned place when
  // the zoom changes.
  scroll_->pin(place, scroll_->blockTop(place.block) + place.within);
}

void View::scrollBy(float distance) {
  // Only the top is limited here: 30 scrolled by -48 gives 0, not -18.
  scroll_->moveTo(std::max(0.0f, scroll_->offset().y + distance));
}

void View::showDialog(DialogKind kind, const std::string& message) {
  std::unique_ptr<tk::Dialog> dialog;
  switch (kind) {
    case DialogKind::Keys: {
      auto text = std::make_unique<tk::Label>(message);
      text->setMonospace(true);
      dialog = std::make_unique<tk::Dialog>("pyx keys", "close",
                                            std::make_unique<tk::Scroll>(std::move(text)));
      dialog->resize(kKeysDialog);
      break;
    }
    case DialogKind::About:
      dialog = tk::informationDialog("About pyx", message);
      break;
  }
  // The title is read before the dialog is moved away, and is recorded even when there is no host
  // to show it.
  shownDialog_ = dialog->title();
  if (tk::PopupHost* host = root_->popupHost()) host->showDialog(std::move(dialog));
}

std::vector<float> View::blockOffsets() const {
  std::vector<float> out;
  out.reserve(content_->count());
  for (std::size_t i = 0; i < content_->count(); ++i) out.push_back(scroll_->blockTop(i));
  return out;
}

float View::offset() const {
  return scroll_->offset().y;
}

float View::viewportHeight() const {
  float h = scroll_->size().height;
  return h > 0 ? h : kUnlaidViewport;
}

bool View::sidebarShown() const {
  return sidebar_->visible();
}

bool View::chooserIsSelect() const {
  return docSelect_->visible();
}

// Null means either that the index is out of range or that the part has no widgets yet; callers
// have to expect both.
tk::Widget* View::madeBlock(std::size_t index) const {
  if (index >= content_->count()) return nullptr;
  return content_->block(index);
}

}  // namespace pyx::gui
