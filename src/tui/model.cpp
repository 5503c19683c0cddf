#include "tui/model.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "docs/docs.h"
#include "sys/fs.h"
#include "sys/path.h"
#include "termrender/ansi.h"
#include "termtext/escape.h"
#include "tui/text.h"

namespace pyx::tui {

namespace {

// Size used until the terminal reports its own, when COLUMNS and LINES do not say.
constexpr std::int64_t kDefaultColumns = 80;
constexpr std::int64_t kDefaultRows = 24;
// Narrower than this the text would be unreadable, so it is rendered for kNarrowFallback.
constexpr std::int64_t kMinContentWidth = 20;
constexpr std::int64_t kNarrowFallback = 80;
// Columns the renderer's wrapping leaves free on the right.
constexpr std::int64_t kWrapMargin = 2;
// Empty rows the end of a document can be scrolled up past its last line.
constexpr std::int64_t kBottomSlack = 2;
// Lines one step of the mouse wheel scrolls.
constexpr std::int64_t kWheelStep = 3;

constexpr std::string_view kReverse = "\x1b[7m";
constexpr std::string_view kReset = "\x1b[0m";

constexpr std::array<std::string_view, 16> kHelpLines = {
    "pyx keys",
    "",
    "  j k / arrows   line down / up",
    "  space b        page down / up",
    "  d u            half page",
    "  g G            top / bottom",
    "  /              search, enter to accept, esc to cancel",
    "  n N            next / previous hit",
    "  [ ]            previous / next document",
    "  T              document list (enter opens, esc closes)",
    "  enter          open URL on this line, or a .md it names",
    "  o              open this document in a window",
    "  r              reload",
    "  q              quit",
    "",
    "  press any key to return",
};

}  // namespace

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
  load();
  return {};
}

termui::Command Model::update(const termui::Msg& msg) {
  if (const auto* size = std::get_if<termui::SizeMsg>(&msg)) {
    if (size->width != width_ || size->height != height_ || !raw_) {
      width_ = size->width;
      height_ = size->height;
      load();
    }
  } else if (const auto* key = std::get_if<termui::KeyMsg>(&msg)) {
    return handleKey(*key);
  } else if (const auto* mouse = std::get_if<termui::MouseMsg>(&msg)) {
    if (mouse->button == termui::MouseButton::WheelUp) scrollBy(-kWheelStep);
    if (mouse->button == termui::MouseButton::WheelDown) scrollBy(kWheelStep);
  } else if (const auto* custom = std::get_if<termui::CustomMsg>(&msg)) {
    if (const auto* done = std::any_cast<TaskDone>(&custom->value)) msg_ = done->message;
  }
  return {};
}

std::int64_t Model::pageSize() const {
  return std::max<std::int64_t>(height_ - 1, 1);
}

std::int64_t Model::contentWidth() const {
  std::int64_t w = width_;
  if (maxWidth_ > 0 && maxWidth_ < w) w = maxWidth_;
  return w < kMinContentWidth ? kNarrowFallback : w;
}

void Model::clamp() {
  const auto lines = static_cast<std::int64_t>(raw().size());
  const std::int64_t limit = std::max<std::int64_t>(lines - pageSize() + kBottomSlack, 0);
  if (top_ > limit) top_ = limit;
  if (top_ < 0) top_ = 0;
}

void Model::scrollTo(std::int64_t n) {
  top_ = n;
  clamp();
}

void Model::scrollBy(std::int64_t d) {
  scrollTo(top_ + d);
}

sys::Result<std::string> Model::readSource() {
  if (path_ != "-") return sys::readFile(path_);
  // Standard input can be read once; its text then serves every reload, and coming back to it
  // from another document.
  if (!stdinText_) {
    auto data = services_.readStdin();
    if (!data) return std::unexpected(sys::wrapError("read stdin", data.error()));
    stdinText_ = std::move(*data);
  }
  return *stdinText_;
}

void Model::dropDocument() {
  src_.reset();
  raw_.reset();
  plain_.clear();
  lowered_.reset();
  search_.hits.clear();
  search_.cur = 0;
  top_ = 0;
}

bool Model::load() {
  if (docs_.empty()) return false;
  path_ = docs_[static_cast<size_t>(idx_)];
  auto source = readSource();
  if (!source) {
    // Nothing of another document may stay on screen under this one's name.
    dropDocument();
    msg_ = source.error().message;
    return false;
  }
  src_ = std::move(*source);

  std::vector<std::string> lines = termrender::lines(
      services_.render(*src_, contentWidth() - kWrapMargin, theme_, true, docs::baseDir(path_)));
  plain_.clear();
  plain_.reserve(lines.size());
  for (const std::string& line : lines) plain_.push_back(termtext::stripEscapes(line));
  raw_ = std::move(lines);
  lowered_.reset();

  top_ = 0;
  if (jumpLine_ > 0) {
    const auto n = static_cast<std::int64_t>(std::count(src_->begin(), src_->end(), '\n')) + 1;
    if (n > 1) {
      top_ = static_cast<std::int64_t>(static_cast<double>(jumpLine_) / static_cast<double>(n) *
                                       static_cast<double>(raw_->size()));
    }
  }
  clamp();
  if (!search_.query.empty()) runSearch();
  return true;
}

std::string Model::statusLine() const {
  const auto counts = [this] {
    const auto total = static_cast<std::int64_t>(search_.hits.size());
    return " /" + search_.query + "  " + std::to_string(total > 0 ? search_.cur + 1 : 0) + "/" +
           std::to_string(total);
  };
  if (search_.active) return counts();
  if (!msg_.empty()) return " " + msg_;
  if (!search_.query.empty()) return counts();
  return "";
}

std::string Model::view() const {
  if (quitting_) return "";
  if (help_) {
    std::string out;
    for (std::string_view line : kHelpLines) out.append(line).append("\n");
    return out;
  }
  if (list_) return listScreen();
  if (raw().empty()) return msg_.empty() ? "" : msg_ + "\n";
  return documentScreen();
}

std::string Model::listScreen() const {
  std::string out = "documents\n\n";
  for (size_t i = 0; i < docs_.size(); ++i) {
    out.append(static_cast<std::int64_t>(i) == listCursor_ ? "> " : "  ");
    out.append(sys::baseName(docs_[i])).append("   ").append(sys::dirName(docs_[i])).append("\n");
  }
  out.append("\n  enter open   esc close\n");
  return out;
}

std::string Model::documentScreen() const {
  const std::string status = statusLine();
  const std::int64_t rows = std::max<std::int64_t>(status.empty() ? height_ : height_ - 1, 1);
  const std::vector<std::string>& lines = raw();
  const bool mark = search_.active && !search_.hits.empty();
  const std::int64_t marked = mark ? search_.hits[static_cast<size_t>(search_.cur)] : -1;
  std::string out;
  for (std::int64_t r = 0; r < rows; ++r) {
    const std::int64_t i = top_ + r;
    if (i >= 0 && i < static_cast<std::int64_t>(lines.size())) {
      const std::string& line = lines[static_cast<size_t>(i)];
      if (i == marked) {
        out.append(kReverse).append(line).append(kReset);
      } else {
        out.append(line);
      }
    }
    out.push_back('\n');
  }
  out.append(status);
  return out;
}

}  // namespace pyx::tui
