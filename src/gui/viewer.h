// The window viewer: one window showing the documents of a run. A top bar holds the document
// chooser (the file name, or a drop-down with every document), the "TOC" button, the search
// field, the menu button (reload, keys, about, theme modes) and the hop; below it the
// contents sidebar and the scroll area with one widget per block of the shown document; at the
// bottom a one-line status. Typed keys scroll, page, search, step through matches, switch
// documents, reload and quit. The shown file can be watched and is shown again, at the same
// place, when it changes on disk.
//
// Everything runs on the UI thread except the watcher task, which reads only the current path
// and hands its one job, reloading, to the UI thread through the hop. Without an application
// and window (tests) the viewer builds and lays out the same tree headless: dialogs and
// quitting are then only recorded.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "doc/parsed.h"
#include "gui/document_column.h"
#include "gui/document_scroll.h"
#include "gui/highlight_theme.h"
#include "gui/hop.h"
#include "gui/options.h"
#include "gui/palette.h"
#include "gui/parts.h"
#include "gui/selection.h"
#include "gui/zoom_theme.h"
#include "sys/error.h"
#include "sys/notifier.h"
#include "toolkit/keys.h"
#include "toolkit/menu.h"
#include "toolkit/settings.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {
class App;
class Clipboard;
class Button;
class Container;
class Dialog;
class Entry;
class TextMeasurer;
class Label;
class List;
class Select;
class ThemeOverride;
class Window;
}  // namespace pyx::toolkit

namespace pyx::gui {

class DocumentBlocks;
struct TextSizes;

// A document read from disk and parsed, with its parts, the file's modification time and every
// code point it holds (so that the window's fonts can be made for it before it is laid out).
struct LoadedDoc {
  std::shared_ptr<const doc::ParsedDoc> doc;
  std::shared_ptr<const Parts> parts;
  std::optional<std::int64_t> modified;  // nanoseconds since the epoch; none when unknown
  std::vector<char32_t> codePoints;      // distinct, ascending
};

// The distinct code points of a UTF-8 text, ascending; bytes that are not UTF-8 are skipped.
std::vector<char32_t> codePointsOf(std::string_view text);

// Reads and parses the document at a path.
sys::Result<LoadedDoc> loadDoc(const std::string& path);

// Tells the fonts every character the document view will draw of a document, in every face and
// size it uses, so that they are built once before the first layout. `forgetOthers` lets go
// of the sizes used so far (after a zoom).
void prepareFonts(toolkit::TextMeasurer& fonts, const doc::ParsedDoc& doc,
                  std::span<const char32_t> codePoints, const TextSizes& sizes, bool forgetOthers);

// Sets the application's theme for a mode: "dark", "light", or anything else for the
// default theme, which follows the desktop's preference.
void applyThemeMode(toolkit::Settings& settings, std::string_view mode);

// The keys dialog's text, and the About dialog's message for a number of documents.
std::string keysText();
std::string aboutMessage(std::string_view version, std::size_t documents);

class Viewer {
 public:
  // `app` and `win` may both be null: a headless viewer for tests.
  Viewer(Options opts, toolkit::App* app, toolkit::Window* win);
  ~Viewer();
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // Makes the widget tree, once. `first` is the first document as loaded before the tree
  // exists (it decides whether the sidebar starts shown); it may be an error.
  void build(const sys::Result<LoadedDoc>* first = nullptr);

  // Shows document i, read and parsed anew (or `preloaded`, read just before); the viewer is
  // unchanged when that fails.
  sys::Result<void> setDoc(std::int64_t i, std::optional<LoadedDoc> preloaded = std::nullopt);
  void stepDoc(std::int64_t step);
  void setStatus(std::string message);

  std::vector<float> blockOffsets();
  void scrollToBlock(std::int64_t index);
  void scrollToSourceLine(std::int64_t line);
  void scrollBy(float distance);
  // Past the end: the scroll area then shows the last screenful.
  void scrollToEnd();
  float viewportHeight() const;
  void onKey(const toolkit::KeyEvent& event);
  // Ends the application's event loop (headless: only recorded).
  void quit();

  void find(std::string_view query);
  void cycleHit(std::int64_t step);

  // Selecting the document's text with the mouse (a press, a drag: a double press takes a
  // word, a triple one a block, Shift extends) or all of it, and copying it.
  bool pressText(const toolkit::MouseEvent& event);
  void dragText(const toolkit::MouseEvent& event);
  void selectAll();
  void clearSelection();
  // The selection as plain text in reading order; empty without one.
  std::string selectedText();
  void copySelection();
  const std::optional<Selection>& selection() const { return sel_; }
  // The window's clipboard; headless, one kept in memory.
  toolkit::Clipboard& clipboard();

  // Text sizes of the document: one zoom step up (step > 0) or down, or back to 100 % (0).
  void zoom(int step);
  float zoomFactor() const;

  void setThemeMode(std::string_view mode);
  void showKeys();
  void showAbout();
  // The pop-up menu's entries, as the menu button shows them.
  std::vector<toolkit::MenuItem> menuItems();

  void watchCurrent();
  void stopWatch();
  void reloadCurrent();

  // What a click on a link does: web addresses go to the browser, "#anchor" to the heading,
  // Markdown documents are shown here and join the chooser.
  void openLink(const std::string& url);

  // Read-only views, for Run and for tests.
  toolkit::Widget& root() const { return *root_; }
  std::int64_t idx() const { return idx_; }
  const std::vector<std::string>& docs() const { return docs_; }
  const doc::ParsedDoc* doc() const { return doc_.get(); }
  const Parts* parts() const { return parts_.get(); }
  const std::string& title() const { return title_; }
  std::string status() const;
  bool statusShown() const;
  bool sidebarShown() const;
  bool chooserIsSelect() const;
  const std::vector<std::int64_t>& hits() const { return hits_; }
  // The contents entry of the section at the top of the view, shown highlighted.
  std::optional<std::size_t> readingEntry() const { return readingEntry_; }
  std::int64_t hitIdx() const { return hitIdx_; }
  float offset() const;
  bool watching() const { return watcher_ != nullptr; }
  const std::string& watchDir() const { return watchDir_; }
  bool quitRequested() const { return quitRequested_; }
  std::string shownDialog() const { return shownDialog_; }
  Hop& hop() const { return *hop_; }
  toolkit::Container& content() const { return *content_; }
  DocumentScroll& scroll() const { return *scroll_; }
  toolkit::Select& docSelect() const { return *docSelect_; }
  toolkit::Label& nameLabel() const { return *nameLabel_; }
  toolkit::List& tocList() const { return *tocList_; }
  toolkit::Button& tocButton() const { return *tocBtn_; }
  toolkit::Button& menuButton() const { return *menuBtn_; }
  toolkit::Entry& searchField() const { return *search_; }

 private:
  void showDialog(std::unique_ptr<toolkit::Dialog> dialog, std::string name);
  void prepareFonts(bool sizesChanged);
  // The reading position and what the block there says, so that it can be found again in a
  // document shown anew (reloaded, rethemed, zoomed).
  struct Place {
    Anchor anchor;
    std::string key;  // the block's kind and text; empty for the footnote section
    std::size_t parts = 0;
  };
  Place place() const;
  void restorePlace(const Place& place);
  void chooseDoc(std::size_t index);
  void toggleSidebar();
  void showMenu();
  void updateChooser();
  void watchTask(sys::FileNotifier& notifier);
  TextPos positionAt(toolkit::Point at) const;
  // The widgets of part i when they are made, else null.
  toolkit::Widget* madeBlock(std::size_t index) const;
  // Puts the selection and the search matches on the made blocks, and takes them off others.
  void paintMarks();
  void paintBlock(std::size_t index);
  void updateReadingEntry();
  // Puts the shown document's blocks, not yet made, into the view.
  void showBlocks();

  Options opts_;
  std::vector<std::string> docs_;
  std::int64_t idx_ = 0;
  toolkit::App* app_;
  toolkit::Window* win_;
  std::shared_ptr<const doc::ParsedDoc> doc_;
  std::shared_ptr<const Parts> parts_;
  std::vector<char32_t> codePoints_;  // of the shown document
  std::shared_ptr<Palette> pal_;
  Hop* hop_ = nullptr;
  std::unique_ptr<Hop> hopBeforeBuild_;
  DocumentColumn* content_ = nullptr;
  DocumentScroll* scroll_ = nullptr;
  toolkit::List* tocList_ = nullptr;
  toolkit::Widget* tocBox_ = nullptr;
  toolkit::Container* sidebar_ = nullptr;
  std::vector<doc::TOCEntry> toc_;
  std::optional<std::size_t> readingEntry_;
  toolkit::Button* tocBtn_ = nullptr;
  toolkit::Button* menuBtn_ = nullptr;
  toolkit::Label* nameLabel_ = nullptr;
  toolkit::Select* docSelect_ = nullptr;
  toolkit::Entry* search_ = nullptr;
  toolkit::Label* status_ = nullptr;
  toolkit::ThemeOverride* themeOv_ = nullptr;
  std::shared_ptr<HighlightTheme> theme_;
  std::shared_ptr<ZoomTheme> zoom_;  // the document view's, over theme_
  std::vector<std::int64_t> hits_;
  std::int64_t hitIdx_ = 0;
  std::shared_ptr<DocumentBlocks> source_;
  std::optional<Selection> sel_;
  std::string markQuery_;                  // the search in lower case, while it has matches
  std::vector<std::size_t> markedBlocks_;  // blocks whose texts carry marks
  std::unique_ptr<toolkit::Clipboard> ownClipboard_;
  bool syncingSelect_ = false;
  std::unique_ptr<sys::FileNotifier> watcher_;
  std::thread watchThread_;
  std::atomic<std::shared_ptr<const std::string>> curPath_;
  std::int64_t lastMod_ = 0;
  std::string watchDir_;
  std::string title_;
  toolkit::Widget* root_ = nullptr;
  std::unique_ptr<toolkit::Widget> ownedRoot_;  // the tree while no window holds it
  bool quitRequested_ = false;
  std::string shownDialog_;
};

// A window started and shown, its event loop not yet running. The viewer goes before the
// application that holds its widgets.
struct Session {
  std::unique_ptr<toolkit::App> app;
  toolkit::Window* window = nullptr;
  std::unique_ptr<Viewer> viewer;
};

// Opens the window on the options' documents and shows the first one. Fails when there is no
// document, the window cannot be opened, or the first document cannot be shown.
sys::Result<Session> start(const Options& opts);

// start(), then the event loop until the window closes.
sys::Result<void> run(const Options& opts);

}  // namespace pyx::gui
