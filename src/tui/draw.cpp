// What the viewer draws: the document's rows with their hyperlinks, search hits and chosen link,
// the status line under them, and the overlays.
#include <algorithm>
#include <array>

#include "doc/text.h"
#include "sys/path.h"
#include "termrender/hyperlinks.h"
#include "termtext/escape.h"
#include "termtext/visible.h"
#include "termtext/width.h"
#include "tui/line_search.h"
#include "tui/model.h"

namespace pyx::tui {

namespace {

// The rendering's share shown while it is not done.
constexpr int kMaxBusyPercent = 99;

// Looks laid over the text: every hit, the current hit, the chosen link. Each ends with a reset,
// after which the line's own look comes back.
constexpr std::string_view kHit = "\x1b[7m";
constexpr std::string_view kCurrentHit = "\x1b[30;103m";
constexpr std::string_view kChosenLink = "\x1b[4;30;106m";
constexpr std::string_view kLookEnd = "\x1b[0m";
// The status line: reversed over the whole width.
constexpr std::string_view kStatusLook = "\x1b[0;7m";

constexpr std::array<std::string_view, 28> kHelpLines = {
    "pyx keys",
    "",
    "  j k / arrows   line down / up (5j: five lines)",
    "  space b        page down / up (also f, ctrl+f, ctrl+b)",
    "  d u            half page (also ctrl+d, ctrl+u)",
    "  g G            top / bottom (50G, 50g: line 50)",
    "  30%            30 percent of the way down",
    "  /              search, enter to accept, esc to cancel",
    "  n N            next / previous hit",
    "  tab            next link on the screen (shift+tab: previous)",
    "  enter          open the chosen link, or the first one on the top line",
    "  backspace B    back to where a followed link was",
    "  [ ]            previous / next document",
    "  T              document list (enter opens, esc closes)",
    "  o              open this document in a window",
    "  r              reload",
    "  t              dark or light style",
    "  ?              this help",
    "  q              quit",
    "",
    "  Digits before a key are its count. The status line shows the document,",
    "  the lines on the screen of all its lines, and how far down they are.",
    "",
    "  Links: a click opens them in terminals that take hyperlinks. Enter opens",
    "  web addresses in the browser ($BROWSER), Markdown files here, and other",
    "  files with the desktop's program.",
    "",
    "  press any key to return",
};

}  // namespace

std::string Model::activity() const {
  if (path_ == "-" && readingStdin_ && !stdinText_) return "reading stdin";
  if (awaitingText_ || awaitingParse_) return "rendering 0%";
  if (!rendering_) return "";
  const int percent = std::min(static_cast<int>(rendering_->progress() * 100.0), kMaxBusyPercent);
  return "rendering " + std::to_string(std::max(percent, 0)) + "%";
}

std::int64_t Model::contentRows() const {
  return std::max<std::int64_t>(statusLine().empty() ? height_ : height_ - 1, 1);
}

std::string Model::statusLine() const {
  const auto counts = [this] {
    const auto total = static_cast<std::int64_t>(search_.hits.size());
    return " /" + termtext::visible(search_.query) + "  " +
           std::to_string(total > 0 ? search_.cur + 1 : 0) + "/" + std::to_string(total);
  };
  std::string status;
  if (search_.active) {
    status = counts();
  } else if (!msg_.empty()) {
    status = ' ';
    status += termtext::visible(msg_);
  } else if (count_) {
    status = " :" + std::to_string(*count_);
  } else if (!lines_.empty()) {
    // Where the reader is, as less -M says it: the lines on the screen of all, and how far.
    const auto total = static_cast<std::int64_t>(lines_.size());
    const std::int64_t rows = std::max<std::int64_t>(height_ - 1, 1);
    const std::int64_t first = std::min(top_ + 1, total);
    const std::int64_t last = std::min(top_ + rows, total);
    std::string where = "  lines " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                        std::to_string(total) + "  " + std::to_string(last * 100 / total) + "%";
    if (!search_.query.empty()) where += "  " + counts();
    const std::string name = path_ == "-" ? "stdin" : termtext::visible(sys::baseName(path_));
    // A long name gives way to the numbers.
    const auto room = static_cast<std::int64_t>(width_) -
                      static_cast<std::int64_t>(termtext::displayWidth(where)) - 1;
    status = ' ';
    if (room >= static_cast<std::int64_t>(termtext::displayWidth(name))) {
      status += name;
    } else if (room > 1) {
      status += termtext::fitLine(name, static_cast<std::size_t>(room - 1)) + "…";
    }
    status += where;
  }
  if (const std::string doing = activity(); !doing.empty()) status += "   " + doing;
  return status;
}

termui::Graphics Model::graphics() const {
  termui::Graphics graphics;
  // Overlays and a screen being left show no pictures.
  if (!services_.pictures || !shown_ || help_ || list_ || quitting_) return graphics;
  const int rows = static_cast<int>(contentRows());
  const std::vector<ShownPicture> shown =
      shownPictures(notes_.pictures, top_, rows, services_.pictures->tallest());
  if (shown.empty()) return graphics;
  graphics.key = std::to_string(top_) + ' ' + std::to_string(width_) + ' ' +
                 std::to_string(height_) + ' ' + theme_;
  for (const ShownPicture& picture : shown) {
    graphics.key += ' ' + std::to_string(picture.place.id) + '@' + std::to_string(picture.row);
    for (int row = 0; row < picture.band.count; ++row) graphics.rows.push_back(picture.row + row);
  }
  return graphics;
}

std::string Model::drawGraphics() {
  if (!services_.pictures) return {};
  // With nothing to show it erases what kitty still places.
  if (graphics().key.empty()) return services_.pictures->draw({}, top_, 0);
  return services_.pictures->draw(notes_.pictures, top_, static_cast<int>(contentRows()));
}

std::string Model::view() const {
  if (quitting_) return "";
  if (help_) {
    std::string out;
    for (std::string_view line : kHelpLines) out.append(line).append("\n");
    return out;
  }
  if (list_) return listScreen();
  if (lines_.empty()) {
    std::string out;
    if (!msg_.empty()) out.append(termtext::visible(msg_)).append("\n");
    if (const std::string doing = activity(); !doing.empty()) out.append(doing).append("\n");
    return out;
  }
  return documentScreen();
}

std::string Model::listScreen() const {
  std::string out = "documents\n\n";
  for (size_t i = 0; i < docs_.size(); ++i) {
    out.append(static_cast<std::int64_t>(i) == listCursor_ ? "> " : "  ");
    // A name is shown, never obeyed: its controls (a line feed too) are made visible.
    termtext::appendVisible(out, sys::baseName(docs_[i]));
    out.append("   ");
    termtext::appendVisible(out, sys::dirName(docs_[i]));
    out.append("\n");
  }
  out.append("\n  enter open   esc close\n");
  return out;
}

void Model::appendRow(std::string& out, std::int64_t line) const {
  const std::string_view raw = lines_[static_cast<std::size_t>(line)];
  const auto index = static_cast<std::size_t>(line);
  const auto cells = std::equal_range(
      notes_.cells.begin(), notes_.cells.end(),
      termrender::LinkCell{0, static_cast<std::uint32_t>(index), 0, 0},
      [](const termrender::LinkCell& a, const termrender::LinkCell& b) { return a.line < b.line; });
  const std::vector<std::int64_t>& hits = search_.hits;
  const bool hit = !hits.empty() && std::binary_search(hits.begin(), hits.end(), line);
  // Most rows are drawn as they are.
  if (!hit && cells.first == cells.second) {
    out += raw;
    return;
  }
  std::string row(raw);
  if (services_.hyperlinks && cells.first != cells.second) {
    // The hyperlinks of the row's own links, made when drawn: a long document has many links,
    // and a screen few.
    std::size_t first = cells.first->link, last = first;
    for (auto cell = cells.first; cell != cells.second; ++cell) {
      first = std::min<std::size_t>(first, cell->link);
      last = std::max<std::size_t>(last, cell->link);
    }
    std::vector<std::string> starts;
    for (std::size_t link = first; link <= last && link < notes_.links.size(); ++link) {
      starts.push_back(
          termtext::hyperlinkStart(termrender::hyperlinkURI(notes_.links[link], services_.host)));
    }
    row = termrender::withHyperlinks(row, std::span(cells.first, cells.second), starts, first);
  }

  std::vector<termtext::Decoration> marks;
  if (selected_) {
    for (auto cell = cells.first; cell != cells.second; ++cell) {
      if (cell->link != *selected_) continue;
      marks.push_back({static_cast<std::size_t>(cell->column),
                       static_cast<std::size_t>(cell->width), kChosenLink, kLookEnd, true});
    }
  }
  if (hit) {
    const bool current = hits[static_cast<std::size_t>(search_.cur)] == line;
    const std::string query = doc::lowerText(search_.query);
    for (const auto& [column, width] : matchColumns(termtext::stripEscapes(raw), query)) {
      // The chosen link keeps its own look where a hit runs into it.
      const bool covered = std::any_of(marks.begin(), marks.end(), [&](const auto& mark) {
        return mark.start == kChosenLink && column < mark.column + mark.width &&
               mark.column < column + width;
      });
      if (!covered) marks.push_back({column, width, current ? kCurrentHit : kHit, kLookEnd, true});
    }
  }
  if (marks.empty()) {
    out += row;
    return;
  }
  std::sort(marks.begin(), marks.end(),
            [](const auto& a, const auto& b) { return a.column < b.column; });
  out += termtext::decorate(row, marks);
}

std::string Model::documentScreen() const {
  const std::string status = statusLine();
  const std::int64_t rows = std::max<std::int64_t>(status.empty() ? height_ : height_ - 1, 1);
  std::string out;
  for (std::int64_t r = 0; r < rows; ++r) {
    const std::int64_t i = top_ + r;
    if (i >= 0 && i < static_cast<std::int64_t>(lines_.size())) appendRow(out, i);
    out.push_back('\n');
  }
  if (status.empty()) return out;
  // The bar spans the width, so it reads as the viewer's own and not as the document's.
  out += kStatusLook;
  out += status;
  const std::size_t shown = termtext::displayWidth(status);
  if (width_ > 0 && shown < static_cast<std::size_t>(width_)) {
    out.append(static_cast<std::size_t>(width_) - shown, ' ');
  }
  out += kLookEnd;
  return out;
}

}  // namespace pyx::tui
