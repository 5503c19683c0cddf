// The terminal viewer's state and behaviour: one document at a time as rendered terminal lines
// under a one-line status line, with a help overlay, a document list, incremental search,
// switching between documents, following the web address or Markdown file named on the top
// line, and handing the shown document to the window viewer. The terminal UI loop drives it
// through Init, Update and View, one call at a time, so it needs no lock.
//
// Large documents never hold up the keys: the first screen comes from a quick rendering of the
// part of the text it shows, the whole text is parsed on a thread of its own, and the rendering
// then grows a piece per step of the loop. Scrolling, search and "G" work on what is rendered so
// far and catch up as it grows; the status line says how far it has come. Standard input is
// read on a thread of its own too, so the viewer can be left while it is still arriving.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/error.h"
#include "termrender/termrender.h"
#include "termui/termui.h"
#include "tui/file_start.h"
#include "tui/line_search.h"
#include "tui/lines.h"
#include "tui/pictures.h"

namespace pyx::tui {

// A text's size and hash: enough to tell whether a file read again still holds the text shown.
struct TextPrint {
  std::size_t size = 0;
  std::size_t hash = 0;
  bool operator==(const TextPrint&) const = default;
};

namespace detail {
struct WorkDone;  // what a worker thread of the model made
}  // namespace detail

// Opens one document in the window viewer and returns when the window has closed.
using OpenGUIFunc = std::function<sys::Result<void>(const std::string& path)>;

// What a task of the viewer reports back to it: the message to show once the browser or the
// window is done ("opened URL", or the error).
struct TaskDone {
  std::string message;
};

// A document on its way to the screen, rendered a piece at a time.
class Rendering {
 public:
  virtual ~Rendering() = default;
  // Appends the next piece of rendered text; false once everything has been appended.
  virtual bool next(std::string& out) = 0;
  // How far it has come: 0 at the start, 1 when done.
  virtual double progress() const = 0;
  // Moves the links and line places recorded since the last call into `into`, lines and links
  // counted from the rendering's first. One that records nothing leaves it alone.
  virtual void takeNotes(termrender::RenderNotes& into) { (void)into; }
};

// A document parsed for rendering: what takes long, done once for a text whatever the width.
// The renderer that made it knows what it holds.
class Parsed {
 public:
  virtual ~Parsed() = default;
};

// How the viewer spreads the work of a large document.
struct Pacing {
  std::size_t syncBytes =
      std::size_t{256} * 1024;  // documents up to this size are rendered at once
  std::size_t previewBytes =
      std::size_t{32} * 1024;  // of the source, rendered first for the first screen
  std::size_t stepBytes = std::size_t{128} * 1024;  // of rendered text, per step of the loop
};

// What the model reaches outside itself; tests put their own in.
struct Services {
  // Parses a document for rendering. Large documents are parsed on a thread of their own, so
  // this must be safe there and keep to what it is given.
  std::function<std::shared_ptr<const Parsed>(std::shared_ptr<const std::string> source)> parse;
  // Starts rendering a parsed document: wrap width, theme, colour flag and base directory.
  std::function<std::unique_ptr<Rendering>(std::shared_ptr<const Parsed> parsed, std::int64_t width,
                                           std::string_view theme, bool colour,
                                           std::string_view baseDir)>
      render;
  // Standard input to its end. Runs on a thread of its own: it may block as long as it likes.
  std::function<sys::Result<std::string>()> readStdin;
  // The start of a file, at most so many bytes, at once; and the whole file (on a thread of its
  // own for large files).
  std::function<sys::Result<FileStart>(const std::string& path, std::size_t maxBytes)> readStart;
  std::function<sys::Result<std::string>(const std::string& path)> readFile;
  std::function<sys::Result<void>(const std::string&)> openExternally;  // the browser
  Pacing pacing;
  // The source line (from 1) the reader last left a document at, and remembering where they
  // leave one; empty, nothing is remembered. Never asked about standard input.
  std::function<std::optional<std::int64_t>(const std::string& path)> recallLine;
  std::function<void(const std::string& path, std::int64_t line)> rememberLine;
  // The terminal shows hyperlinks: links are drawn as such (file:// addresses on `host`), and
  // the renderer shows relative targets as written.
  bool hyperlinks = false;
  std::string host;
  // Draws local pictures in place of their images' text; none keeps the text.
  std::shared_ptr<PictureStore> pictures;
};

// The renderer, standard input, files and browser of the real program, on the terminal it runs
// on: hyperlinks unless TERM says the terminal takes nothing but text.
Services defaultServices(std::shared_ptr<PictureStore> pictures = nullptr);
// The same for a terminal that shows hyperlinks or not, without remembering places.
Services terminalServices(bool hyperlinks, std::shared_ptr<PictureStore> pictures = nullptr);

struct SearchState {
  bool active = false;  // the prompt is open and typed characters go to the query
  std::string query;
  std::vector<std::int64_t> hits;  // indexes into plain of lines that contain the query
  std::int64_t cur = 0;            // index into hits of the current hit
};

// Where the reader is in a document, in terms that survive a new rendering: the source place of
// the top line, and how many lines above it come from the same place.
struct ReadingPlace {
  std::size_t source = 0;
  std::int64_t within = 0;
};

// A document the reader left by following a link, and the place they left it at.
struct Visited {
  std::string path;
  std::optional<ReadingPlace> place;  // none when the rendering said nothing of places
  std::int64_t top = 0;
};

// The rendered lines without their escape sequences, made when asked for.
class PlainLines {
 public:
  explicit PlainLines(const ScreenLines& raw) : raw_(raw) {}
  std::size_t size() const { return raw_.size(); }
  bool empty() const { return raw_.empty(); }
  std::string operator[](std::size_t i) const;

 private:
  const ScreenLines& raw_;
};

class Model : public termui::Model {
 public:
  Model(std::vector<std::string> docs, std::string theme, std::int64_t maxWidth,
        std::int64_t jumpLine, OpenGUIFunc openGUI, Services services = defaultServices());

  // The terminal's size, when its owner knows it before Init: Init then uses it instead of
  // COLUMNS and LINES.
  void presetSize(std::int64_t width, std::int64_t height) {
    width_ = width;
    height_ = height;
  }

  termui::Command init() override;
  termui::Command update(const termui::Msg& msg) override;
  std::string view() const override;
  termui::Graphics graphics() const override;
  std::string drawGraphics() override;

  std::string statusLine() const;
  std::int64_t pageSize() const;
  std::int64_t contentWidth() const;

  // Read-only views of the state, for the loop's owner and for tests.
  const std::vector<std::string>& docs() const { return docs_; }
  std::int64_t idx() const { return idx_; }
  const std::string& path() const { return path_; }
  const ScreenLines& raw() const { return lines_; }
  PlainLines plain() const { return PlainLines(lines_); }
  std::int64_t width() const { return width_; }
  std::int64_t height() const { return height_; }
  std::int64_t top() const { return top_; }
  const std::string& msg() const { return msg_; }
  bool help() const { return help_; }
  bool list() const { return list_; }
  std::int64_t listCursor() const { return listCursor_; }
  const SearchState& search() const { return search_; }
  bool quitting() const { return quitting_; }
  // What the rendering recorded of the lines shown: their places and links.
  const termrender::RenderNotes& notes() const { return notes_; }
  // The link chosen with Tab (an index into notes().links), if any.
  std::optional<std::size_t> selectedLink() const { return selected_; }
  const std::vector<Visited>& history() const { return history_; }
  // Whether the shown document is still being read or rendered.
  bool busy() const;

 private:
  // What the view stays with while the rendering grows.
  enum class Anchor : std::uint8_t {
    Load,   // where a load puts it: the start or the -line position, then the current hit
    Hit,    // the current search hit
    End,    // the scroll limit
    Free,   // where the reader scrolled it
    Place,  // the reading place kept through a new rendering (wantedPlace_)
  };

  termui::Command handle(const termui::Msg& msg);
  // The command with the ones the update asked for on the way (parsing, reading, steps).
  termui::Command withEffects(termui::Command command);
  void handleCustom(const termui::CustomMsg& msg);

  // Loads and renders docs[idx], at `place` when given; false when it could not (msg then says
  // why, and no document is shown) or when standard input is still arriving.
  bool load(std::optional<ReadingPlace> place = std::nullopt);
  // load() for the same document, staying at the reading place.
  bool reload();
  // The reading place of the top line; none without places.
  std::optional<ReadingPlace> readingPlace() const;
  // Remembers the source line at the top of the shown document, as the reader leaves it.
  void rememberPlace();
  // The line of a reading place among the lines so far; none while it is not rendered yet.
  std::optional<std::int64_t> lineOf(const ReadingPlace& place) const;
  std::int64_t wrapWidth() const;
  void readStdin();
  void dropDocument();
  void stopRendering();
  void clamp();
  void scrollTo(std::int64_t n);
  // scrollTo for the reader's own moves: the view stays where the reader puts it.
  void moveTo(std::int64_t n);

  // The steps of showing a document's text.
  void begin();
  void show(std::shared_ptr<const std::string> source);
  void preview(std::string_view text, std::int64_t jumpLine);
  void requestWork();
  void workDone(const detail::WorkDone& done);
  void failRendering(const std::string& error);
  void startRendering();
  void renderSome(std::size_t budget);
  void renderingDone(std::size_t before);
  // The lines from `from` on are new: search them and keep the view with its anchor.
  void grew(std::size_t from);
  std::int64_t jumpTop(std::size_t lineCount) const;
  std::string activity() const;

  termui::Command handleKey(const termui::KeyMsg& key);
  termui::Command handleNormalKey(const std::string& name);
  // The count typed before a key, or `fallback` without one; typing one is over.
  std::int64_t takeCount(std::int64_t fallback);
  void handleSearchKey(const termui::KeyMsg& key);
  void handleListKey(const std::string& name);
  void runSearch();
  // Adds the hits among the lines from `from` on (all of them, afresh, from 0).
  void searchLines(std::size_t from);
  void jumpToHit();
  void switchDoc(std::int64_t delta);
  termui::Command openCurrentLine();
  // Follows a link's target: a web address in the browser, a Markdown file in the viewer (the
  // place left is kept for going back), any other local file with the browser's program.
  termui::Command openTarget(const std::string& target);
  void openPath(const std::string& p);
  // Scrolls to the heading a fragment ("#usage") names, as web pages make their anchors;
  // false when none does.
  bool jumpToAnchor(std::string_view fragment);
  void goBack();
  void selectLink(int direction);
  // The links with a cell on the lines [from, to), in order.
  std::vector<std::size_t> linksOn(std::int64_t from, std::int64_t to) const;
  // The first and last line a link shows on; none when it shows nowhere (yet).
  std::optional<std::pair<std::int64_t, std::int64_t>> linkLines(std::size_t link) const;
  void takeNotes(Rendering& rendering, termrender::RenderNotes& into, std::size_t placeOffset);
  // The notes of the lines that replace the preview become the shown ones.
  void showPendingNotes();
  // Appends one row of the document screen with its hyperlinks, hits and chosen link drawn in.
  void appendRow(std::string& out, std::int64_t line) const;
  std::int64_t contentRows() const;
  termui::Command openWindow();
  void stepHit(std::int64_t delta);
  std::string documentScreen() const;
  std::string listScreen() const;

  std::vector<std::string> docs_;
  std::int64_t idx_ = 0;
  std::string theme_;
  std::int64_t maxWidth_ = 0;
  std::int64_t jumpLine_ = 0;
  std::optional<std::int64_t> recalled_;  // the remembered line the document being loaded opens at
  OpenGUIFunc openGUI_;
  std::string path_;
  bool shown_ = false;  // a document is shown: lines_ holds its lines, or will
  ScreenLines lines_;
  std::int64_t width_ = 0;
  std::int64_t height_ = 0;
  std::int64_t top_ = 0;
  std::string msg_;
  bool help_ = false;
  bool list_ = false;
  std::int64_t listCursor_ = 0;
  SearchState search_;
  bool quitting_ = false;

  Services services_;
  // Standard input's text once read.
  std::shared_ptr<const std::string> stdinText_;
  bool readingStdin_ = false;

  // The rendering of the shown document while it grows.
  std::uint64_t generation_ = 0;  // which load a step belongs to
  // The shown text is not kept: its parse holds it while it is rendered.
  std::optional<TextPrint> textPrint_;
  std::int64_t sourceLines_ = 0;                    // newlines in the text plus one
  std::shared_ptr<const std::string> pendingText_;  // until a worker takes it to parse
  std::shared_ptr<const Parsed> parsed_;
  bool working_ = false;       // a worker thread reads or parses now
  bool awaitingText_ = false;  // for the whole text of a large file
  bool awaitingParse_ = false;
  std::unique_ptr<Rendering> rendering_;
  // While lines_ shows a quick rendering of part of the text, the real lines grow here.
  bool previewing_ = false;
  bool previewFromStart_ = false;
  std::int64_t previewTop_ = 0;  // where the preview put the view
  ScreenLines pending_;
  std::string piece_;
  Anchor anchor_ = Anchor::Load;
  std::optional<std::int64_t> wantedHit_;  // a hit number a reload kept, not yet rendered

  LineSearch lineSearch_;

  // What the rendering recorded: places and links of lines_, and of pending_ while previewing.
  termrender::RenderNotes notes_;
  termrender::RenderNotes pendingNotes_;
  std::optional<std::size_t> selected_;  // the link chosen with Tab
  std::optional<ReadingPlace> wantedPlace_;
  std::vector<Visited> history_;       // documents left by following links, the last one last
  std::optional<std::int64_t> count_;  // digits typed before a key

  std::vector<termui::Command> effects_;  // commands a load asked for, returned with the update
};

// The environment variable as a decimal integer; the fallback when it is unset, not a decimal
// integer, or below 1.
std::int64_t envInt(const char* name, std::int64_t fallback);

}  // namespace pyx::tui
