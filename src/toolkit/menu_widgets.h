// Internal: the widgets of a pop-up menu.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/menu.h"
#include "toolkit/widget.h"

namespace pyx::toolkit::detail {

// A column of menu entries; `chosen` is called with the entry's index when one is clicked.
std::unique_ptr<Widget> menuWidget(const std::vector<MenuItem>& items,
                                   const std::function<void(std::size_t)>& chosen);

}  // namespace pyx::toolkit::detail
