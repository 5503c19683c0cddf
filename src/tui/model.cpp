#include "tui/model.h"

#include <algorithm>
#include <array>
#include <exception>
#include <iterator>
#include <limits>
#include <new>
#include <string_view>

#include "docs/docs.h"
#include "sys/path.h"
#include "termrender/ansi.h"
#include "termtext/escape.h"
#include "termtext/visible.h"
#include "tui/text.h"

namespace pyx::tui {

namespace detail {

// What a worker thread made: the whole text of a file it read (or the text it was given), and
// its parse. A text equal to one whose parse the model still holds is handed back unparsed.
struct WorkDone {
  std::string path;                      // the file read; empty when the text was given
  std::optional<TextPrint> print;        // of the text; none when reading failed
  std::int64_t lines = 0;                // newlines in the text read, plus one
  std::shared_ptr<const Parsed> parsed;  // none when the text was the known one, or failed
  std::string error;                     // reading or parsing failed
  bool readFailed = false;
  std::exception_ptr failure;  // memory ran out: rethrown on the loop, which ends the run
};

}  // namespace detail

namespace {

// Size used until the terminal reports its own, when COLUMNS and LINES do not say.
constexpr std::int64_t kDefaultColumns = 80;
constexpr std::int64_t kDefaultRows = 24;
// Narrower than this the text would be unreadable, so it is rendered for kNarrowFallback.
constexpr std::int64_t kMinContentWidth = 20;
constexpr std::int64_t kNarrowFallback = 80;
// Empty rows the end of a document can be scrolled up past its last line.
constexpr std::int64_t kBottomSlack = 2;
// Lines one step of the mouse wheel scrolls.
constexpr std::int64_t kWheelStep = 3;

// What the viewer's own tasks report back.
struct StepDue {
  std::uint64_t generation;  // of the load whose rendering goes on
};
struct StdinDone {
  std::shared_ptr<const std::string> text;  // none when reading failed
  std::string error;
  std::exception_ptr failure;  // memory ran out: rethrown on the loop, which ends the run
};

// Where a preview of the text may start, at most `reach` bytes before `at`: after the nearest
// blank line, else after the nearest line end, so that it starts with a whole block if it can.
std::size_t cutBefore(std::string_view text, std::size_t at, std::size_t reach) {
  at = std::min(at, text.size());
  const std::size_t low = at > reach ? at - reach : 0;
  const std::string_view before = text.substr(low, at - low);
  if (low == 0 && before.find("\n\n") == std::string_view::npos) return 0;
  if (const std::size_t blank = before.rfind("\n\n"); blank != std::string_view::npos) {
    return low + blank + 2;
  }
  const std::size_t newline = before.rfind('\n');
  return newline == std::string_view::npos ? low : low + newline + 1;
}

// Where a preview that reaches `at` may end, at most `reach` bytes after it: after the next
// blank line, else after the next line end.
std::size_t cutAfter(std::string_view text, std::size_t at, std::size_t reach) {
  if (at >= text.size()) return text.size();
  const std::string_view after = text.substr(at, reach);
  if (const std::size_t blank = after.find("\n\n"); blank != std::string_view::npos) {
    return at + blank + 1;
  }
  const std::size_t newline = after.find('\n');
  return newline == std::string_view::npos ? at + after.size() : at + newline + 1;
}

// The offset where line `line` (counted from 1) starts; the end for lines past the last.
std::size_t lineStart(std::string_view text, std::int64_t line) {
  std::size_t at = 0;
  for (std::int64_t n = 1; n < line; ++n) {
    const std::size_t newline = text.find('\n', at);
    if (newline == std::string_view::npos) return text.size();
    at = newline + 1;
  }
  return at;
}

std::int64_t newlines(std::string_view text) {
  return static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
}

TextPrint printOf(std::string_view text) {
  return {text.size(), std::hash<std::string_view>{}(text)};
}

}  // namespace

std::string PlainLines::operator[](std::size_t i) const {
  return termtext::stripEscapes(raw_[i]);
}

Model::Model(std::vector<std::string> docs, std::string theme, std::int64_t maxWidth,
             std::int64_t jumpLine, OpenGUIFunc openGUI, Services services)
    : docs_(std::move(docs)),
      theme_(std::move(theme)),
      maxWidth_(maxWidth),
      jumpLine_(jumpLine),
      openGUI_(std::move(openGUI)),
      services_(std::move(services)) {}

termui::Command Model::init() {
  if (width_ <= 0) width_ = envInt("COLUMNS", kDefaultColumns);
  if (height_ <= 0) height_ = envInt("LINES", kDefaultRows);
  if (services_.pictures) services_.pictures->setScreenRows(static_cast<int>(height_));
  load();
  return withEffects({});
}

termui::Command Model::update(const termui::Msg& msg) {
  return withEffects(handle(msg));
}

termui::Command Model::withEffects(termui::Command command) {
  if (effects_.empty()) return command;
  effects_.insert(effects_.begin(), std::move(command));
  termui::Command all = termui::Command::batch(std::move(effects_));
  effects_.clear();
  return all;
}

termui::Command Model::handle(const termui::Msg& msg) {
  if (const auto* size = std::get_if<termui::SizeMsg>(&msg)) {
    const std::int64_t wrap = wrapWidth();
    width_ = size->width;
    height_ = size->height;
    if (services_.pictures) services_.pictures->setScreenRows(static_cast<int>(height_));
    if (!shown_) {
      load();
    } else if (wrapWidth() != wrap) {
      reload();
    } else {
      // Only the height changed: the lines stay as they are.
      clamp();
    }
  } else if (const auto* key = std::get_if<termui::KeyMsg>(&msg)) {
    return handleKey(*key);
  } else if (const auto* mouse = std::get_if<termui::MouseMsg>(&msg)) {
    if (mouse->button == termui::MouseButton::WheelUp) moveTo(top_ - kWheelStep);
    if (mouse->button == termui::MouseButton::WheelDown) moveTo(top_ + kWheelStep);
  } else if (const auto* custom = std::get_if<termui::CustomMsg>(&msg)) {
    handleCustom(*custom);
  }
  return {};
}

void Model::handleCustom(const termui::CustomMsg& msg) {
  if (const auto* done = std::any_cast<TaskDone>(&msg.value)) {
    msg_ = done->message;
  } else if (const auto* step = std::any_cast<StepDue>(&msg.value)) {
    if (step->generation == generation_ && rendering_) renderSome(services_.pacing.stepBytes);
  } else if (const auto* done = std::any_cast<detail::WorkDone>(&msg.value)) {
    // Out of memory on a worker ends the run as it would on this thread: the loop gives the
    // terminal back while the exception passes, and Run reports it.
    if (done->failure) std::rethrow_exception(done->failure);
    working_ = false;
    workDone(*done);
  } else if (const auto* input = std::any_cast<StdinDone>(&msg.value)) {
    if (input->failure) std::rethrow_exception(input->failure);
    readingStdin_ = false;
    if (input->text) stdinText_ = input->text;
    if (path_ != "-") return;
    if (input->text) {
      load();
    } else {
      msg_ = "read stdin: " + input->error;
    }
  }
}

std::int64_t Model::pageSize() const {
  return std::max<std::int64_t>(height_ - 1, 1);
}

std::int64_t Model::wrapWidth() const {
  return termrender::terminalWrapWidth(contentWidth());
}

std::int64_t Model::contentWidth() const {
  std::int64_t w = width_;
  if (maxWidth_ > 0 && maxWidth_ < w) w = maxWidth_;
  return w < kMinContentWidth ? kNarrowFallback : w;
}

bool Model::busy() const {
  return rendering_ || awaitingText_ || awaitingParse_ || previewing_ ||
         (path_ == "-" && readingStdin_);
}

void Model::clamp() {
  const auto lines = static_cast<std::int64_t>(lines_.size());
  const std::int64_t limit = std::max<std::int64_t>(lines - pageSize() + kBottomSlack, 0);
  if (top_ > limit) top_ = limit;
  if (top_ < 0) top_ = 0;
}

void Model::scrollTo(std::int64_t n) {
  top_ = n;
  clamp();
}

void Model::moveTo(std::int64_t n) {
  anchor_ = Anchor::Free;
  scrollTo(n);
}

void Model::dropDocument() {
  textPrint_.reset();
  pendingText_.reset();
  shown_ = false;
  lines_.clear();
  notes_.clear();
  selected_.reset();
  wantedPlace_.reset();
  stopRendering();
  parsed_.reset();
  lineSearch_.clear();
  search_.hits.clear();
  search_.cur = 0;
  wantedHit_.reset();
  top_ = 0;
}

void Model::stopRendering() {
  rendering_.reset();
  awaitingText_ = false;
  awaitingParse_ = false;
  previewing_ = false;
  pending_.clear();
  pendingNotes_.clear();
}

bool Model::reload() {
  // A view still on its way to where a load puts it goes there again; any other stays where the
  // reader is, and the end stays the end.
  std::optional<ReadingPlace> place;
  if (anchor_ != Anchor::End && !(anchor_ == Anchor::Load && busy())) place = readingPlace();
  if (anchor_ == Anchor::Place && !place) place = wantedPlace_;
  const bool atEnd = anchor_ == Anchor::End;
  const bool loaded = load(place);
  if (loaded && atEnd) {
    anchor_ = Anchor::End;
    scrollTo(static_cast<std::int64_t>(lines_.size()));
  }
  return loaded;
}

std::optional<ReadingPlace> Model::readingPlace() const {
  const std::vector<termrender::SourcePlace>& places = notes_.places;
  if (previewing_ || top_ < 0 || static_cast<std::size_t>(top_) >= places.size()) {
    return std::nullopt;
  }
  const std::size_t source = places[static_cast<std::size_t>(top_)];
  const auto first = std::lower_bound(places.begin(), places.end(), source);
  return ReadingPlace{source, top_ - static_cast<std::int64_t>(first - places.begin())};
}

std::optional<std::int64_t> Model::lineOf(const ReadingPlace& place) const {
  const std::vector<termrender::SourcePlace>& places = notes_.places;
  // The last line that starts at or before the place: the one that holds it.
  const auto after = std::upper_bound(places.begin(), places.end(), place.source);
  // Lines still to come may start at the place too, or hold it.
  if (after == places.end() && busy()) return std::nullopt;
  if (after == places.begin()) return 0;
  const auto holder = std::prev(after);
  if (*holder != place.source) return static_cast<std::int64_t>(holder - places.begin());
  // Several lines from the same place: the one as far down among them as before.
  const auto first = std::lower_bound(places.begin(), after, place.source);
  return static_cast<std::int64_t>(first - places.begin()) +
         std::min(place.within, static_cast<std::int64_t>(after - first) - 1);
}

void Model::takeNotes(Rendering& rendering, termrender::RenderNotes& into,
                      std::size_t placeOffset) {
  const std::size_t places = into.places.size();
  rendering.takeNotes(into);
  for (std::size_t i = places; i < into.places.size(); ++i) {
    into.places[i] += static_cast<termrender::SourcePlace>(placeOffset);
  }
}

void Model::rememberPlace() {
  if (!services_.rememberLine || !shown_ || path_.empty() || path_ == "-") return;
  const std::optional<ReadingPlace> place = readingPlace();
  if (!place) return;
  // The text is not kept: read again, it counts only while it is the one shown.
  auto text = services_.readFile(path_);
  if (!text || printOf(*text) != textPrint_) return;
  const std::size_t offset = std::min(place->source, text->size());
  services_.rememberLine(path_, newlines(std::string_view(*text).substr(0, offset)) + 1);
}

bool Model::load(std::optional<ReadingPlace> place) {
  wantedPlace_ = place;
  recalled_.reset();
  if (docs_.empty()) return false;
  if (docs_[static_cast<size_t>(idx_)] != path_) {
    rememberPlace();
    // A document opened afresh starts where the reader left it, unless -line says where.
    const std::string& next = docs_[static_cast<size_t>(idx_)];
    if (!place && jumpLine_ <= 0 && next != "-" && services_.recallLine) {
      recalled_ = services_.recallLine(next);
    }
    // Another document: the last one's parse cannot serve it, and it is the largest thing held.
    parsed_.reset();
    textPrint_.reset();
  }
  path_ = docs_[static_cast<size_t>(idx_)];
  ++generation_;
  stopRendering();
  if (path_ == "-") {
    if (!stdinText_) {
      // Nothing of another document may stay on screen under this one's name.
      dropDocument();
      readStdin();
      return false;
    }
    show(stdinText_);
    return true;
  }
  // The start of the file at once; a large file's whole text comes from a worker thread, but
  // for a -line position, which needs all of it to find its place.
  const Pacing& pacing = services_.pacing;
  auto start = services_.readStart(path_, pacing.syncBytes);
  if (start && !start->whole && (jumpLine_ > 0 || recalled_)) {
    auto whole = services_.readFile(path_);
    if (whole) {
      start->text = std::move(*whole);
      start->whole = true;
    } else {
      start = std::unexpected(whole.error());
    }
  }
  if (!start) {
    dropDocument();
    msg_ = start.error().message;
    return false;
  }
  if (start->whole) {
    show(std::make_shared<const std::string>(std::move(start->text)));
    return true;
  }
  begin();
  awaitingText_ = true;
  preview(start->text, 0);
  requestWork();
  return true;
}

void Model::readStdin() {
  if (readingStdin_) return;
  readingStdin_ = true;
  effects_.push_back(termui::Command::spawn([read = services_.readStdin] {
    StdinDone done;
    try {
      auto data = read();
      if (data) {
        done.text = std::make_shared<const std::string>(std::move(*data));
      } else {
        done.error = data.error().message;
      }
    } catch (const std::bad_alloc&) {
      done.failure = std::current_exception();
    }
    return termui::Msg{termui::CustomMsg{std::move(done)}};
  }));
}

void Model::begin() {
  shown_ = true;
  lines_.clear();
  notes_.clear();
  selected_.reset();
  lineSearch_.clear();
  search_.hits.clear();
  // The hit the reader was at comes back once the rendering has reached it.
  wantedHit_.reset();
  if (!search_.query.empty() && search_.cur > 0) wantedHit_ = search_.cur;
  search_.cur = 0;
  top_ = 0;
  anchor_ = wantedPlace_ ? Anchor::Place : Anchor::Load;
}

void Model::show(std::shared_ptr<const std::string> source) {
  // The same text as shown keeps its parse, which a new size can use again.
  const TextPrint print = printOf(*source);
  if (print != textPrint_) parsed_.reset();
  textPrint_ = print;
  sourceLines_ = newlines(*source) + 1;
  if (recalled_ && !wantedPlace_) wantedPlace_ = ReadingPlace{lineStart(*source, *recalled_), 0};
  recalled_.reset();
  begin();
  const bool large = source->size() > services_.pacing.syncBytes;
  if (parsed_) {
    // A -line position far down still gets its screen at once.
    if (large && jumpLine_ > 0) preview(*source, jumpLine_);
    startRendering();
  } else if (!large) {
    parsed_ = services_.parse(std::move(source));
    startRendering();
  } else {
    preview(*source, jumpLine_);
    awaitingParse_ = true;
    pendingText_ = std::move(source);
    requestWork();
  }
}

void Model::preview(std::string_view text, std::int64_t jumpLine) {
  const Pacing& pacing = services_.pacing;
  // The window of the text that the first screen shows: from the start, or around the -line
  // position, cut at blank lines.
  const std::int64_t lineCount = newlines(text) + 1;
  std::size_t target = 0;
  if (jumpLine > 0 && lineCount > 1) {
    target = jumpLine >= lineCount ? text.size() : lineStart(text, jumpLine);
  }
  const std::size_t reach = pacing.previewBytes;
  const std::size_t from = target <= reach / 2 ? 0 : cutBefore(text, target - reach / 4, reach);
  const std::size_t to = cutAfter(text, from + reach, reach);
  const std::string_view window = text.substr(from, to - from);

  auto part = std::make_shared<const std::string>(window);
  std::unique_ptr<Rendering> quick =
      services_.render(services_.parse(part), wrapWidth(), theme_, true, docs::baseDir(path_));
  piece_.clear();
  while (quick->next(piece_)) {
    lines_.append(piece_);
    takeNotes(*quick, notes_, from);
    piece_.clear();
  }
  lines_.finish();
  previewing_ = true;
  previewFromStart_ = from == 0;
  if (jumpLine > 0 && lineCount > 1) {
    // The -line position's share of the window, as the whole rendering will place it.
    const double before = static_cast<double>(newlines(text.substr(0, from)));
    const double share =
        (static_cast<double>(jumpLine) - before) / static_cast<double>(newlines(window) + 1);
    const double at = std::clamp(share, 0.0, 1.0) * static_cast<double>(lines_.size());
    top_ = static_cast<std::int64_t>(at);
  }
  clamp();
  previewTop_ = top_;
  if (!search_.query.empty()) grew(0);
}

void Model::requestWork() {
  // One worker at a time: a storm of resizes must not start one each. When the one running
  // ends, what is wanted then starts.
  if (working_ || (!awaitingText_ && !awaitingParse_)) return;
  working_ = true;
  if (awaitingText_) {
    // Read the file and parse it, unless it is the text whose parse is still at hand.
    std::optional<TextPrint> known;
    if (parsed_) known = textPrint_;
    effects_.push_back(termui::Command::spawn(
        [read = services_.readFile, parse = services_.parse, path = path_, known] {
          detail::WorkDone done;
          done.path = path;
          try {
            auto data = read(path);
            if (!data) {
              done.error = data.error().message;
              done.readFailed = true;
              return termui::Msg{termui::CustomMsg{std::move(done)}};
            }
            done.print = printOf(*data);
            done.lines = newlines(*data) + 1;
            if (done.print != known) {
              done.parsed = parse(std::make_shared<const std::string>(std::move(*data)));
            }
          } catch (const std::bad_alloc&) {
            done.failure = std::current_exception();
          }
          return termui::Msg{termui::CustomMsg{std::move(done)}};
        }));
    return;
  }
  if (!pendingText_) {
    working_ = false;
    awaitingParse_ = false;
    return;
  }
  // Only the parse holds the text from here on: when it is rewritten for its footnotes, the
  // first form is let go.
  effects_.push_back(termui::Command::spawn(
      [parse = services_.parse, source = std::move(pendingText_), print = textPrint_] {
        detail::WorkDone done;
        done.print = print;
        try {
          done.parsed = parse(source);
        } catch (const std::bad_alloc&) {
          done.failure = std::current_exception();
        }
        return termui::Msg{termui::CustomMsg{std::move(done)}};
      }));
  pendingText_.reset();
}

void Model::workDone(const detail::WorkDone& done) {
  if (awaitingText_ && done.path == path_) {
    awaitingText_ = false;
    if (done.readFailed) {
      dropDocument();
      msg_ = done.error;
      return;
    }
    if (!done.print) return failRendering(done.error);
    if (done.print != textPrint_) parsed_.reset();
    textPrint_ = done.print;
    sourceLines_ = done.lines;
    if (done.parsed) {
      parsed_ = done.parsed;
    } else if (!parsed_) {
      return failRendering(done.error);
    }
    startRendering();
  } else if (awaitingParse_ && done.path.empty() && done.print == textPrint_) {
    if (!done.parsed) return failRendering(done.error);
    parsed_ = done.parsed;
    startRendering();
  }
  requestWork();  // what this answer did not settle
}

void Model::failRendering(const std::string& error) {
  // What was shown so far stays, as for any failed rendering.
  awaitingText_ = false;
  awaitingParse_ = false;
  previewing_ = false;
  msg_ = "render: " + error;
}

void Model::startRendering() {
  awaitingParse_ = false;
  rendering_ = services_.render(parsed_, wrapWidth(), theme_, true, docs::baseDir(path_));
  const bool whole = textPrint_ && textPrint_->size <= services_.pacing.syncBytes;
  renderSome(whole ? std::numeric_limits<std::size_t>::max() : services_.pacing.stepBytes);
}

void Model::renderSome(std::size_t budget) {
  ScreenLines& into = previewing_ ? pending_ : lines_;
  termrender::RenderNotes& notes = previewing_ ? pendingNotes_ : notes_;
  const std::size_t before = into.size();
  std::size_t produced = 0;
  while (produced < budget) {
    piece_.clear();
    if (!rendering_->next(piece_)) {
      into.finish();
      takeNotes(*rendering_, notes, 0);
      renderingDone(before);
      return;
    }
    produced += piece_.size();
    into.append(piece_);
    takeNotes(*rendering_, notes, 0);
  }
  if (previewing_ && previewFromStart_ && pending_.size() >= lines_.size()) {
    // The real lines have caught up with the preview: from here on they are shown.
    lines_ = std::move(pending_);
    pending_.clear();
    showPendingNotes();
    previewing_ = false;
    lineSearch_.clear();
    search_.hits.clear();
    grew(0);
  } else if (!previewing_) {
    grew(before);
  }
  effects_.push_back(termui::Command::step(
      [generation = generation_] { return termui::Msg{termui::CustomMsg{StepDue{generation}}}; }));
}

void Model::renderingDone(std::size_t before) {
  rendering_.reset();
  parsed_.reset();  // the tree is the largest thing held; a new size parses again
  if (!previewing_) {
    grew(before);
    return;
  }
  // The preview gives way to the whole rendering. A view the reader moved stays on the same
  // text, as near as the preview's place allows.
  const std::int64_t moved = top_ - previewTop_;
  lines_ = std::move(pending_);
  pending_.clear();
  showPendingNotes();
  previewing_ = false;
  lineSearch_.clear();
  search_.hits.clear();
  if (anchor_ == Anchor::Free && !previewFromStart_) {
    top_ = jumpTop(lines_.size()) + moved;
  }
  grew(0);
}

void Model::showPendingNotes() {
  notes_ = std::move(pendingNotes_);
  pendingNotes_.clear();
  selected_.reset();
}

std::int64_t Model::jumpTop(std::size_t lineCount) const {
  if (jumpLine_ <= 0 || sourceLines_ <= 1) return 0;
  // Clamped before it is converted: a huge -line opens at the end.
  const double at = static_cast<double>(jumpLine_) / static_cast<double>(sourceLines_) *
                    static_cast<double>(lineCount);
  const auto count = static_cast<std::int64_t>(lineCount);
  return at >= static_cast<double>(count) ? count : static_cast<std::int64_t>(at);
}

void Model::grew(std::size_t from) {
  const bool hadHits = !search_.hits.empty() && from > 0;
  if (!search_.query.empty()) searchLines(from);
  const auto count = static_cast<std::int64_t>(search_.hits.size());
  if (search_.cur >= count) search_.cur = count > 0 ? count - 1 : 0;
  bool toHit = false;
  if (wantedHit_ && (count > *wantedHit_ || !busy())) {
    // The reader's hit before the reload, or the last one when there are fewer now.
    search_.cur = count > *wantedHit_ ? *wantedHit_ : std::max<std::int64_t>(count - 1, 0);
    wantedHit_.reset();
    toHit = anchor_ == Anchor::Load || anchor_ == Anchor::Hit;
  }
  switch (anchor_) {
    case Anchor::Load:
      // Exactly where a load puts it once all lines are known.
      if (!busy()) top_ = jumpTop(lines_.size());
      toHit = toHit || (count > 0 && (!busy() || !hadHits));
      break;
    case Anchor::Hit:
      toHit = toHit || (count > 0 && !hadHits);
      break;
    case Anchor::End:
      top_ = static_cast<std::int64_t>(lines_.size());
      break;
    case Anchor::Free:
      break;
    case Anchor::Place:
      // Found once its lines are there; from then on the reader's.
      if (!previewing_ && wantedPlace_) {
        if (const auto line = lineOf(*wantedPlace_)) {
          top_ = *line;
          anchor_ = Anchor::Free;
          wantedPlace_.reset();
        }
      }
      break;
  }
  clamp();
  if (toHit) jumpToHit();
}

}  // namespace pyx::tui
