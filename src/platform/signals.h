// The signals that end a session from outside (hang-up, terminate, interrupt,
// a broken pipe) are noted here and acted on by the door at its next wait or
// send, as a dropped line: nothing is saved and the terminal is put back.
#pragma once

namespace mox {

void catch_ending_signals();
bool ending_signal_caught();
// The first ending signal caught ("SIGTERM"), "" when none was.
const char* ending_signal_name();

}  // namespace mox
