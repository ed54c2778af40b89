// Numbers and dates as the game shows them.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "platform/clock.h"

namespace mox {

// Bright green digits with green thousands commas: 1234 -> "`01`2,`0234`2".
Text format_number(int32_t n);

// MM/DD/YYYY, as stored in the module's records.
Text date_text(Date date);

}  // namespace mox
