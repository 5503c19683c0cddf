// Showing a document, moving between documents and within one, the status line and the keys.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "doc/text.h"
#include "gui/document_blocks.h"
#include "gui/document_scroll.h"
#include "gui/viewer.h"
#include "sys/path.h"
#include "toolkit/container.h"
#include "toolkit/entry.h"
#include "toolkit/label.h"
#include "toolkit/list.h"
#include "toolkit/select.h"
#include "toolkit/text_measurer.h"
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
    KeyBinding{"ctrl+a", [](Viewer& v) { v.selectAll(); }},
    KeyBinding{"ctrl+c", [](Viewer& v) { v.copySelection(); }},
    KeyBinding{"Escape", [](Viewer& v) { v.clearSelection(); }},
    KeyBinding{"ctrl+plus", [](Viewer& v) { v.zoom(1); }},
    KeyBinding{"ctrl+minus", [](Viewer& v) { v.zoom(-1); }},
    KeyBinding{"ctrl+0", [](Viewer& v) { v.zoom(0); }},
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
  parts_ = std::move(preloaded->parts);
  codePoints_ = std::move(preloaded->codePoints);
  curPath_.store(std::make_shared<const std::string>(path));
  if (preloaded->modified) lastMod_ = *preloaded->modified;

  prepareFonts(false);
  sel_.reset();
  markQuery_.clear();
  showBlocks();

  toc_ = parts_->toc;
  readingEntry_.reset();
  tocList_->refresh();
  if (toc_.empty()) sidebar_->hide();

  const std::string name = sys::baseName(path);
  title_ = (parts_->title.empty() ? name : parts_->title) + " \xE2\x80\x94 pyx";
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

// Blocks are made as they come into view: a long document shows as fast as a short one.
void Viewer::showBlocks() {
  auto source = std::make_shared<DocumentBlocks>(
      doc_, parts_, *pal_, [this](const std::string& url) { openLink(url); },
      [this](const std::string& text) { clipboard().setContent(text); }, zoom_);
  source->setTextScale(zoom_->factor());
  source->setOnMade([this](std::size_t index) {
    if (sel_ || !markQuery_.empty()) paintBlock(index);
  });
  source_ = source;
  markedBlocks_.clear();
  content_->setBlocks(DocumentBlocks::lazyBlocks(source));
  scroll_->blocksReplaced();
  if (!markQuery_.empty()) {
    scroll_->setTrackMarks(std::vector<std::size_t>(hits_.begin(), hits_.end()));
  }
}

float Viewer::zoomFactor() const {
  return zoom_->factor();
}

void Viewer::zoom(int step) {
  float factor = step == 0 ? 1.0f : zoomStep(zoom_->factor(), step);
  if (factor == zoom_->factor()) return;
  Place kept = place();
  kept.anchor.within *= factor / zoom_->factor();
  zoom_->setFactor(factor);
  if (!doc_) return;
  // Fonts are made anew at the new sizes, so that text stays sharp; the old sizes are let go.
  prepareFonts(true);
  showBlocks();
  restorePlace(kept);
  setStatus("zoom " + std::to_string(std::lround(factor * 100)) + " %");
}

void Viewer::prepareFonts(bool sizesChanged) {
  gui::prepareFonts(tk::textMeasurer(), *doc_, codePoints_, TextSizes::of(*zoom_), sizesChanged);
}

Viewer::Place Viewer::place() const {
  Place p;
  p.anchor = scroll_->pinned().value_or(scroll_->anchorAtTop().value_or(Anchor{}));
  p.parts = content_->children().size();
  if (doc_ && p.anchor.block < parts_->firstFootnote) {
    const Part& part = parts_->parts[p.anchor.block];
    p.key = std::string(1, static_cast<char>(part.node->kind)) + std::string(sourceOf(part, *doc_));
  }
  return p;
}

// The part that says what the kept one said, the nearest such to where it was (text above it
// may have come or gone); else the part at the same place, or in the footnote section the
// part as far from the end as it was.
void Viewer::restorePlace(const Place& p) {
  std::size_t parts = content_->children().size();
  if (parts == 0 || !doc_) return;
  std::size_t target = std::min(p.anchor.block, parts - 1);
  if (!p.key.empty()) {
    std::size_t best = std::string::npos;
    std::size_t bestDistance = 0;
    for (std::size_t i = 0; i < parts_->firstFootnote; ++i) {
      std::size_t distance = i > p.anchor.block ? i - p.anchor.block : p.anchor.block - i;
      if (best != std::string::npos && distance >= bestDistance) continue;
      const Part& part = parts_->parts[i];
      std::string_view text = sourceOf(part, *doc_);
      if (p.key.size() != text.size() + 1 || p.key[0] != static_cast<char>(part.node->kind) ||
          std::string_view(p.key).substr(1) != text) {
        continue;
      }
      best = i;
      bestDistance = distance;
    }
    if (best != std::string::npos) target = best;
  } else if (p.parts > p.anchor.block) {
    std::size_t fromEnd = p.parts - p.anchor.block;
    target = fromEnd <= parts ? parts - fromEnd : 0;
  }
  std::vector<float> offsets = blockOffsets();
  scroll_->pin({target, p.anchor.within}, offsets[target] + p.anchor.within);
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
  if (parts_) {
    for (std::size_t i = 0; i < parts_->firstFootnote; ++i) {
      std::int64_t l = parts_->parts[i].line;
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

namespace {

// What of a document asks for fonts beyond body text: headings by size, with code or
// emphasis in them, and code blocks that name their language.
struct FontUse {
  // By heading size: the heading size (level 1), then the sub-heading size (levels 2 and 3).
  bool heading[2] = {};
  bool codeInHeading[2] = {};
  bool emphasisInHeading[2] = {};
  bool languageLabel = false;

  explicit FontUse(const md::Node* root) {
    int size = -1;  // of the heading being walked, or -1
    md::walk(root, [&](const md::Node* n, bool entering) {
      switch (n->kind) {
        case md::NodeKind::Heading:
          size = entering && n->level() <= 3 ? (n->level() == 1 ? 0 : 1) : -1;
          if (size >= 0) heading[size] = true;
          return true;
        case md::NodeKind::CodeSpan:
          if (entering && size >= 0) codeInHeading[size] = true;
          return false;
        case md::NodeKind::Emphasis:
          if (entering && size >= 0) emphasisInHeading[size] = true;
          return true;
        case md::NodeKind::FencedCode:
          if (entering && !doc::trimSpace(n->language()).empty()) languageLabel = true;
          return false;
        case md::NodeKind::IndentedCode:
        case md::NodeKind::HTMLBlock:
        case md::NodeKind::Text:
          return false;
        default:
          return true;
      }
    });
  }
};

}  // namespace

// The fonts the document view draws with, at the theme's sizes: every face of running text at
// the body size (emphasis, strong and code nest in any way), code and captions, and the
// headings' faces for the heading sizes the document has. A face first met while scrolling
// would build the atlas again mid-scroll.
void prepareFonts(tk::TextMeasurer& fonts, const doc::ParsedDoc& doc,
                  std::span<const char32_t> codePoints, const TextSizes& sizes, bool forgetOthers) {
  using tk::FontFace;
  std::vector<tk::FontKey> keys = {
      {FontFace::Sans, sizes.text},       {FontFace::SansBold, sizes.text},
      {FontFace::SansItalic, sizes.text}, {FontFace::SansBoldItalic, sizes.text},
      {FontFace::Mono, sizes.text},       {FontFace::MonoBold, sizes.text},
      {FontFace::MonoItalic, sizes.text}, {FontFace::MonoBoldItalic, sizes.text},
      {FontFace::Mono, sizes.helper},     {FontFace::Sans, sizes.helper},
  };
  FontUse use(doc.tree.root());
  if (use.languageLabel) keys.push_back({FontFace::Mono, sizes.caption});
  const float headingSizes[2] = {sizes.heading, sizes.subHeading};
  for (int i = 0; i < 2; ++i) {
    if (!use.heading[i]) continue;
    keys.push_back({FontFace::SansBold, headingSizes[i]});
    if (use.codeInHeading[i]) keys.push_back({FontFace::MonoBold, headingSizes[i]});
    if (use.emphasisInHeading[i]) keys.push_back({FontFace::SansBoldItalic, headingSizes[i]});
  }
  fonts.prepare(keys, codePoints, forgetOthers);
}

}  // namespace pyx::gui
