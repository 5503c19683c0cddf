// Showing a document, moving between documents and within one, the status line and the keys.
#include <algorithm>
#include <array>
#include <functional>

#include "gui/block_renderer.h"
#include "gui/document_scroll.h"
#include "gui/viewer.h"
#include "sys/path.h"
#include "toolkit/container.h"
#include "toolkit/entry.h"
#include "toolkit/label.h"
#include "toolkit/list.h"
#include "toolkit/select.h"
#include "toolkit/window.h"

namespace pyx::gui {

namespace {

namespace tk = toolkit;

constexpr float kLineStep = 48;
constexpr float kPageFactor = 0.9f;
constexpr float kUnlaidViewport = 600;

// The typed keys: their names as the window reports them, and what each does.
struct KeyBinding {
  std::string_view name;
  void (*act)(Viewer&);
};

const std::array kKeys = {
    KeyBinding{"j", [](Viewer& v) { v.scrollBy(kLineStep); }},
    KeyBinding{"down", [](Viewer& v) { v.scrollBy(kLineStep); }},
    KeyBinding{"k", [](Viewer& v) { v.scrollBy(-kLineStep); }},
    KeyBinding{"up", [](Viewer& v) { v.scrollBy(-kLineStep); }},
    KeyBinding{" ", [](Viewer& v) { v.scrollBy(kPageFactor * v.viewportHeight()); }},
    KeyBinding{"PageDown", [](Viewer& v) { v.scrollBy(kPageFactor * v.viewportHeight()); }},
    KeyBinding{"b", [](Viewer& v) { v.scrollBy(-kPageFactor * v.viewportHeight()); }},
    KeyBinding{"PageUp", [](Viewer& v) { v.scrollBy(-kPageFactor * v.viewportHeight()); }},
    KeyBinding{"g", [](Viewer& v) { v.scrollToBlock(0); }},
    KeyBinding{"Home", [](Viewer& v) { v.scrollToBlock(0); }},
    KeyBinding{"G", [](Viewer& v) { v.scrollToEnd(); }},
    KeyBinding{"End", [](Viewer& v) { v.scrollToEnd(); }},
    KeyBinding{"n", [](Viewer& v) { v.cycleHit(1); }},
    KeyBinding{"N", [](Viewer& v) { v.cycleHit(-1); }},
    KeyBinding{"/", [](Viewer& v) { v.searchField().focus(); }},
    KeyBinding{"F", [](Viewer& v) { v.searchField().focus(); }},
    KeyBinding{"ctrl+f", [](Viewer& v) { v.searchField().focus(); }},
    KeyBinding{"[", [](Viewer& v) { v.stepDoc(-1); }},
    KeyBinding{"]", [](Viewer& v) { v.stepDoc(1); }},
    KeyBinding{"R", [](Viewer& v) { v.reloadCurrent(); }},
    KeyBinding{"ctrl+r", [](Viewer& v) { v.reloadCurrent(); }},
    KeyBinding{"Q", [](Viewer& v) { v.quit(); }},
    KeyBinding{"ctrl+q", [](Viewer& v) { v.quit(); }},
};

}  // namespace

sys::Result<void> Viewer::setDoc(std::int64_t i, std::optional<LoadedDoc> preloaded) {
  if (i < 0 || i >= static_cast<std::int64_t>(docs_.size())) {
    return sys::fail("document " + std::to_string(i + 1) + " out of range");
  }
  const std::string path = docs_[static_cast<std::size_t>(i)];
  if (!preloaded) {
    auto loaded = loadDoc(path);
    if (!loaded) return std::unexpected(loaded.error());
    preloaded = std::move(*loaded);
  }
  // Nothing of the viewer has changed up to here.
  idx_ = i;
  doc_ = std::move(preloaded->doc);
  curPath_.store(std::make_shared<const std::string>(path));
  if (preloaded->modified) lastMod_ = *preloaded->modified;

  BlockRenderer renderer(*doc_, *pal_, win_, [this](const std::string& url) { openLink(url); });
  content_->setChildren(renderer.build());

  toc_ = doc_->toc;
  tocList_->refresh();
  if (toc_.empty()) sidebar_->hide();

  const std::string name = sys::baseName(path);
  title_ = (doc_->title.empty() ? name : doc_->title) + " \xE2\x80\x94 pyx";
  if (win_) win_->setTitle(title_);
  nameLabel_->setText(name);
  syncingSelect_ = true;
  docSelect_->setSelectedIndex(static_cast<std::size_t>(i));
  syncingSelect_ = false;

  hits_.clear();
  hitIdx_ = 0;
  setStatus("");
  scroll_->moveTo(0);
  if (opts_.line > 0) scrollToSourceLine(opts_.line);
  // The new blocks have marked the tree for layout and drawing; nothing else needs refreshing.
  return {};
}

void Viewer::stepDoc(std::int64_t step) {
  auto count = static_cast<std::int64_t>(docs_.size());
  if (count < 2) return;
  std::int64_t target = ((idx_ + step) % count + count) % count;
  if (auto shown = setDoc(target); !shown) {
    setStatus("open: " + shown.error().message);
    return;
  }
  watchCurrent();
}

void Viewer::setStatus(std::string message) {
  status_->setVisible(!message.empty());
  status_->setText(std::move(message));
}

std::vector<float> Viewer::blockOffsets() {
  std::vector<float> out;
  auto children = content_->children();
  out.reserve(children.size());
  float pad = content_->themeSize("padding");
  float y = 0;
  for (const auto& child : children) {
    out.push_back(y);
    y += std::max(child->minSize().height, child->size().height) + pad;
  }
  return out;
}

void Viewer::scrollToBlock(std::int64_t index) {
  std::vector<float> offsets = blockOffsets();
  if (index < 0 || index >= static_cast<std::int64_t>(offsets.size())) return;
  scroll_->pin({static_cast<std::size_t>(index), 0}, offsets[static_cast<std::size_t>(index)]);
}

void Viewer::scrollToSourceLine(std::int64_t line) {
  std::int64_t found = 0;
  if (doc_) {
    for (std::size_t i = 0; i < doc_->blocks.size(); ++i) {
      std::int64_t l = doc_->blocks[i].line;
      if (l > 0 && l <= line) found = static_cast<std::int64_t>(i);
    }
  }
  scrollToBlock(found);
}

void Viewer::scrollBy(float distance) {
  scroll_->moveTo(std::max(0.0f, scroll_->offset().y + distance));
}

void Viewer::scrollToEnd() {
  // Past the end on purpose: the scroll area shows the last screenful at its next layout.
  scroll_->moveTo(std::max(content_->minSize().height, content_->size().height));
}

float Viewer::viewportHeight() const {
  float h = scroll_->size().height;
  return h > 0 ? h : kUnlaidViewport;
}

void Viewer::onKey(const tk::KeyEvent& event) {
  for (const KeyBinding& k : kKeys) {
    if (k.name == event.name) {
      k.act(*this);
      return;
    }
  }
}

}  // namespace pyx::gui
