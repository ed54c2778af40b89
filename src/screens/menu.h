// The one prompt every location asks its command with. It lists the
// location's letter keys, always offers V for the stats screen, runs the
// door's time check after each key, and ends the visit when the door says so.
#pragma once

#include <functional>

#include <cstdint>

#include "screens/visit.h"
#include "text/key_set.h"

namespace mox {

enum class PromptStart { kEmptyLine, kTwoBlanks };

// Returns the key upper-cased: a member of `keys`, or V (after the stats
// screen was shown), or 2.
// `screen`, when given, is drawn first, in the same text as the prompt.
uint8_t menu_prompt(Visit& visit, PromptStart start, const Text& title, const KeySet& keys,
                    const std::function<void()>& screen = nullptr);

}  // namespace mox
