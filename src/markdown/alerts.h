// Alerts, as GitHub draws them: a block quote at the top level of the document whose first
// line is "[!NOTE]", "[!TIP]", "[!IMPORTANT]", "[!WARNING]" or "[!CAUTION]" (in any case, alone
// on its line) and that holds something after it. It is done on the finished block tree,
// before inline parsing, so the quote's content is parsed exactly as a quote's would be.
#pragma once

#include <string_view>

#include "markdown/node.h"

namespace pyx::md {

// Turns the qualifying quotes among the document's children into alerts and drops their marker
// lines.
void markAlerts(Node* document, std::string_view source);

}  // namespace pyx::md
