// Documents: loading, showing, switching, reloading, following links; the contents and the
// status line. Keys, search and selection are in update_keys.cpp.
#include "gui/update.h"

#include <algorithm>

#include "gui/links.h"
#include "gui/reading_place.h"
#include "gui/update_internal.h"
#include "sys/path.h"

namespace pyx::gui {

namespace {

constexpr std::string_view kTitleEnd = " \xE2\x80\x94 pyx";  // " — pyx"

// The part a document opens at: the last one starting at or before the line, else 0.
Anchor openingPlace(const ViewerState& s, std::int64_t line) {
  std::size_t found = 0;
  if (line > 0 && s.shown) {
    const Parts& parts = s.shown->parts;
    for (std::size_t i = 0; i < parts.firstFootnote; ++i) {
      std::int64_t l = parts.parts[i].line;
      if (l > 0 && l <= line) found = i;
    }
  }
  return {found, 0};
}

// The line option wins over the place the reader left the document at.
std::int64_t openingLine(const ViewerState& s, const LoadedMsg& msg) {
  return s.opts.line > 0 ? s.opts.line : msg.remembered.value_or(0);
}

// Keeps the place of the document shown, which the reader is leaving.
std::optional<RememberPlaceCmd> leaving(const ViewerState& s) {
  if (!s.shown || s.idx >= s.docs.size()) return std::nullopt;
  return RememberPlaceCmd{s.docs[s.idx], sourceLineOf(*s.shown, s.place)};
}

// The part of the shown document that an anchor names, or the status says there is none.
std::optional<std::size_t> partNamed(ViewerState& s, const std::string& anchor) {
  if (s.shown) {
    if (auto part = partOfAnchor(s.shown->parts, *s.shown->doc, anchor)) return part;
  }
  s.status = "open: #" + anchor + ": no such heading";
  return std::nullopt;
}

// The whole of a document whose start was shown arrives: it replaces the preview where the
// reader is, the search and the selection kept.
Commands completed(ViewerState& s, const LoadedMsg& msg) {
  Anchor place = findPlace(*msg.doc, placeKey(*s.shown, s.place));
  bool unmoved = s.openedAt && *s.openedAt == s.place;
  s.previewOf = 0;
  s.shown = msg.doc;
  if (unmoved) place = openingPlace(s, s.openLine);
  s.openLine = 0;
  s.openedAt.reset();
  ++s.shownGeneration;
  const Parts& parts = s.shown->parts;
  std::string name = sys::baseName(s.docs[s.idx]);
  s.title = (parts.title.empty() ? name : parts.title) + std::string(kTitleEnd);
  Commands out{ScrollToCmd{place}};
  // The search, done again on the whole, keeps the hit chosen and leaves the view where it is.
  if (s.searching) {
    s.searching->id = ++s.lastSearch;
    out.push_back(search(s, std::move(*s.searching)));
  } else if (!s.query.empty()) {
    out.push_back(search(s, PendingSearch{++s.lastSearch, s.query, s.query, false, s.hitIdx}));
  }
  return out;
}

Commands shown(ViewerState& s, const PendingLoad& load, const LoadedMsg& msg) {
  if (s.previewOf == load.id && s.shown) return completed(s, msg);
  if (msg.doc->partial) s.previewOf = load.id;
  Commands out;
  bool opened = load.reason == LoadReason::Start || load.reason == LoadReason::Switch ||
                load.reason == LoadReason::Link;
  if (opened && load.reason != LoadReason::Start && load.index != s.idx) {
    if (auto left = leaving(s)) out.push_back(std::move(*left));
  }
  s.idx = load.index;
  s.shown = msg.doc;
  ++s.shownGeneration;
  const Parts& parts = s.shown->parts;
  std::string name = sys::baseName(s.docs[s.idx]);
  s.title = (parts.title.empty() ? name : parts.title) + std::string(kTitleEnd);
  s.readingEntry.reset();
  if (load.reason == LoadReason::Start) s.sidebar = s.opts.toc;
  if (parts.toc.empty()) s.sidebar = false;
  s.hits.clear();
  s.hitIdx = 0;
  s.query.clear();
  s.searching.reset();
  s.selection.reset();
  s.status.clear();
  s.openLine = 0;
  s.openedAt.reset();
  if (opened) {
    s.openLine = openingLine(s, msg);
    s.place = openingPlace(s, s.openLine);  // where the view is about to go
    if (s.previewOf == load.id) s.openedAt = s.place;
  }
  switch (load.reason) {
    case LoadReason::Start:
      if (s.opts.watch) out.push_back(watch(s));
      out.push_back(ScrollToCmd{openingPlace(s, s.openLine)});
      break;
    case LoadReason::Switch:
    case LoadReason::Link:
      // A document switched to is watched, whatever the options said.
      out.push_back(watch(s));
      // A link to one of its headings opens it there.
      if (!load.heading.empty()) {
        if (auto part = partNamed(s, load.heading)) s.place = {*part, 0};
      }
      out.push_back(ScrollToCmd{s.place});
      break;
    case LoadReason::Reload:
      s.status = "reloaded " + name;
      out.push_back(ScrollToCmd{msg.place.value_or(s.place)});
      break;
    case LoadReason::Theme:
      out.push_back(ScrollToCmd{msg.place.value_or(s.place)});
      break;
  }
  return out;
}

Commands failed(ViewerState& s, const PendingLoad& load, const std::string& error) {
  if (load.added) s.docs.erase(s.docs.begin() + static_cast<std::ptrdiff_t>(load.index));
  switch (load.reason) {
    case LoadReason::Start:
    case LoadReason::Switch:
    case LoadReason::Link:
      s.status = "open: " + error;
      break;
    case LoadReason::Reload:
      s.status = "reload: " + error;
      break;
    case LoadReason::Theme:
      break;  // the new theme applies; the document stays as it was
  }
  return {};
}

Commands followLink(ViewerState& s, const std::string& url) {
  LinkTarget target = resolveLink(url, s.docs.empty() ? "" : s.docs[s.idx]);
  switch (target.kind) {
    case LinkTarget::Kind::Web:
      return {OpenWebCmd{target.value}};
    case LinkTarget::Kind::Anchor:
      if (auto part = partNamed(s, target.value)) return {ScrollToCmd{{*part, 0}}};
      return {};
    case LinkTarget::Kind::Document: {
      auto known = std::find(s.docs.begin(), s.docs.end(), target.value);
      auto index = static_cast<std::size_t>(known - s.docs.begin());
      // A heading of the document shown is only a scroll away.
      if (s.shown && index == s.idx && !target.fragment.empty()) {
        if (auto part = partNamed(s, target.fragment)) return {ScrollToCmd{{*part, 0}}};
        return {};
      }
      bool added = known == s.docs.end();
      if (added) s.docs.push_back(target.value);
      return {load(s, index, LoadReason::Link, added, std::move(target.fragment))};
    }
    case LinkTarget::Kind::Unsupported:
      s.status = "open: " + target.value + ": not a web address or a Markdown file";
      return {};
  }
  return {};
}

Commands fileChanged(ViewerState& s, const FileChangedMsg& msg) {
  if (s.docs.empty() || msg.path != s.docs[s.idx] || !s.shown) return {};
  const auto& shownStamp = s.shown->stamp;
  const auto& stamp = msg.stamp;
  if (!stamp) {
    s.status = "reload: " + msg.error;
    return {};
  }
  // The same file as shown: nothing to do (an editor touching it, a second event of one save).
  if (shownStamp && *shownStamp == *stamp) return {};
  return {load(s, s.idx, LoadReason::Reload)};
}

// The last contents entry at or above the part at the top of the view.
std::optional<std::size_t> readingEntryAt(const ViewerState& s, std::size_t part) {
  std::optional<std::size_t> entry;
  const auto& toc = s.toc();
  for (std::size_t i = 0; i < toc.size(); ++i) {
    if (static_cast<std::size_t>(toc[i].block) > part) break;
    entry = i;
  }
  return entry;
}

}  // namespace

LoadCmd load(ViewerState& s, std::size_t index, LoadReason reason, bool added,
             std::string heading) {
  s.loading = PendingLoad{++s.lastLoad, index, reason, added, std::move(heading)};
  LoadCmd cmd{s.lastLoad, s.docs[index], std::nullopt};
  bool keep = reason == LoadReason::Reload || reason == LoadReason::Theme;
  if (keep && s.shown) cmd.keep = placeKey(*s.shown, s.place);
  cmd.recall = !keep && s.opts.line <= 0;
  return cmd;
}

WatchCmd watch(ViewerState& s) {
  s.watched = s.docs[s.idx];
  return {s.watched};
}

Commands stepDoc(ViewerState& s, std::int64_t step) {
  auto count = static_cast<std::int64_t>(s.docs.size());
  if (count < 2) return {};
  auto target =
      static_cast<std::size_t>(((static_cast<std::int64_t>(s.idx) + step) % count + count) % count);
  return {load(s, target, LoadReason::Switch)};
}

Commands reload(ViewerState& s) {
  if (!s.shown) return {};
  return {load(s, s.idx, LoadReason::Reload)};
}

const std::vector<doc::TOCEntry>& ViewerState::toc() const {
  static const std::vector<doc::TOCEntry> kNone;
  return shown ? shown->parts.toc : kNone;
}

ViewerState initialState(Options opts) {
  ViewerState s;
  s.docs = opts.docs;
  s.themeMode = opts.theme;
  s.zoom = opts.zoom;
  s.opts = std::move(opts);
  return s;
}

Commands update(ViewerState& s, const Msg& msg) {
  return std::visit(
      [&](const auto& m) -> Commands {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, StartMsg>) {
          if (s.docs.empty()) return {};
          return {load(s, 0, LoadReason::Start)};
        } else if constexpr (std::is_same_v<M, LoadedMsg>) {
          if (!s.loading || m.id != s.loading->id || !m.doc) return {};
          PendingLoad done = *s.loading;
          if (!m.doc->partial) s.loading.reset();
          return shown(s, done, m);
        } else if constexpr (std::is_same_v<M, LoadFailedMsg>) {
          if (!s.loading || m.id != s.loading->id) return {};
          PendingLoad done = *s.loading;
          s.loading.reset();
          s.previewOf = 0;
          return failed(s, done, m.error);
        } else if constexpr (std::is_same_v<M, ChooseDocMsg>) {
          if (m.index >= s.docs.size()) return {};
          return {load(s, m.index, LoadReason::Switch)};
        } else if constexpr (std::is_same_v<M, LinkMsg>) {
          return followLink(s, m.url);
        } else if constexpr (std::is_same_v<M, FileChangedMsg>) {
          return fileChanged(s, m);
        } else if constexpr (std::is_same_v<M, WatchFailedMsg>) {
          s.watched.clear();
          s.status = "watch: " + m.error;
          return {};
        } else if constexpr (std::is_same_v<M, OpenedMsg>) {
          s.status = m.error.empty() ? "opened " + m.url : "open: " + m.error;
          return {};
        } else if constexpr (std::is_same_v<M, TocMsg>) {
          if (m.entry >= s.toc().size()) return {};
          return {ScrollToCmd{{static_cast<std::size_t>(s.toc()[m.entry].block), 0}}};
        } else if constexpr (std::is_same_v<M, ToggleSidebarMsg>) {
          if (s.toc().empty()) {
            s.status = "this document has no headings";
          } else {
            s.sidebar = !s.sidebar;
          }
          return {};
        } else if constexpr (std::is_same_v<M, ViewMovedMsg>) {
          s.place = m.top;
          s.readingEntry = readingEntryAt(s, m.top.block);
          return {};
        } else if constexpr (std::is_same_v<M, MenuMsg>) {
          return menu(s, m.action);
        } else if constexpr (std::is_same_v<M, KeyMsg>) {
          return key(s, m.name);
        } else if constexpr (std::is_same_v<M, FindMsg>) {
          return find(s, m.text);
        } else if constexpr (std::is_same_v<M, FoundMsg>) {
          return found(s, m);
        } else if constexpr (std::is_same_v<M, CopyTextMsg>) {
          return {CopyCmd{m.text}};
        } else if constexpr (std::is_same_v<M, SelectMsg>) {
          s.selection = m.selection;
          return {};
        } else if constexpr (std::is_same_v<M, LeaveMsg>) {
          s.quitting = true;
          if (auto left = leaving(s)) return {std::move(*left)};
          return {};
        }
      },
      msg);
}

}  // namespace pyx::gui
