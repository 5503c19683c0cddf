/*
 * Enlarges the reading text sizes of the theme below it and finds the neighbouring zoom steps.
 */
#include "gui/zoom_theme.h"

#include <algorithm>
#include <string_view>

namespace pyx::gui {

namespace {

constexpr std::array<std::string_view, 9> kTextSizes = {
    "text",         "headingText",  "subHeadingText", "heading3Text", "heading4Text",
    "heading5Text", "heading6Text", "helperText",     "captionText"};

}  // namespace

float ZoomTheme::size(std::string_view name) const {
  float s = base_->size(name);
  // With a base size of 14 and a factor of 1.5 this gives 14 * 16/14 * 1.5 = 24.
  if (std::find(kTextSizes.begin(), kTextSizes.end(), name) != kTextSizes.end()) {
    s *= kReadingScale * factor_;
  }
  return s;
}

float zoomStep(float factor, int step) {
  if (step > 0) {
    for (float f : kZoomSteps) {
      // The margin absorbs rounding, so a factor of about 1.1 moves on to 1.25 instead of finding
      // 1.1 again.
      if (f > factor + 1e-3f) return f;
    }
    return kZoomSteps.back();
  }
  for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it) {
    if (*it < factor - 1e-3f) return *it;
  }
  return kZoomSteps.front();
}

}  // namespace pyx::gui
