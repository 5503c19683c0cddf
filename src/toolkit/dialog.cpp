/*
 * Builds a dialog's widget tree once, in the constructor: heading on top, button row below,
 * content in the middle, padding around. Dismissing only sets a flag through hide(), so the button
 * is not destroyed inside its own click. The close callback runs separately, through
 * notifyClosed().
 */
#include "toolkit/dialog.h"

#include "toolkit/button.h"
#include "toolkit/label.h"
#include "toolkit/layouts.h"
#include "toolkit/settings.h"
#include "toolkit/spacer.h"

namespace pyx::toolkit {

Dialog::Dialog(std::string title, std::string dismissLabel, std::unique_ptr<Widget> content)
    : title_(std::move(title)) {
  // Taken before content is moved into the tree; root_ owns the widget from then on.
  content_ = content.get();
  auto heading = std::make_unique<Label>(title_);
  heading->setBold(true);
  heading->setSizeName("subHeadingText");
  auto dismiss = std::make_unique<Button>(std::move(dismissLabel), [this] { hide(); });
  auto buttons = hbox(widgets(std::make_unique<Spacer>(), std::move(dismiss)));
  float pad = themeSize("innerPadding");
  root_ = padded({pad, pad, pad, pad}, border(std::move(heading), std::move(buttons), nullptr,
                                              nullptr, widgets(std::move(content))));
}

Dialog::~Dialog() = default;

void Dialog::notifyClosed() {
  if (onClosed_) {
    // Runs a copy, so the callback may replace onClosed_ while it runs.
    auto fn = onClosed_;
    fn();
  }
}

std::unique_ptr<Dialog> informationDialog(std::string title, std::string message) {
  return std::make_unique<Dialog>(std::move(title), "OK",
                                  std::make_unique<Label>(std::move(message)));
}

}  // namespace pyx::toolkit
