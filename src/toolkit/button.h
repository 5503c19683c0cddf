// A push button with a text label. Normal buttons sit on the "button" colour; low-importance
// ones are flat until the mouse is over them. The tap callback runs when the mouse is released
// over the button it was pressed on.
#pragma once

#include <functional>
#include <string>

#include "toolkit/label.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {

enum class Importance : unsigned char { Normal, Low, High };

class Button : public Widget {
 public:
  Button(std::string text, std::function<void()> onTapped);

  const std::string& text() const;
  void setText(std::string text);
  void setImportance(Importance importance);
  void setOnTapped(std::function<void()> onTapped) { onTapped_ = std::move(onTapped); }
  // What a click does, for code that clicks without a mouse.
  void tap();

  void layout() override;
  void draw(DrawContext& ctx) const override;
  bool mouseDown(const MouseEvent& event) override;
  void mouseUp(const MouseEvent& event) override;
  bool clickable(Point) const override { return true; }
  Widget* hitTest(Point local) override;

 protected:
  Size measureMinSize() override;

 private:
  Label& label() const { return static_cast<Label&>(*children().front()); }

  std::function<void()> onTapped_;
  Importance importance_ = Importance::Normal;
};

}  // namespace pyx::toolkit
