// The window viewer's widgets: a top bar with the document chooser (the file name, or a
// drop-down of every document), the "TOC" button, the search field and the menu button; below
// it the contents sidebar and the scroll area with one widget per part of the shown document;
// at the bottom a one-line status. The tree is built once. apply() makes it show a state
// (update.h changes the state); the view carries out the commands that move or ask its
// widgets (scrolling, focus, dialogs, copying the selection). What the reader does with the
// widgets comes back as messages through the dispatch function: at once for clicks and
// typing, through the toolkit's queue for what layout finds (the place at the top), since
// layout must not change the state it lays out.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/commands.h"
#include "gui/document_column.h"
#include "gui/document_scroll.h"
#include "gui/highlight_theme.h"
#include "gui/messages.h"
#include "gui/palette.h"
#include "gui/state.h"
#include "gui/zoom_theme.h"
#include "toolkit/menu.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {
class Button;
class Entry;
class Label;
class List;
class Select;
class ThemeOverride;
}  // namespace pyx::toolkit

namespace pyx::gui {

class DocumentBlocks;

class View {
 public:
  using Dispatch = std::function<void(const Msg&)>;

  View(const ViewerState& initial, Dispatch dispatch);
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // The tree, to be put into the window (the view keeps its pointers into it).
  std::unique_ptr<toolkit::Widget> takeRoot();
  toolkit::Widget& root() const { return *root_; }

  // Shows a state: labels, chooser, contents, sidebar, status, zoom, the document's parts
  // (made anew for a new document or zoom), the search marks and the selection.
  void apply(const ViewerState& state);

  // The commands for the view; false for those that are not the view's.
  bool run(const Command& command, const ViewerState& state);
  // The selection as copied text: made parts from their widgets, others from the walk.
  std::string selectedText(const ViewerState& state) const;

  // What the menu button shows.
  std::vector<toolkit::MenuItem> menuItems();

  // Read-only looks, for tests and benchmarks.
  DocumentColumn& content() const { return *content_; }
  DocumentScroll& scroll() const { return *scroll_; }
  std::vector<float> blockOffsets() const;
  float offset() const;
  float viewportHeight() const;
  toolkit::Select& docSelect() const { return *docSelect_; }
  toolkit::Label& nameLabel() const { return *nameLabel_; }
  toolkit::Label& statusLabel() const { return *status_; }
  toolkit::List& tocList() const { return *tocList_; }
  toolkit::Button& tocButton() const { return *tocBtn_; }
  toolkit::Button& menuButton() const { return *menuBtn_; }
  toolkit::Entry& searchField() const { return *search_; }
  bool sidebarShown() const;
  bool chooserIsSelect() const;
  float zoomFactor() const { return zoom_->factor(); }
  // The last dialog opened ("pyx keys", "About pyx"), also without a window.
  const std::string& shownDialog() const { return shownDialog_; }
  // The widgets of part i when they are made, else null.
  toolkit::Widget* madeBlock(std::size_t index) const;
  // Text positions under points, as the mouse selects.
  TextPos positionAt(toolkit::Point at) const;

 private:
  void build(const ViewerState& initial);
  void showParts(const ViewerState& state);
  void prepareFonts(bool sizesChanged);
  void scrollTo(Anchor place);
  void scrollBy(float distance);
  void showDialog(DialogKind kind, const std::string& message);
  // Mouse selection: a press, a drag.
  bool pressText(const toolkit::MouseEvent& event);
  void dragText(const toolkit::MouseEvent& event);
  // Puts the selection and the search matches on the made parts, and takes them off others.
  void paintMarks();
  void paintBlock(std::size_t index);

  Dispatch dispatch_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // posted reports check it
  std::shared_ptr<Palette> pal_ = std::make_shared<Palette>();
  std::shared_ptr<HighlightTheme> theme_;
  std::shared_ptr<ZoomTheme> zoom_;
  std::string themeMode_ = "auto";  // marked in the menu
  std::unique_ptr<toolkit::Widget> ownedRoot_;
  toolkit::Widget* root_ = nullptr;
  toolkit::ThemeOverride* themeOv_ = nullptr;
  DocumentColumn* content_ = nullptr;
  DocumentScroll* scroll_ = nullptr;
  toolkit::List* tocList_ = nullptr;
  toolkit::Widget* sidebar_ = nullptr;
  toolkit::Button* tocBtn_ = nullptr;
  toolkit::Button* menuBtn_ = nullptr;
  toolkit::Label* nameLabel_ = nullptr;
  toolkit::Select* docSelect_ = nullptr;
  toolkit::Entry* search_ = nullptr;
  toolkit::Label* status_ = nullptr;
  std::string shownDialog_;

  // What the view shows now, from the last apply().
  std::shared_ptr<const LoadedDoc> shown_;
  std::shared_ptr<DocumentBlocks> source_;
  std::uint64_t generation_ = 0;
  std::vector<std::string> docs_;
  std::vector<doc::TOCEntry> toc_;
  std::optional<std::size_t> readingEntry_;
  std::optional<Selection> sel_;
  std::string query_;
  std::vector<std::int64_t> hits_;
  std::int64_t hitIdx_ = 0;
  std::vector<std::size_t> markedBlocks_;  // parts whose texts carry marks
  // What the fonts were last told, so that the same document read again tells them nothing.
  FontNeeds announcedNeeds_;
  std::vector<char32_t> announcedCodePoints_;
  std::optional<Selection> pressed_;  // the selection a press began, while it is dragged
};

}  // namespace pyx::gui
