#include "gui/part_widgets.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "gui/alert_look.h"
#include "gui/document_column.h"
#include "gui/layouts.h"
#include "toolkit/bidi.h"
#include "toolkit/container.h"
#include "toolkit/rectangle.h"
#include "toolkit/settings.h"
#include "toolkit/table.h"
#include "toolkit/text_object.h"

namespace pyx::gui {

namespace {

namespace tk = toolkit;
using md::NodeKind;

// Space above and below each kind of block. Headings carry their own.
struct Spacing {
  NodeKind kind;
  float top;
  float bottom;
};

constexpr std::array kSpacing = {
    Spacing{NodeKind::Paragraph, 0, 10},
    Spacing{NodeKind::DefinitionTerm, 0, 2},
    Spacing{NodeKind::FencedCode, 2, 12},
    Spacing{NodeKind::IndentedCode, 2, 12},
    Spacing{NodeKind::Table, 2, 12},
    Spacing{NodeKind::List, 0, 10},
    Spacing{NodeKind::BlockQuote, 0, 12},
    Spacing{NodeKind::Alert, 0, 12},
    Spacing{NodeKind::FrontMatter, 4, 20},
    Spacing{NodeKind::ThematicBreak, 10, 12},
    Spacing{NodeKind::HTMLBlock, 0, 10},
    Spacing{NodeKind::DefinitionList, 0, 10},
    Spacing{NodeKind::FootnoteDefinition, 0, 4},
};

std::unique_ptr<tk::Widget> spaced(NodeKind kind, std::unique_ptr<tk::Widget> inner) {
  for (const Spacing& s : kSpacing) {
    if (s.kind == kind) return tk::padded({s.top, s.bottom, 0, 0}, std::move(inner));
  }
  return inner;
}

// Heading sizes and what sets them apart, by level.
struct HeadingLook {
  bool rule;    // a separator under the text
  float above;  // space above the heading
};

HeadingLook headingLook(int level) {
  if (level <= 1) return {true, 8};
  if (level == 2) return {true, 20};
  return {false, 20};
}

constexpr float kHeadingBelow = 8;
constexpr float kRuleGap = 4;  // between a heading and its rule
constexpr tk::Insets kFootnoteRule{16, 10, 0, 0};
constexpr tk::Insets kMarkerInsets{2, 0, 0, 8};
constexpr tk::Insets kListInsets{0, 0, 8, 0};
constexpr tk::Insets kQuoteInsets{0, 0, 12, 0};
constexpr tk::Insets kDescriptionInsets{0, 0, 24, 0};
constexpr tk::Size kQuoteBar{3, 0};
constexpr tk::Size kAlertBar{4, 0};
constexpr tk::Insets kAlertInsets{8, 0, 16, 0};
constexpr tk::Insets kAlertTitleInsets{0, 4, 0, 0};
constexpr float kAlertIconGap = 6;
constexpr tk::Insets kCardInsets{6, 6, 8, 8};
constexpr float kCardRadius = 8;

// The first rich text with something in it at or below a widget, depth first.
const tk::RichText* firstText(const tk::Widget& w) {
  if (const auto* rt = dynamic_cast<const tk::RichText*>(&w); rt && !rt->segments().empty()) {
    return rt;
  }
  for (const auto& child : w.children()) {
    if (const tk::RichText* found = firstText(*child)) return found;
  }
  return nullptr;
}

// The first rich text with something in it among blocks.
const tk::RichText* firstText(std::span<const std::unique_ptr<tk::Widget>> blocks) {
  for (const auto& b : blocks) {
    if (const tk::RichText* rt = firstText(*b)) return rt;
  }
  return nullptr;
}

// Whether blocks read right to left: their first text does, by its first strong character,
// the rule its lines are laid out by. A list item puts its marker and a quote its bar on the
// side the reading starts from.
bool readsRightToLeft(const tk::RichText* first) {
  return first && tk::paragraphDirection(first->plainText()) == tk::TextDirection::RightToLeft;
}

// A number's marker as right-to-left text shows it: the point after the number stands on its
// left ("3." reads ".3"). Bullets and task boxes look the same either way.
std::string rightToLeftMarker(const std::string& marker) {
  if (marker.size() < 2 || marker.back() != '.') return marker;
  std::string_view number(marker.data(), marker.size() - 1);
  if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return marker;
  }
  std::string out(1, '.');
  out.append(number);
  return out;
}

// Insets with their left and right sides swapped.
constexpr tk::Insets mirrored(tk::Insets in) {
  return {in.top, in.bottom, in.right, in.left};
}

// Builds the widgets of one part as the walk reports its nodes. Each open block gathers the
// widgets made inside it and becomes one widget when it closes.
class WidgetSink final : public PartSink {
 public:
  explicit WidgetSink(const PartWidgets& owner) : owner_(owner) { frames_.emplace_back(); }

  std::unique_ptr<tk::Widget> result() {
    tk::WidgetList& made = frames_.front().made;
    if (made.size() == 1) return std::move(made.front());
    return tk::vbox(std::move(made));
  }

  void open(const md::Node* node) override {
    leads_.open(node);
    Frame f;
    f.node = node;
    if (node->kind == NodeKind::ListItem && frames_.back().node) {
      Frame& list = frames_.back();
      f.marker = itemMarker(list.node, node, list.items++);
      f.monospace = list.node->marker() == '.' || list.node->marker() == ')';
    } else if (node->kind == NodeKind::FootnoteDefinition) {
      f.marker = std::to_string(node->number()) + ".";
      f.monospace = true;
    }
    frames_.push_back(std::move(f));
  }

  void close(const md::Node* node) override {
    leads_.close(node);
    if (frames_.size() < 2) return;
    Frame f = std::move(frames_.back());
    frames_.pop_back();
    Frame& parent = frames_.back();
    switch (node->kind) {
      case NodeKind::BlockQuote: {
        auto bar = std::make_unique<tk::Rectangle>(tk::themeColor("separator"));
        bar->setMinSize(kQuoteBar);
        bool rtl = readsRightToLeft(firstText(f.made));
        add(node->kind, beside(std::move(bar), kQuoteInsets, rtl, tk::vbox(std::move(f.made))));
        return;
      }
      case NodeKind::Alert: {
        // The bar and the title go to the side the body is read from, as a quote's bar does.
        bool rtl = readsRightToLeft(firstText(f.made));
        auto bar =
            std::make_unique<tk::Rectangle>(tk::themeColor(alertColorRole(node->alertType())));
        bar->setMinSize(kAlertBar);
        tk::WidgetList body;
        if (f.title) body.push_back(alertTitle(node->alertType(), std::move(f.title), rtl));
        for (auto& w : f.made) body.push_back(std::move(w));
        add(node->kind, beside(std::move(bar), kAlertInsets, rtl, tk::vbox(std::move(body))));
        return;
      }
      case NodeKind::FrontMatter: {
        auto table = std::make_unique<tk::Table>(2, 0, std::move(f.cells));
        table->setRuled(false);
        add(node->kind, card(std::move(table)));
        return;
      }
      case NodeKind::List:
        add(node->kind, tk::vbox(std::move(f.made)));
        return;
      case NodeKind::ListItem:
        add(node->kind, markedColumn(f.marker, f.monospace, kListInsets, std::move(f.made)));
        return;
      case NodeKind::FootnoteDefinition:
        add(node->kind, markedColumn(f.marker, f.monospace, {}, std::move(f.made)));
        return;
      case NodeKind::Table: {
        std::size_t columns = std::max<std::size_t>(1, f.columns);
        auto table = std::make_unique<tk::Table>(columns, f.headerRows, std::move(f.cells));
        tk::Table* cells = table.get();
        add(node->kind, std::make_unique<WideBlock>(std::move(table),
                                                    [cells] { return cells->naturalWidth(); }));
        return;
      }
      case NodeKind::TableHeaderRow:
      case NodeKind::TableRow: {
        // The cells go to the table; the header's count of cells is the table's columns.
        if (node->kind == NodeKind::TableHeaderRow) {
          ++parent.headerRows;
          parent.columns = std::max(parent.columns, f.cells.size());
        } else if (parent.columns == 0) {
          parent.columns = f.cells.size();
        }
        while (f.cells.size() < parent.columns) f.cells.push_back(emptyCell());
        if (f.cells.size() > parent.columns) f.cells.resize(parent.columns);
        for (auto& c : f.cells) parent.cells.push_back(std::move(c));
        return;
      }
      case NodeKind::DefinitionList:
        add(node->kind, tk::vbox(std::move(f.made)));
        return;
      case NodeKind::DefinitionDescription:
        add(node->kind, tk::padded(kDescriptionInsets, tk::vbox(std::move(f.made))));
        return;
      default:
        for (auto& w : f.made) parent.made.push_back(std::move(w));
        return;
    }
  }

  void text(const md::Node* node, tk::Segments segments) override {
    auto rt = std::make_unique<tk::RichText>(std::move(segments));
    rt->setWrapping(tk::Wrapping::Word);
    // Headings keep their fonts' own spacing: they are short and large.
    if (node->kind != NodeKind::Heading) rt->setLineSpacing(kTextLineSpacing);
    rt->setOnLink(owner_.onLink());
    PieceLeads::Lead lead = leads_.lead(node);
    rt->setCopyLead(std::move(lead.separator), std::move(lead.prefix));
    switch (node->kind) {
      case NodeKind::Heading:
        add(node->kind, heading(node->level(), std::move(rt)));
        return;
      case NodeKind::TableCell:
      case NodeKind::FrontMatter:
        frames_.back().cells.push_back(std::move(rt));
        return;
      case NodeKind::Alert:
        frames_.back().title = std::move(rt);
        return;
      default:
        add(node->kind, std::move(rt));
        return;
    }
  }

  void literal(const md::Node* node, std::string text) override {
    switch (node->kind) {
      case NodeKind::ThematicBreak:
        add(node->kind, separator());
        return;
      case NodeKind::FrontMatter: {
        auto block = plainBlock(std::move(text), "mutedForeground");
        block->setCopyLead(leads_.lead(node).separator, {});
        add(node->kind, card(std::move(block)));
        return;
      }
      case NodeKind::HTMLBlock:
        add(node->kind,
            codePanel({}, std::move(text), owner_, leads_.lead(node), CodeColours::Plain));
        return;
      default:
        add(node->kind, codePanel(node->language(), std::move(text), owner_, leads_.lead(node)));
        return;
    }
  }

 private:
  struct Frame {
    const md::Node* node = nullptr;
    tk::WidgetList made;
    std::string marker;  // list items and notes
    bool monospace = false;
    std::size_t items = 0;  // lists: items so far
    // Tables and their rows.
    std::vector<std::unique_ptr<tk::RichText>> cells;
    std::size_t columns = 0;
    std::size_t headerRows = 0;
    // Alerts: the kind's name, placed when the body's direction is known.
    std::unique_ptr<tk::RichText> title;
  };

  void add(NodeKind kind, std::unique_ptr<tk::Widget> w) {
    // Only a block of the document's own may grow beyond the text; inside a list or a quote
    // it keeps to its place.
    auto* wide = frames_.size() == 1 ? dynamic_cast<WideBlock*>(w.get()) : nullptr;
    std::unique_ptr<tk::Widget> block = spaced(kind, std::move(w));
    if (wide) {
      block =
          std::make_unique<WideBlock>(std::move(block), [wide] { return wide->naturalWidth(); });
    }
    frames_.back().made.push_back(std::move(block));
  }

  static std::unique_ptr<tk::RichText> emptyCell() {
    auto cell = std::make_unique<tk::RichText>();
    cell->setWrapping(tk::Wrapping::Word);
    cell->setLineSpacing(kTextLineSpacing);
    return cell;
  }

  std::unique_ptr<tk::Widget> heading(int level, std::unique_ptr<tk::RichText> text) {
    HeadingLook look = headingLook(level);
    std::unique_ptr<tk::Widget> inner = std::move(text);
    if (look.rule) {
      inner = tk::vbox(tk::widgets(std::move(inner), tk::padded({kRuleGap, 0, 0, 0}, separator())));
    }
    return tk::padded({look.above, kHeadingBelow, 0, 0}, std::move(inner));
  }

  // The icon of the alert's kind before its title, on the title's first line; both on the
  // right of an alert read right to left.
  std::unique_ptr<tk::Widget> alertTitle(md::AlertType type, std::unique_ptr<tk::RichText> title,
                                         bool rightToLeft) {
    float side = tk::themeSize("text") * owner_.textScale() * 1.15f;
    auto icon = std::make_unique<AlertIcon>(type, side);
    tk::Insets gap{2, 0, 0, kAlertIconGap};
    auto iconColumn = std::make_unique<tk::Container>(
        std::make_unique<TightLines>(),
        tk::widgets(tk::padded(rightToLeft ? mirrored(gap) : gap, std::move(icon))));
    if (rightToLeft) {
      for (auto& segment : title->segments()) {
        if (auto* t = segment->as<tk::TextSegment>()) t->style.alignment = tk::Alignment::Trailing;
      }
    }
    return tk::padded(kAlertTitleInsets,
                      beside(std::move(iconColumn), {}, rightToLeft, std::move(title)));
  }

  // A small rounded panel in the subtle background around `inside`: front matter.
  static std::unique_ptr<tk::Widget> card(std::unique_ptr<tk::Widget> inside) {
    auto panel = std::make_unique<tk::Rectangle>(tk::themeColor("inputBackground"));
    panel->setStrokeColor(tk::themeColor("separator"));
    panel->setStrokeWidth(1);
    panel->setCornerRadius(kCardRadius);
    return tk::stack(tk::widgets(std::move(panel), tk::padded(kCardInsets, std::move(inside))));
  }

  // A marker (bullet, number, task box, note number) beside a column of blocks, on the first
  // line of the first block however many lines the blocks take; on the right of blocks that
  // read right to left. `indent` goes on the marker's side.
  std::unique_ptr<tk::Widget> markedColumn(const std::string& marker, bool monospace,
                                           tk::Insets indent, tk::WidgetList blocks) {
    const tk::RichText* first = firstText(blocks);
    bool rtl = readsRightToLeft(first);
    auto text = std::make_unique<tk::TextObject>(rtl ? rightToLeftMarker(marker) : marker,
                                                 tk::themeColor("foreground"),
                                                 tk::themeSize("text") * owner_.textScale());
    text->setMonospace(monospace);
    // Numbers are monospace and the text beside them is not: the faces' own baselines differ.
    text->alignBaselineWith(first);
    auto markerColumn = std::make_unique<tk::Container>(
        std::make_unique<TightLines>(),
        tk::widgets(tk::padded(rtl ? mirrored(kMarkerInsets) : kMarkerInsets, std::move(text))));
    return tk::padded(rtl ? mirrored(indent) : indent,
                      beside(std::move(markerColumn), {}, rtl, tk::vbox(std::move(blocks))));
  }

  // `side` to the left of `body` (or to its right for text read right to left), the body inset
  // from it by `insets` (mirrored on the right).
  static std::unique_ptr<tk::Widget> beside(std::unique_ptr<tk::Widget> side, tk::Insets insets,
                                            bool rightToLeft, std::unique_ptr<tk::Widget> body) {
    auto inner = tk::widgets(tk::padded(rightToLeft ? mirrored(insets) : insets, std::move(body)));
    std::unique_ptr<tk::Widget> left = rightToLeft ? nullptr : std::move(side);
    std::unique_ptr<tk::Widget> right = rightToLeft ? std::move(side) : nullptr;
    return tk::border(nullptr, nullptr, std::move(left), std::move(right), std::move(inner));
  }

  const PartWidgets& owner_;
  std::vector<Frame> frames_;
  PieceLeads leads_;
};

}  // namespace

PartWidgets::PartWidgets(WalkContext context, Palette& pal, LinkFunc onLink, CopyFunc onCopy)
    : context_(std::move(context)),
      pal_(pal),
      onLink_(std::move(onLink)),
      onCopy_(std::move(onCopy)) {}

std::unique_ptr<tk::Widget> PartWidgets::make(const Part& part) {
  switch (part.kind) {
    case PartKind::FootnoteRule:
      return tk::padded(kFootnoteRule, separator());
    case PartKind::FootnoteTitle: {
      tk::TextStyle bold;
      bold.bold = true;
      tk::Segments title;
      title.push_back(std::make_unique<tk::TextSegment>("Footnotes", bold));
      auto rt = std::make_unique<tk::RichText>(std::move(title));
      rt->setWrapping(tk::Wrapping::Word);
      rt->setLineSpacing(kTextLineSpacing);
      return spaced(NodeKind::Paragraph, std::move(rt));
    }
    case PartKind::Block:
    case PartKind::Footnote:
      break;
  }
  WidgetSink sink(*this);
  walkPart(part.node, context_, sink);
  return sink.result();
}

std::unique_ptr<tk::RichText> plainBlock(std::string text, std::string colorName) {
  tk::TextStyle style;
  style.colorName = std::move(colorName);
  style.monospace = true;
  style.sizeName = "helperText";
  tk::Segments one;
  one.push_back(std::make_unique<tk::TextSegment>(std::move(text), std::move(style)));
  auto rt = std::make_unique<tk::RichText>(std::move(one));
  rt->setWrapping(tk::Wrapping::Word);
  return rt;
}

std::unique_ptr<tk::Widget> page(std::unique_ptr<tk::Widget> content) {
  return tk::padded(kPageInsets, std::move(content));
}

std::unique_ptr<tk::Widget> separator() {
  auto line = std::make_unique<tk::Rectangle>(tk::themeColor("separator"));
  line->setMinSize({1, 1});
  return line;
}

}  // namespace pyx::gui
