/*
 * Renders a source document as terminal text, piece by piece. Document parses the source and, when
 * footnotes call for it, replaces it with a rewritten text and parses again. AnsiRendering sets up
 * a renderer from the options and pulls blocks from it; next() appends each one to the caller's
 * string, after removing escapes when colour is off and adding hyperlinks when they are wanted.
 * ansi gathers all the pieces into one string, while writeAnsi passes them to a sink in chunks.
 * The terminal's colours and background are judged from environment variables.
 */
#include "termrender/ansi.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "termrender/footnotes.h"
#include "termrender/hyperlinks.h"
#include "termrender/termrender.h"
#include "termtext/escape.h"

namespace pyx::termrender {

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

// Text handed to a sink at a time by writeAnsi: few writes, little held.
constexpr std::size_t kWriteChunk = std::size_t{64} * 1024;

// Narrower than this the text would be unreadable, so it is laid out for kNarrowFallback.
constexpr std::int64_t kMinTerminalColumns = 20;
constexpr std::int64_t kNarrowFallback = 80;
// Columns the wrapping leaves free on the right.
constexpr std::int64_t kRightMargin = 2;

// Colour modes that terminals announce in COLORTERM when they take 24-bit colours.
bool trueColourTerminal() {
  const char* value = std::getenv("COLORTERM");
  if (!value) return false;
  const std::string_view mode = value;
  return mode == "truecolor" || mode == "24bit";
}

}  // namespace

// 100 columns give 98 and 20 give 18, but 19 gives 78, as do zero and negative counts, because the
// fallback replaces the width before the margin is taken off.
std::int64_t terminalWrapWidth(std::int64_t columns) {
  return (columns < kMinTerminalColumns ? kNarrowFallback : columns) - kRightMargin;
}

// Reads the background from the last field of COLORFGBG: "0;15" is light and "15;0" is dark. A
// value that is unset, blank or not a plain number, such as "15;default", counts as dark.
bool lightBackground() {
  const char* value = std::getenv("COLORFGBG");
  if (!value || !*value) return false;
  std::string_view field = value;
  if (const std::size_t semicolon = field.rfind(';'); semicolon != std::string_view::npos) {
    field.remove_prefix(semicolon + 1);
  }
  const std::size_t first = field.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return false;
  field = field.substr(first, field.find_last_not_of(kWhiteSpace) - first + 1);
  int number = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
  // Requiring the parse to reach the end of the field turns down values like "15x", from which
  // from_chars would otherwise take 15.
  if (error != std::errc() || end != field.data() + field.size()) return false;
  return number == 7 || number == 15;
}

// Without colour the answer is "dark" even for the theme "light". With colour, any theme name
// other than these two, the empty one included, leaves the choice to the terminal's background.
std::string_view styleName(std::string_view theme, bool colour) {
  if (!colour) return "dark";
  if (theme == "dark") return "dark";
  if (theme == "light") return "light";
  return lightBackground() ? "light" : "dark";
}

Document::Document(std::string_view source) : text_(source) {
  prepare();
}

// The source must not be null, as it is dereferenced here. Members are initialised in the order
// the class declares them, so owner_ has to be declared before text_.
Document::Document(std::shared_ptr<const std::string> source)
    : owner_(std::move(source)), text_(*owner_) {
  prepare();
}

void Document::prepare() {
  tree_ = Renderer::parse(text_);
  // The parse that tells the pre-pass where code is serves the rendering too when the pass
  // changes nothing; otherwise it goes before the new text is written and parsed.
  const detail::FootnotePass pass(text_, tree_);
  if (!pass.changes()) return;
  tree_ = md::Tree();
  rewritten_ = pass.text();
  // text_ has to move to the rewritten text before owner_ can be released below. A Document built
  // from a string_view has no owner, so its use count is 0 and nothing is reset.
  text_ = rewritten_;
  // The source is let go when nobody else holds it: the rewritten text replaces it.
  if (owner_.use_count() == 1) owner_.reset();
  tree_ = Renderer::parse(text_);
}

namespace {

Renderer configured(const AnsiOptions& options) {
  Renderer renderer(styleName(options.theme, options.colour) == "light" ? StandardStyle::Light
                                                                        : StandardStyle::Dark);
  if (!options.baseDir.empty()) renderer.setBaseURL(options.baseDir);
  renderer.setWordWrap(options.width);
  // Without colour nothing is styled to begin with; next() still removes every escape.
  renderer.setColourMode(!options.colour        ? ColourMode::None
                         : trueColourTerminal() ? ColourMode::TrueColour
                                                : ColourMode::Palette256);
  // appendLinked finds the links and their cells in the recorded notes, so writing hyperlinks
  // needs recording even when the caller did not ask for it.
  renderer.setRecording(options.record || options.writeHyperlinks);
  renderer.setTargetsAsWritten(options.hyperlinks || options.writeHyperlinks);
  if (options.pictures) renderer.setPictures(options.pictures);
  return renderer;
}

AnsiOptions ansiOptions(std::int64_t width, std::string_view theme, bool colour,
                        std::string_view baseDir) {
  AnsiOptions options;
  options.width = width;
  options.theme = theme;
  options.colour = colour;
  options.baseDir = baseDir;
  return options;
}

}  // namespace

AnsiRendering::AnsiRendering(const Document& document, const AnsiOptions& options)
    : blocks_(configured(options).renderBlocks(document.tree(), document.text())),
      colour_(options.colour),
      writeHyperlinks_(options.writeHyperlinks),
      host_(options.host) {}

AnsiRendering::AnsiRendering(const Document& document, std::int64_t width, std::string_view theme,
                             bool colour, std::string_view baseDir)
    : AnsiRendering(document, ansiOptions(width, theme, colour, baseDir)) {}

// Appends the next piece to out and returns false once none is left. With colour and no hyperlinks
// to write, the renderer appends straight to out; otherwise the piece goes through piece_ first.
// Escapes are stripped before links are added, so hyperlinks survive in output without colour.
bool AnsiRendering::next(std::string& out) {
  if (colour_ && !writeHyperlinks_) return blocks_.next(out);
  piece_.clear();
  if (!blocks_.next(piece_)) return false;
  if (!colour_ && piece_.find('\x1b') != std::string::npos) piece_ = termtext::stripEscapes(piece_);
  if (writeHyperlinks_) {
    appendLinked(piece_, out);
  } else {
    out += piece_;
  }
  return true;
}

// When hyperlinks are written, appendLinked has already taken the notes of each piece out of
// blocks_ and set their pictures aside. Those come first here, followed by whatever blocks_ still
// holds; the links and cells appendLinked used are not passed on.
void AnsiRendering::takeNotes(RenderNotes& into) {
  into.pictures.insert(into.pictures.end(), pictures_.begin(), pictures_.end());
  pictures_.clear();
  blocks_.takeNotes(into);
}

// Writes one piece with its hyperlinks, walking its lines and the recorded cells side by side.
// lines_ and links_ run on across pieces: after pieces with 5 links in all, firstLink is 5 and
// starts_[0] belongs to the sixth link of the rendering.
void AnsiRendering::appendLinked(std::string_view piece, std::string& out) {
  notes_.clear();
  blocks_.takeNotes(notes_);
  pictures_.insert(pictures_.end(), notes_.pictures.begin(), notes_.pictures.end());
  const std::size_t firstLink = links_;
  starts_.clear();
  for (std::size_t link = 0; link < notes_.links.size(); ++link) {
    starts_.push_back(termtext::hyperlinkStart(hyperlinkURI(notes_.links[link], host_)));
  }
  links_ += notes_.links.size();
  if (notes_.cells.empty()) {
    out += piece;
    // Lines are counted even when no cell needs a link, or the cells of later pieces would be
    // matched to the wrong lines.
    lines_ += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
    return;
  }
  std::size_t cell = 0;
  while (!piece.empty()) {
    const std::size_t end = piece.find('\n');
    const std::string_view line = piece.substr(0, end);
    // Takes the run of cells recorded for the current line. The cells must be in line order: one
    // for an earlier line would stop this scan for good and leave all cells after it without
    // links.
    std::size_t last = cell;
    while (last < notes_.cells.size() && notes_.cells[last].line == lines_) ++last;
    if (last > cell) {
      out += withHyperlinks(line, std::span(notes_.cells).subspan(cell, last - cell), starts_,
                            firstLink);
    } else {
      out += line;
    }
    cell = last;
    // A piece that ends without a newline leaves lines_ as it is, so the next piece carries on the
    // same line.
    if (end == std::string_view::npos) break;
    out += '\n';
    ++lines_;
    piece.remove_prefix(end + 1);
  }
}

double AnsiRendering::progress() const {
  const std::size_t size = blocks_.sourceSize();
  // An empty source counts as finished, which also avoids dividing zero by zero.
  return size == 0 ? 1.0 : static_cast<double>(blocks_.sourceDone()) / static_cast<double>(size);
}

std::string ansi(std::string_view source, std::int64_t width, std::string_view theme, bool colour,
                 std::string_view baseDir) {
  const Document document(source);
  AnsiRendering rendering(document, width, theme, colour, baseDir);
  std::string out;
  // Reserves half as much again as the source, 1500 bytes for 1000, to spare reallocations as
  // escapes are added; the string still grows if that is too little.
  out.reserve(document.text().size() + document.text().size() / 2);
  while (rendering.next(out)) {
  }
  return out;
}

sys::Result<void> writeAnsi(std::string source, std::int64_t width, std::string_view theme,
                            bool colour, std::string_view baseDir, const TextSink& write) {
  return writeAnsi(std::move(source), ansiOptions(width, theme, colour, baseDir), write);
}

sys::Result<void> writeAnsi(std::string source, const AnsiOptions& options, const TextSink& write) {
  const Document document(std::make_shared<const std::string>(std::move(source)));
  AnsiRendering rendering(document, options);
  std::string chunk;
  bool more = true;
  // Pieces gather until the chunk reaches 64 KiB: with pieces of 40 KiB, the first waits and the
  // second sends 80 KiB in one write. The last round sends what remains, and an empty rendering
  // writes nothing. A failed write ends the rendering and its error is returned.
  while (more) {
    more = rendering.next(chunk);
    if (chunk.size() >= kWriteChunk || (!more && !chunk.empty())) {
      if (auto wrote = write(chunk); !wrote) return wrote;
      chunk.clear();
    }
  }
  return {};
}

// Turns "\r\n" into "\n", keeps a lone "\r", and drops one final newline before splitting.
// "a\r\nb\n" gives "a" and "b", "a\n\n" gives "a" and an empty line, and both "" and "\n" give no
// lines.
std::vector<std::string> lines(std::string_view rendered) {
  std::string text;
  text.reserve(rendered.size());
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    if (rendered[i] == '\r' && i + 1 < rendered.size() && rendered[i + 1] == '\n') continue;
    text += rendered[i];
  }
  if (!text.empty() && text.back() == '\n') text.pop_back();
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) {
      lines.emplace_back(text.substr(pos));
      break;
    }
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

}  // namespace pyx::termrender
