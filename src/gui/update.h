// The window viewer's behaviour: update() takes the state and one message, changes the state
// and answers with what should be done (commands.h). It reads no file, starts no thread and
// touches no widget, so tests drive it message by message and read the commands it returns.
#pragma once

#include "gui/commands.h"
#include "gui/messages.h"
#include "gui/state.h"

namespace pyx::gui {

Commands update(ViewerState& state, const Msg& msg);

// The keys dialog's text, and the About dialog's message for a number of documents.
std::string keysText();
std::string aboutMessage(std::string_view version, std::size_t documents);

}  // namespace pyx::gui
