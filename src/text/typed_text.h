// Lines a caller types that the game hands on to other callers: a message in
// someone's mailbox, a contract read out at someone's arrival. Colour codes
// are welcome there (they become colour on the reader's terminal), but a
// raw control byte would reach that terminal as it is, and an ESC in it
// could make the reader's terminal do anything the sender pleases.
#pragma once

#include <string_view>

#include "base/text.h"

namespace mox {

// The text with every control byte (0-31 and DEL) replaced by ".". A tab
// goes too: it would move another caller's cursor where the sender pleases.
Text without_control_bytes(std::string_view text);

}  // namespace mox
