// The theme of the document view under zoom: every text size of the theme below it made a
// reading size (kReadingScale: body text of 16 and code of about 14 where the window's own
// text is 14, as the exported page reads) and then times the zoom factor; everything else as
// that theme says. The factor changes in steps from 50 % to 300 %.
#pragma once

#include <array>
#include <memory>

#include "toolkit/theme.h"

namespace pyx::gui {

inline constexpr float kReadingScale = 16.0f / 14.0f;

// The zoom factors, smallest first; 1 is the unzoomed size.
inline constexpr std::array kZoomSteps = {0.5f,  0.67f, 0.8f,  0.9f, 1.0f, 1.1f,
                                          1.25f, 1.5f,  1.75f, 2.0f, 2.5f, 3.0f};

class ZoomTheme final : public toolkit::Theme {
 public:
  explicit ZoomTheme(std::shared_ptr<const toolkit::Theme> base, float factor = 1)
      : base_(std::move(base)), factor_(factor) {}

  float factor() const { return factor_; }
  void setFactor(float factor) { factor_ = factor; }

  toolkit::Color color(std::string_view role, toolkit::Variant variant) const override {
    return base_->color(role, variant);
  }
  float size(std::string_view name) const override;

 private:
  std::shared_ptr<const toolkit::Theme> base_;
  float factor_ = 1;
};

// The next zoom step from a factor, up (step > 0) or down; the factor itself at either end.
float zoomStep(float factor, int step);

}  // namespace pyx::gui
