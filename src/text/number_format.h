// Numbers as the game shows them.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace mox {

// Bright green digits with green thousands commas: 1234 -> "`01`2,`0234`2".
Text format_number(int32_t n);

}  // namespace mox
