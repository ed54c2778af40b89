// The signals that end a session from outside (hang-up, terminate, interrupt,
// a broken pipe) are noted here and acted on by the door at its next wait or
// send, as a dropped line: nothing is saved and the terminal is put back.
// A resize of the sysop's terminal is noted too, for the console to redraw.
// Every caught signal also makes `signal_wake_fd` readable, so a wait that
// polls it wakes at once.
#pragma once

namespace mox {

// Catches the ending signals and the resize.
void catch_ending_signals();
bool ending_signal_caught();
// The signal sent from outside that ends the run ("SIGHUP", "SIGTERM",
// "SIGINT"), "" when none was caught. A SIGPIPE is the program's own write
// finding the caller's line gone: the line's end, not a signal's, so "" too.
const char* outside_ending_signal();
// Catches the resize alone.
void catch_resize_signal();

// Readable after a caught signal until `take_console_resize` drains it; -1
// before the signals are caught.
int signal_wake_fd();
// True once for each run of resizes since the last call.
bool take_console_resize();

}  // namespace mox
