// The door's own colour changes for the caller's terminal: the smallest ANSI
// sequence that takes the caller from the colours last sent to the ones asked
// for, and nothing when they are already in force.
#pragma once

#include <string>

namespace mox {

// The caller's colours as last sent: foreground 0-31 (16-31 blinking), background 0-7.
struct RemoteColours {
  int fg = 7;
  int bg = 0;
};

// Each returns the bytes to send (possibly none) and updates `colours`.
// Out-of-range or unchanged colours change nothing.
std::string foreground_change(RemoteColours& colours, int fg);
std::string background_change(RemoteColours& colours, int bg);
std::string colours_change(RemoteColours& colours, int fg, int bg);

}  // namespace mox
