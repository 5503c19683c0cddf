// What every key does in each of the viewer's four states.
#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "tui/model.h"
#include "tui/text.h"

namespace pyx::tui {

namespace {

// Counts stop growing here: more lines than any document has.
constexpr std::int64_t kMaxCount = 1'000'000'000'000;

}  // namespace

termui::Command Model::handleKey(const termui::KeyMsg& key) {
  if (key.name == "ctrl+c") {
    rememberPlace();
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

std::int64_t Model::takeCount(std::int64_t fallback) {
  const std::int64_t count = count_.value_or(fallback);
  count_.reset();
  return count;
}

termui::Command Model::handleNormalKey(const std::string& name) {
  // Digits make the count of the key after them ("50G", "5j", "30%").
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    count_ = std::min(count_.value_or(0) * 10 + (name[0] - '0'), kMaxCount);
    return {};
  }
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
    bind({"j", "down"}, [](Model& m) { m.moveTo(m.top_ + m.takeCount(1)); });
    bind({"k", "up"}, [](Model& m) { m.moveTo(m.top_ - m.takeCount(1)); });
    bind({" ", "f", "pgdown", "ctrl+f"}, [](Model& m) { m.moveTo(m.top_ + m.pageSize()); });
    bind({"b", "pgup", "ctrl+b"}, [](Model& m) { m.moveTo(m.top_ - m.pageSize()); });
    bind({"d", "ctrl+d"}, [](Model& m) { m.moveTo(m.top_ + m.pageSize() / 2); });
    bind({"u", "ctrl+u"}, [](Model& m) { m.moveTo(m.top_ - m.pageSize() / 2); });
    // With a count, both go to that line.
    bind({"g", "home"}, [](Model& m) { m.moveTo(m.takeCount(1) - 1); });
    // Past the end on purpose: clamp turns it into the scroll limit, which keeps up with a
    // rendering that is still growing.
    bind({"G", "end"}, [](Model& m) {
      if (m.count_) {
        m.moveTo(m.takeCount(1) - 1);
        return;
      }
      m.anchor_ = Anchor::End;
      m.scrollTo(static_cast<std::int64_t>(m.raw().size()));
    });
    bind({"%"}, [](Model& m) {
      const std::int64_t percent = std::min<std::int64_t>(m.takeCount(0), 100);
      m.moveTo(static_cast<std::int64_t>(m.raw().size()) * percent / 100);
    });
    bind({"/"}, [](Model& m) {
      m.search_ = SearchState{};
      m.search_.active = true;
    });
    bind({"n"}, [](Model& m) { m.stepHit(m.takeCount(1)); });
    bind({"N"}, [](Model& m) { m.stepHit(-m.takeCount(1)); });
    bind({"]", "l"}, [](Model& m) { m.switchDoc(1); });
    bind({"[", "h"}, [](Model& m) { m.switchDoc(-1); });
    bind({"tab"}, [](Model& m) { m.selectLink(1); });
    bind({"shift+tab"}, [](Model& m) { m.selectLink(-1); });
    bind({"backspace", "B"}, [](Model& m) { m.goBack(); });
    bind({"T"}, [](Model& m) {
      m.list_ = true;
      m.listCursor_ = m.idx_;
    });
    bindCommand({"enter"}, [](Model& m) { return m.openCurrentLine(); });
    bindCommand({"o"}, [](Model& m) { return m.openWindow(); });
    bind({"r"}, [](Model& m) {
      // A reload that failed keeps its error instead of claiming success.
      if (m.reload()) m.msg_ = "reloaded";
    });
    bindCommand({"q"}, [](Model& m) {
      m.rememberPlace();
      m.quitting_ = true;
      return termui::Command::quit();
    });
    bind({"?"}, [](Model& m) { m.help_ = true; });
    // For a terminal whose background the automatic choice got wrong.
    bind({"t"}, [](Model& m) {
      m.theme_ = m.theme_ == "light" ? "dark" : "light";
      if (m.reload()) m.msg_ = m.theme_ + " style";
    });
    bind({"esc"}, [](Model& m) {
      m.search_.query.clear();
      m.search_.hits.clear();
      m.wantedHit_.reset();
      m.selected_.reset();
      if (m.anchor_ == Anchor::Hit) m.anchor_ = Anchor::Free;
    });
    return t;
  }();
  const auto it = kBindings.find(name);
  termui::Command command;
  if (it != kBindings.end()) {
    if (it->second.act) {
      command = it->second.act(*this);
    } else {
      it->second.change(*this);
    }
  }
  // A count belongs to the key right after it, whatever that key was.
  count_.reset();
  return command;
}

}  // namespace pyx::tui
