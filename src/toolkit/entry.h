// A single-line text field (ImGui's InputText inside): typed text, a placeholder shown while
// it is empty, a submit callback for Enter and a change callback for every edit. focus() gives
// it the keyboard; while it has the keyboard, keys go to it and not to the window's key
// handler. Enter submits and leaves the field; Escape leaves it keeping the text.
#pragma once

#include <functional>
#include <string>

#include "toolkit/widget.h"

namespace pyx::toolkit {

class Entry : public Widget {
 public:
  Entry();
  ~Entry() override;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  void setOnSubmitted(std::function<void(const std::string&)> fn) { onSubmitted_ = std::move(fn); }
  void setOnChanged(std::function<void(const std::string&)> fn) { onChanged_ = std::move(fn); }

  // Takes the keyboard at the next frame.
  void focus();
  bool focused() const;
  // What Enter does: calls the submit callback with the text.
  void submit();
  // Gives the keyboard back (what Escape and Enter do).
  void unfocus();

  void draw(DrawContext& ctx) override;
  bool mouseDown(const MouseEvent& event) override;
  bool clickable(Point) const override { return true; }

 protected:
  Size measureMinSize() override;

 private:
  std::string text_;
  std::string placeholder_;
  std::function<void(const std::string&)> onSubmitted_;
  std::function<void(const std::string&)> onChanged_;
  bool focusRequested_ = false;
  bool active_ = false;
  bool glyphsNoted_ = false;
};

}  // namespace pyx::toolkit
