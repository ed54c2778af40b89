// The sysop's function keys on the console during a visit: F1 toggles the
// help line, F2 chats with the caller until ESC, F7 and F8 give or take five
// minutes, F10 ejects the caller (the visit ends at the game's next look).
#pragma once

#include <cstdint>

#include "door/door_output.h"
#include "door/key_input.h"
#include "door/status_bar.h"
#include "door/sysop_screen.h"
#include "platform/clock.h"

namespace mox {

class SysopKeys {
 public:
  SysopKeys(SysopScreen& screen, Clock& clock, DoorOutput& output, KeyInput& keys,
            StatusBar& status, bool& visit_over);

  // Function key `n` (1-10); answers the key it stands for: 3 after a chat,
  // otherwise 0 (none).
  uint8_t press(int n);

 private:
  void chat();
  void eject();

  SysopScreen& screen_;
  Clock& clock_;
  DoorOutput& output_;
  KeyInput& keys_;
  StatusBar& status_;
  bool& visit_over_;
  bool help_line_shown_ = false;
  // A chat reads keys through the same key wait, so F2 can come again inside one.
  bool in_chat_ = false;
};

}  // namespace mox
