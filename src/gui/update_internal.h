// Internal to update(): the steps its files share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/commands.h"
#include "gui/messages.h"
#include "gui/state.h"

namespace pyx::gui {

// Asks for document `index` to be read, for a reason; the load replaces one in flight. A
// link's `heading` is where the document opens.
LoadCmd load(ViewerState& s, std::size_t index, LoadReason reason, bool added = false,
             std::string heading = {});
// Watches the shown document.
WatchCmd watch(ViewerState& s);
Commands stepDoc(ViewerState& s, std::int64_t step);
Commands reload(ViewerState& s);
Commands key(ViewerState& s, std::string_view name);
Commands find(ViewerState& s, std::string_view query);
// Starts a search of the shown document on a worker.
Command search(ViewerState& s, PendingSearch pending);
Commands found(ViewerState& s, const FoundMsg& msg);
Commands menu(ViewerState& s, MenuAction action);

}  // namespace pyx::gui
