// An empty widget that takes the spare room of a box.
#pragma once

#include "toolkit/widget.h"

namespace pyx::toolkit {

class Spacer final : public Widget {
 public:
  bool expands() const override { return true; }
};

}  // namespace pyx::toolkit
