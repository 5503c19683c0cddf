// What every key does in each of the viewer's four states.
#include <string_view>
#include <unordered_map>

#include "tui/model.h"
#include "tui/text.h"

namespace pyx::tui {

termui::Command Model::handleKey(const termui::KeyMsg& key) {
  if (key.name == "ctrl+c") {
    quitting_ = true;
    return termui::Command::quit();
  }
  if (help_) {
    help_ = false;
    return {};
  }
  if (search_.active) {
    handleSearchKey(key);
    return {};
  }
  if (list_) {
    handleListKey(key.name);
    return {};
  }
  msg_.clear();
  return handleNormalKey(key.name);
}

void Model::handleSearchKey(const termui::KeyMsg& key) {
  if (key.name == "esc") {
    search_ = SearchState{};
    msg_.clear();
    if (anchor_ == Anchor::Hit) anchor_ = Anchor::Free;
  } else if (key.name == "enter") {
    search_.active = false;
    msg_ = search_.hits.empty() ? "no match" : "match 1/" + std::to_string(search_.hits.size());
  } else if (key.name == "backspace") {
    if (!search_.query.empty()) {
      dropLastChar(search_.query);
      search_.cur = 0;
      runSearch();
    }
  } else if (key.type == termui::KeyType::Text && !key.text.empty()) {
    search_.query += typedText(key.text);
    search_.cur = 0;
    runSearch();
  }
}

void Model::handleListKey(const std::string& name) {
  const auto last = static_cast<std::int64_t>(docs_.size()) - 1;
  if (name == "T" || name == "esc") {
    list_ = false;
  } else if (name == "j" || name == "down") {
    if (listCursor_ < last) ++listCursor_;
  } else if (name == "k" || name == "up") {
    if (listCursor_ > 0) --listCursor_;
  } else if (name == "enter" && listCursor_ <= last) {
    idx_ = listCursor_;
    list_ = false;
    // A document that fails to load keeps its error on screen.
    if (load()) msg_.clear();
  }
}

termui::Command Model::handleNormalKey(const std::string& name) {
  // Most keys only change the model; the few that reach outside it answer with a command.
  using Action = termui::Command (*)(Model&);
  using Change = void (*)(Model&);
  struct Binding {
    Action act = nullptr;
    Change change = nullptr;
  };
  // Captureless lambdas defined in a member have the member's access to the model.
  static const std::unordered_map<std::string_view, Binding> kBindings = [] {
    std::unordered_map<std::string_view, Binding> t;
    const auto bind = [&t](std::initializer_list<std::string_view> keys, Change c) {
      for (std::string_view k : keys) t.emplace(k, Binding{nullptr, c});
    };
    const auto bindCommand = [&t](std::initializer_list<std::string_view> keys, Action a) {
      for (std::string_view k : keys) t.emplace(k, Binding{a, nullptr});
    };
    bind({"j", "down"}, [](Model& m) { m.moveTo(m.top_ + 1); });
    bind({"k", "up"}, [](Model& m) { m.moveTo(m.top_ - 1); });
    bind({" ", "f", "pgdown"}, [](Model& m) { m.moveTo(m.top_ + m.pageSize()); });
    bind({"b", "pgup"}, [](Model& m) { m.moveTo(m.top_ - m.pageSize()); });
    bind({"d"}, [](Model& m) { m.moveTo(m.top_ + m.pageSize() / 2); });
    bind({"u"}, [](Model& m) { m.moveTo(m.top_ - m.pageSize() / 2); });
    bind({"g", "home"}, [](Model& m) { m.moveTo(0); });
    // Past the end on purpose: clamp turns it into the scroll limit, which keeps up with a
    // rendering that is still growing.
    bind({"G", "end"}, [](Model& m) {
      m.anchor_ = Anchor::End;
      m.scrollTo(static_cast<std::int64_t>(m.raw().size()));
    });
    bind({"/"}, [](Model& m) {
      m.search_ = SearchState{};
      m.search_.active = true;
    });
    bind({"n"}, [](Model& m) { m.stepHit(1); });
    bind({"N"}, [](Model& m) { m.stepHit(-1); });
    bind({"]", "l"}, [](Model& m) { m.switchDoc(1); });
    bind({"[", "h"}, [](Model& m) { m.switchDoc(-1); });
    bind({"T"}, [](Model& m) {
      m.list_ = true;
      m.listCursor_ = m.idx_;
    });
    bindCommand({"enter"}, [](Model& m) { return m.openCurrentLine(); });
    bindCommand({"o"}, [](Model& m) { return m.openWindow(); });
    bind({"r"}, [](Model& m) {
      // A reload that failed keeps its error instead of claiming success.
      if (m.load()) m.msg_ = "reloaded";
    });
    bindCommand({"q"}, [](Model& m) {
      m.quitting_ = true;
      return termui::Command::quit();
    });
    bind({"?"}, [](Model& m) { m.help_ = true; });
    bind({"esc"}, [](Model& m) {
      m.search_.query.clear();
      m.search_.hits.clear();
      m.wantedHit_.reset();
      if (m.anchor_ == Anchor::Hit) m.anchor_ = Anchor::Free;
    });
    return t;
  }();
  const auto it = kBindings.find(name);
  if (it == kBindings.end()) return {};
  if (it->second.act) return it->second.act(*this);
  it->second.change(*this);
  return {};
}

}  // namespace pyx::tui
