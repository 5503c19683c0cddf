// The parts of one shown document as the view makes them, one at a time: part i's
// widgets come from PartWidgets when it first comes near the view. Until then its height is
// estimated from the size of its source in the sizes of the theme, close enough that the
// scroll bar and the offsets of parts not yet made are about right.
#pragma once

#include <functional>
#include <memory>

#include "doc/parsed.h"
#include "gui/document_column.h"
#include "gui/part_widgets.h"
#include "gui/parts.h"
#include "toolkit/theme.h"

namespace pyx::gui {

// The text sizes an estimate reads from the theme.
struct TextSizes {
  float text = 14;
  float helper = 12;
  float heading[6] = {26, 21, 17.5f, 15.5f, 14, 13};  // by level
  float caption = 11;

  static TextSizes of(const toolkit::Theme& theme);
};

// The estimated height of a part's widget, with the spacing around it, at a width.
float estimateHeight(const Part& part, float width, const TextSizes& sizes);

class DocumentBlocks final : public BlockSource {
 public:
  // `parts` are those of `doc`; both are kept as long as the blocks live. A document's blocks are
  // made anew when the theme's text sizes change (a zoom).
  DocumentBlocks(std::shared_ptr<const doc::ParsedDoc> doc, std::shared_ptr<const Parts> parts,
                 Palette& pal, LinkFunc onLink, CopyFunc onCopy,
                 std::shared_ptr<const toolkit::Theme> theme);

  std::size_t count() const override;
  std::unique_ptr<toolkit::Widget> make(std::size_t index) override;
  float estimate(std::size_t index, float width) const override;
  void made(std::size_t index, toolkit::Widget& block) override;
  void setTextScale(float scale) { widgets_.setTextScale(scale); }
  // Called for every block made (the viewer marks its selection and matches on it).
  void setOnMade(std::function<void(std::size_t)> fn) { onMade_ = std::move(fn); }
  // The text of part `index`, as copied.
  std::string text(std::size_t index) const;

 private:
  std::shared_ptr<const doc::ParsedDoc> doc_;
  std::shared_ptr<const Parts> parts_;
  PartWidgets widgets_;
  std::shared_ptr<const toolkit::Theme> theme_;
  TextSizes sizes_;  // of the theme when the blocks were made: one look-up, not one a block
  std::function<void(std::size_t)> onMade_;
};

}  // namespace pyx::gui
