// Writing to the standard streams without stdio buffering surprises: every call writes all of
// its bytes (retrying short writes) or reports the error.
#pragma once

#include <string_view>

#include "sys/error.h"

namespace pyx::app {

sys::Result<void> writeOut(std::string_view text);
void writeErr(std::string_view text);

}  // namespace pyx::app
