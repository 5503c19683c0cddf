#include "toolkit/entry.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "sys/utf8.h"
#include "toolkit/draw_context.h"
#include "toolkit/state.h"
#include "toolkit/text_layout.h"
#include "toolkit/text_painter.h"

namespace pyx::toolkit {

using detail::toImColor;

namespace {

// The entry that holds the keyboard, if any (it may still be waiting for ImGui to activate
// it), and the entry ImGui has active; entries set and clear both as they draw.
Entry* gFocused = nullptr;
Entry* gActive = nullptr;

}  // namespace

namespace detail {

Entry* focusedEntry() {
  return gFocused;
}

Entry* activeEntry() {
  return gActive;
}

void forgetEntry(const Widget* widget) {
  if (gFocused == widget) gFocused = nullptr;
  if (gActive == widget) gActive = nullptr;
}

}  // namespace detail

Entry::Entry() = default;

Entry::~Entry() {
  detail::forgetEntry(this);
}

void Entry::setText(std::string text) {
  text_ = std::move(text);
  glyphsNoted_ = false;
  refresh();
}

void Entry::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  refresh();
}

void Entry::focus() {
  focusRequested_ = true;
  gFocused = this;
  detail::requestRedraw();
}

bool Entry::focused() const {
  return gFocused == this;
}

void Entry::submit() {
  if (onSubmitted_) {
    auto fn = onSubmitted_;
    std::string text = text_;
    fn(text);
  }
}

void Entry::unfocus() {
  focusRequested_ = false;
  if (gFocused == this) gFocused = nullptr;
  if (gActive == this) gActive = nullptr;
  if (ImGui::GetCurrentContext() && active_) ImGui::ClearActiveID();
  active_ = false;
  detail::requestRedraw();
}

Size Entry::measureMinSize() {
  float pad = themeSize("innerPadding");
  FontKey font{FontFace::Sans, textSizeOf(TextStyle{}, theme())};
  FontMetrics m = textMeasurer().metrics(font);
  return {font.size * 6 + 2 * pad, m.lineHeight + 2 * pad};
}

void Entry::draw(DrawContext& ctx) {
  if (!ImGui::GetCurrentContext() || !ctx.drawList()) return;
  float pixelSize = 0;
  FontKey key{FontFace::Sans, textSizeOf(TextStyle{}, theme())};
  ImFont* font = ctx.imFont(key, &pixelSize);
  if (!font) return;
  Point at = ctx.toPixels({});
  float w = ctx.px(size().width);
  float h = ctx.px(size().height);
  float pad = ctx.px(ctx.themeSize("innerPadding"));
  bool wantsFocus = focusRequested_;

  ImGui::PushID(this);
  ImGui::PushFont(font);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {pad, std::max(0.0f, (h - pixelSize) / 2)});
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, ctx.px(ctx.themeSize("inputRadius")));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, ctx.px(ctx.themeSize("inputBorder")));
  ImU32 background = toImColor(ctx.color("inputBackground"));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, background);
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, background);
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, background);
  ImGui::PushStyleColor(ImGuiCol_Text, toImColor(ctx.color("foreground")));
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, toImColor(ctx.color("placeholder")));
  ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, toImColor(ctx.color("selection")));
  ImGui::PushStyleColor(ImGuiCol_Border,
                        toImColor(ctx.color(active_ || wantsFocus ? "focus" : "inputBorder")));
  ImGui::PushStyleColor(ImGuiCol_BorderShadow, IM_COL32(0, 0, 0, 0));

  ImGui::SetCursorScreenPos({at.x, at.y});
  ImGui::SetNextItemWidth(w);
  if (wantsFocus) {
    ImGui::SetKeyboardFocusHere();
    focusRequested_ = false;
  }
  bool changed = ImGui::InputTextWithHint("##entry", placeholder_.c_str(), &text_);
  active_ = ImGui::IsItemActive();

  ImGui::PopStyleColor(8);
  ImGui::PopStyleVar(3);
  ImGui::PopFont();
  ImGui::PopID();

  if (active_) {
    gFocused = this;
    gActive = this;
  } else {
    if (gActive == this) gActive = nullptr;
    if (gFocused == this && !wantsFocus) gFocused = nullptr;
  }
  if (wantsFocus) detail::requestRedraw();  // activation shows in the next frame
  if (changed || !glyphsNoted_) {
    // Measuring the text tells the window which glyphs its fonts need.
    for (std::size_t pos = 0; pos < text_.size();) {
      sys::DecodedChar d = sys::decodeUTF8(std::string_view(text_).substr(pos));
      textMeasurer().glyph(key, d.codePoint);
      pos += d.length;
    }
    glyphsNoted_ = true;
  }
  if (changed) {
    if (onChanged_) {
      auto fn = onChanged_;
      std::string text = text_;
      detail::runSoon([fn, text] { fn(text); });
    }
  }
}

bool Entry::mouseDown(const MouseEvent&) {
  return true;
}

}  // namespace pyx::toolkit
