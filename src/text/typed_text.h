// Lines a caller types that the game hands on to other callers: a message in
// someone's mailbox, a contract read out at someone's arrival. Colour codes
// are welcome there (they become colour on the reader's terminal), but a
// raw control byte would reach that terminal as it is, and an ESC in it
// could make the reader's terminal do anything the sender pleases.
#pragma once

#include <string_view>

#include "base/text.h"

namespace mox {

// The typed line with every control byte other than the tab (the bytes the
// door's line reader accepts) replaced by ".", as that reader does.
Text without_control_bytes(std::string_view typed);

}  // namespace mox
