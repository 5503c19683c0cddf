// A single-line text field: typed text, a placeholder shown while it is empty, a submit
// callback for Enter and a change callback for every edit. focus() gives it the keyboard
// (a click does too); while it has the keyboard, keys go to it and not to the window's key
// handler. It edits as fields do: characters go in at the cursor, BackSpace and Delete take
// one out, left and right, Home and End move, Ctrl+A takes everything, Ctrl+V pastes and
// Ctrl+C / Ctrl+X copy and cut it to the clipboard. Enter submits and leaves the field;
// Escape leaves it keeping the text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/text_layout.h"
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

  // Takes the keyboard.
  void focus();
  bool focused() const;
  // What Enter does: calls the submit callback with the text.
  void submit();
  // Gives the keyboard back (what Escape and Enter do).
  void unfocus();
  // A key while the field has the keyboard; false for keys it leaves to others.
  bool key(const KeyEvent& event);
  // The cursor, a byte offset into the text, and where the selection starts (the cursor
  // when nothing is selected).
  std::uint32_t cursor() const { return cursor_; }
  std::uint32_t selectionStart() const { return anchor_; }

  void layout() override;
  void draw(DrawContext& ctx) const override;
  bool mouseDown(const MouseEvent& event) override;
  bool clickable(Point) const override { return true; }

 protected:
  Size measureMinSize() override;
  void invalidate() override;

 private:
  void edited();
  void replaceSelection(std::string_view with);
  FontKey font() const;
  // The text (or the placeholder) laid out on one line.
  void layoutText();

  std::string text_;
  std::string placeholder_;
  std::function<void(const std::string&)> onSubmitted_;
  std::function<void(const std::string&)> onChanged_;
  std::uint32_t cursor_ = 0;
  std::uint32_t anchor_ = 0;
  Segments shown_;
  TextLayout layout_;
  float scrollX_ = 0;  // how far the text is moved left to keep the cursor in view
};

}  // namespace pyx::toolkit
