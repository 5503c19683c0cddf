// Moving between documents: switching, choosing and following links, going back, and the
// window.
#include <algorithm>
#include <cctype>
#include <map>

#include "doc/text.h"
#include "docs/docs.h"
#include "sys/fs.h"
#include "sys/path.h"
#include "termtext/visible.h"
#include "tui/model.h"
#include "tui/text.h"

namespace pyx::tui {

namespace {

// Schemes whose addresses go to the browser; others are not opened.
constexpr std::string_view kWebSchemes[] = {"http", "https", "mailto"};

// The scheme of a target, in lower case; empty when it has none.
std::string schemeOf(std::string_view target) {
  std::string scheme;
  for (const char c : target) {
    if (c == ':') return scheme.empty() ? std::string() : scheme;
    const auto byte = static_cast<unsigned char>(c);
    if (!std::isalnum(byte) && c != '+' && c != '-' && c != '.') return {};
    scheme += static_cast<char>(std::tolower(byte));
  }
  return {};
}

bool hasControls(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A path with its %XX escapes turned back into bytes, as file links are often written.
std::string percentDecoded(std::string_view path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() && hexValue(path[i + 1]) >= 0 &&
        hexValue(path[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(path[i + 1]) * 16 + hexValue(path[i + 2]));
      i += 2;
    } else {
      out += path[i];
    }
  }
  return out;
}

}  // namespace

void Model::switchDoc(std::int64_t delta) {
  const auto count = static_cast<std::int64_t>(docs_.size());
  if (count <= 1) {
    msg_ = "only one document";
    return;
  }
  idx_ = ((idx_ + delta) % count + count) % count;
  // The new document's name replaces whatever the load said, unless the load failed: then
  // its error (which names the file) stays.
  if (load()) msg_ = sys::baseName(path_);
}

termui::Command Model::openCurrentLine() {
  if (top_ < 0 || top_ >= static_cast<std::int64_t>(lines_.size())) return {};
  // The chosen link while it is on the screen; otherwise the first link on the top line.
  if (selected_ && *selected_ < notes_.links.size()) {
    const std::vector<std::size_t> shown = linksOn(top_, top_ + contentRows());
    if (std::binary_search(shown.begin(), shown.end(), *selected_)) {
      return openTarget(std::string(notes_.links[*selected_]));
    }
  }
  const auto onTop = linksOn(top_, top_ + 1);
  if (!onTop.empty()) return openTarget(std::string(notes_.links[onTop.front()]));
  // Text that is no link may still name an address or a Markdown file.
  const std::string line = plain()[static_cast<size_t>(top_)];
  if (auto address = webAddressIn(line)) return openTarget(*address);
  if (auto name = markdownNameIn(line)) {
    // Relative names are next to the shown document; for standard input, here.
    const std::string target =
        name->starts_with('/') ? *name : sys::joinPath(docs::baseDir(path_), *name);
    if (!sys::fileStatus(target)) {
      msg_ = "no such file: " + *name;
      return {};
    }
    openPath(target);
  }
  return {};
}

termui::Command Model::openTarget(const std::string& target) {
  const std::string shown = termtext::visible(target);
  if (hasControls(target)) {
    msg_ = "not opened: " + shown;
    return {};
  }
  const std::string scheme = schemeOf(target);
  if (std::find(std::begin(kWebSchemes), std::end(kWebSchemes), scheme) != std::end(kWebSchemes)) {
    return termui::Command::run([open = services_.openExternally, url = target]() -> termui::Msg {
      auto opened = open(url);
      return termui::CustomMsg{TaskDone{opened ? "opened " + url : opened.error().message}};
    });
  }
  if (!scheme.empty() && scheme != "file") {
    msg_ = "not opened: " + shown;
    return {};
  }
  std::string path = scheme == "file" ? target.substr(target.find(':') + 1) : target;
  if (path.starts_with("//")) {
    // file://host/path: only this machine's files are here.
    const std::size_t slash = path.find('/', 2);
    const std::string host = path.substr(2, slash == std::string::npos ? slash : slash - 2);
    if (!host.empty() && host != "localhost" && host != services_.host) {
      msg_ = "not opened: " + shown;
      return {};
    }
    path = slash == std::string::npos ? "/" : path.substr(slash);
  }
  // The file itself: without the place in it or the query after it.
  const std::size_t hash = path.find('#');
  const std::string fragment = hash == std::string::npos ? "" : path.substr(hash + 1);
  path = path.substr(0, path.find_first_of("#?"));
  if (path.empty()) {
    if (fragment.empty() || !jumpToAnchor(fragment)) msg_ = "no such place: " + shown;
    return {};
  }
  // Relative targets are next to the shown document; for standard input, here.
  if (!path.starts_with('/')) path = sys::joinPath(docs::baseDir(path_), path);
  path = sys::absolutePath(path);
  if (!sys::fileStatus(path)) {
    const std::string decoded = percentDecoded(path);
    if (decoded == path || !sys::fileStatus(decoded)) {
      msg_ = "no such file: " + shown;
      return {};
    }
    path = decoded;
  }
  if (docs::isMarkdown(path)) {
    // Followed here, with the way back kept.
    Visited left{path_, readingPlace(), top_};
    openPath(path);
    history_.push_back(std::move(left));
    if (!fragment.empty()) jumpToAnchor(fragment);
    return {};
  }
  return termui::Command::run([open = services_.openExternally, file = path]() -> termui::Msg {
    auto opened = open(file);
    return termui::CustomMsg{TaskDone{opened ? "opened " + file : opened.error().message}};
  });
}

void Model::openPath(const std::string& p) {
  for (size_t i = 0; i < docs_.size(); ++i) {
    if (docs_[i] == p) {
      idx_ = static_cast<std::int64_t>(i);
      load();
      return;
    }
  }
  docs_.push_back(p);
  idx_ = static_cast<std::int64_t>(docs_.size()) - 1;
  load();
}

bool Model::jumpToAnchor(std::string_view fragment) {
  const std::string wanted = doc::lowerText(percentDecoded(fragment));
  // Headings of the same name get -1, -2, ... after the first.
  std::map<std::string, int> seen;
  for (const termrender::Heading& heading : notes_.headings) {
    std::string anchor = doc::slug(heading.text);
    const int count = seen[anchor]++;
    if (count > 0) {
      anchor += '-';
      anchor += std::to_string(count);
    }
    if (anchor != wanted) continue;
    moveTo(static_cast<std::int64_t>(heading.line));
    return true;
  }
  return false;
}

void Model::goBack() {
  if (history_.empty()) {
    msg_ = "no previous document";
    return;
  }
  const Visited back = std::move(history_.back());
  history_.pop_back();
  const auto it = std::find(docs_.begin(), docs_.end(), back.path);
  if (it == docs_.end()) return;
  idx_ = it - docs_.begin();
  if (back.place) {
    load(back.place);
  } else if (load()) {
    // Without places to go by, the line it was at.
    moveTo(back.top);
  }
}

std::vector<std::size_t> Model::linksOn(std::int64_t from, std::int64_t to) const {
  std::vector<std::size_t> links;
  auto cell = std::lower_bound(
      notes_.cells.begin(), notes_.cells.end(),
      static_cast<std::size_t>(std::max<std::int64_t>(from, 0)),
      [](const termrender::LinkCell& c, std::size_t line) { return c.line < line; });
  for (; cell != notes_.cells.end() && static_cast<std::int64_t>(cell->line) < to; ++cell) {
    links.push_back(cell->link);
  }
  std::sort(links.begin(), links.end());
  links.erase(std::unique(links.begin(), links.end()), links.end());
  return links;
}

std::optional<std::pair<std::int64_t, std::int64_t>> Model::linkLines(std::size_t link) const {
  std::optional<std::pair<std::int64_t, std::int64_t>> lines;
  for (const termrender::LinkCell& cell : notes_.cells) {
    if (cell.link != link) continue;
    const auto line = static_cast<std::int64_t>(cell.line);
    if (!lines) lines = std::pair{line, line};
    lines->second = line;
  }
  return lines;
}

void Model::selectLink(int direction) {
  if (notes_.cells.empty()) {
    msg_ = "no links";
    return;
  }
  const std::int64_t rows = contentRows();
  const std::vector<std::size_t> shown = linksOn(top_, top_ + rows);
  const bool chosenShown = selected_ && std::binary_search(shown.begin(), shown.end(), *selected_);
  std::optional<std::size_t> next;
  // The next one on the screen, after the chosen one when it is there.
  if (direction > 0) {
    for (const std::size_t link : shown) {
      if (!chosenShown || link > *selected_) {
        next = link;
        break;
      }
    }
  } else {
    for (auto link = shown.rbegin(); link != shown.rend(); ++link) {
      if (!chosenShown || *link < *selected_) {
        next = *link;
        break;
      }
    }
  }
  // Otherwise the nearest beyond the screen that way, and round to the other end after the last.
  if (!next) {
    std::vector<std::size_t> all;
    for (const termrender::LinkCell& cell : notes_.cells) {
      const auto line = static_cast<std::int64_t>(cell.line);
      if (direction > 0 ? line >= top_ + rows : line < top_) all.push_back(cell.link);
    }
    if (all.empty()) {
      for (const termrender::LinkCell& cell : notes_.cells) all.push_back(cell.link);
    }
    next = direction > 0 ? *std::min_element(all.begin(), all.end())
                         : *std::max_element(all.begin(), all.end());
  }
  selected_ = next;
  // Scrolled as little as it takes to show the whole link, or its start when it is taller.
  if (const auto lines = linkLines(*next)) {
    if (lines->first < top_) {
      moveTo(lines->first);
    } else if (lines->second >= top_ + rows) {
      moveTo(std::min(lines->first, lines->second - rows + 1));
    }
  }
  msg_ = termtext::visible(notes_.links[*next]);
}

termui::Command Model::openWindow() {
  if (!openGUI_) {
    msg_ = "this build has no window mode";
    return {};
  }
  // The window takes the foreground; the terminal is handed back until it closes.
  return termui::Command::release([open = openGUI_, path = path_]() -> termui::Msg {
    auto shown = open(path);
    return termui::CustomMsg{TaskDone{shown ? std::string() : shown.error().message}};
  });
}

}  // namespace pyx::tui
