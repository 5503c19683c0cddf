// A drop-down select: a box showing the selected option (or the placeholder while there is
// none) that opens a list of the options when clicked. The change callback runs when the user
// picks an option, with its index and text. Choosing an option in code (setSelectedIndex,
// setSelected) never calls it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/widget.h"

namespace pyx::toolkit {
class Label;
}

namespace pyx::toolkit {

class Select : public Widget {
 public:
  using ChangeFn = std::function<void(std::size_t index, const std::string& option)>;

  Select(std::vector<std::string> options, ChangeFn onChanged);

  const std::vector<std::string>& options() const { return options_; }
  void setOptions(std::vector<std::string> options);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);

  std::optional<std::size_t> selectedIndex() const { return selected_; }
  // The selected option's text, or empty.
  std::string selected() const;
  // Out-of-range indices and unknown texts clear the selection.
  void setSelectedIndex(std::optional<std::size_t> index);
  void setSelected(const std::string& option);
  // What a user's pick does: selects and calls the change callback.
  void choose(std::size_t index);

  void layout() override;
  void draw(DrawContext& ctx) const override;
  bool mouseDown(const MouseEvent& event) override;
  void mouseUp(const MouseEvent& event) override;
  bool clickable(Point) const override { return true; }
  Widget* hitTest(Point local) override;

 protected:
  Size measureMinSize() override;

 private:
  void updateLabel();

  Label* label_ = nullptr;
  std::vector<std::string> options_;
  ChangeFn onChanged_;
  std::string placeholder_ = "(select one)";
  std::optional<std::size_t> selected_;
};

}  // namespace pyx::toolkit
