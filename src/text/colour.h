// In-text colour codes: a backtick and one code character, turned into the
// ANSI sequences the caller's terminal understands.
#pragma once

#include <optional>
#include <string_view>

#include "base/text.h"

namespace mox {

// The ANSI sequence for a PC colour number (0-31); empty above 31.
Text colour_sequence(int colour);

// The colour number of a code character, or nothing for an undefined one.
std::optional<int> colour_of_code(char code);

// Every colour code replaced by its sequence; an undefined code, and a lone
// backtick at the end, vanish. The result is cut at 255 characters.
Text expand_colour_codes(std::string_view text);

}  // namespace mox
